/*
 * Turns a FrameScene into OpenGL draw calls and reads the finished picture back. Init has to
 * succeed before Render, because it builds the shader programs, shape buffers, shadow map and
 * atlas texture that Render uses. Render packs the meshes into one instance buffer, draws them
 * into the shadow map and then into the letterboxed view, and lays lines, particles and canvases
 * over them in that order. The OpenGL objects and reused arrays live in Impl. Passes inherit
 * depth, blend and culling state from the ones before, so moving one means checking what it relied
 * on.
 */
#include "platform/backends/sdl_gl/GlRenderer.h"

#include <epoxy/gl.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <map>
#include <cmath>
#include <string>

namespace rescue::gl {
namespace {

// The model matrix arrives as four per-instance columns at locations 2 to 5 and the colour at 6,
// matching BindInstanceAttributes. The light-space position is passed on undivided, and the
// fragment shader does the division by w.
const char* kMeshVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec4 iM0;
layout(location = 3) in vec4 iM1;
layout(location = 4) in vec4 iM2;
layout(location = 5) in vec4 iM3;
layout(location = 6) in vec4 iColor;
uniform mat4 uViewProj;
uniform mat4 uLightViewProj;
out vec3 vWorld;
out vec4 vColor;
out vec4 vLight;
void main() {
  vec4 w = mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0);
  vWorld = w.xyz;
  vColor = iColor;
  vLight = uLightViewProj * w;
  gl_Position = uViewProj * w;
}
)";

// Points outside the shadow map count as lit, so the world beyond its box is not darkened. The
// bias grows as a face turns edge-on to the light: with a 1024-texel map it goes from 1.5/1024
// (about 0.0015) face-on to 3.5/1024 (about 0.0034). Ambient is pure sky colour for a normal
// pointing up and pure ground colour for one pointing down. Fog is linear in distance: with uFog
// (50, 150), a point 100 away is an even mix of its own colour and the sky.
const char* kMeshFs = R"(#version 330 core
in vec3 vWorld;
in vec4 vColor;
in vec4 vLight;
uniform sampler2DShadow uShadow;
uniform float uShadowTexel;
uniform vec3 uLightDir;
uniform vec3 uLightColor;
uniform vec3 uSkyAmbient;
uniform vec3 uGroundAmbient;
uniform vec3 uSkyColor;
uniform vec3 uCameraPos;
uniform vec2 uFog;
out vec4 fragColor;
float Shadow(vec3 n) {
  vec3 p = vLight.xyz / vLight.w * 0.5 + 0.5;
  if (p.z >= 1.0 || p.x <= 0.0 || p.x >= 1.0 || p.y <= 0.0 || p.y >= 1.0) return 1.0;
  float bias = uShadowTexel * (1.5 + 2.0 * (1.0 - abs(dot(n, uLightDir))));
  // Four bilinear comparison taps half a texel apart: a soft 3x3-texel footprint.
  float s = 0.0;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 2; ++x)
      s += texture(uShadow, vec3(p.xy + (vec2(x, y) - 0.5) * uShadowTexel, p.z - bias));
  return s * 0.25;
}
void main() {
  // World numbers are left-handed, so the face normal toward the viewer is minus the cross of
  // the screen-right and screen-up derivatives.
  vec3 n = -normalize(cross(dFdx(vWorld), dFdy(vWorld)));
  float lit = max(dot(n, -uLightDir), 0.0);
  if (lit > 0.0) lit *= Shadow(n);
  vec3 ambient = mix(uGroundAmbient, uSkyAmbient, n.y * 0.5 + 0.5);
  vec3 c = vColor.rgb * (ambient + uLightColor * lit);
  float f = clamp((length(vWorld - uCameraPos) - uFog.x) / max(uFog.y - uFog.x, 0.001), 0.0, 1.0);
  fragColor = vec4(mix(c, uSkyColor, f), vColor.a);
}
)";

// Reads the same instance layout as the mesh shader, minus the colour, so both passes can share
// one vertex array and one buffer.
const char* kDepthVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec4 iM0;
layout(location = 3) in vec4 iM1;
layout(location = 4) in vec4 iM2;
layout(location = 5) in vec4 iM3;
uniform mat4 uLightViewProj;
void main() { gl_Position = uLightViewProj * mat4(iM0, iM1, iM2, iM3) * vec4(aPos, 1.0); }
)";

// Empty on purpose: the shadow pass keeps depth alone, which the rasteriser writes without any
// help from the fragment shader.
const char* kDepthFs = R"(#version 330 core
void main() {}
)";

// Rotates the quad in its own plane, scales it by the size in iPosSize.w, then spans it along the
// camera's right and up vectors so that it faces the viewer. vCorner is taken before the rotation,
// which does not matter to the round falloff computed from it.
const char* kParticleVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 2) in vec4 iPosSize;
layout(location = 3) in vec4 iColor;
layout(location = 4) in float iRotation;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vCorner;
out vec4 vColor;
void main() {
  float c = cos(iRotation), s = sin(iRotation);
  vec2 k = vec2(aPos.x * c - aPos.y * s, aPos.x * s + aPos.y * c) * iPosSize.w;
  vCorner = aPos.xy * 2.0;
  vColor = iColor;
  gl_Position = uViewProj * vec4(iPosSize.xyz + uRight * k.x + uUp * k.y, 1.0);
}
)";

// Makes a soft disc from the quad: full strength up to 0.55 of the radius, then a smooth fade to
// nothing at 1. Whatever lies further out, such as the quad's corners, is discarded.
const char* kParticleFs = R"(#version 330 core
in vec2 vCorner;
in vec4 vColor;
out vec4 fragColor;
void main() {
  float a = 1.0 - smoothstep(0.55, 1.0, length(vCorner));
  if (a <= 0.0) discard;
  fragColor = vec4(vColor.rgb, vColor.a * a);
}
)";

const char* kUiVs = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform mat4 uTransform;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = uTransform * vec4(aPos, 0.0, 1.0);
}
)";

// Drops fragments that would be practically invisible. One 8-bit step of alpha, 1/255 or about
// 0.0039, is above the limit and still drawn.
const char* kUiFs = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() {
  vec4 c = texture(uAtlas, vUv) * vColor;
  if (c.a <= 0.002) discard;
  fragColor = c;
}
)";

const char* kLineVs = R"(#version 330 core
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec4 aColor;
uniform mat4 uViewProj;
out vec4 vColor;
void main() { vColor = aColor; gl_Position = uViewProj * vec4(aPos, 1.0); }
)";

const char* kLineFs = R"(#version 330 core
in vec4 vColor;
out vec4 fragColor;
void main() { fragColor = vColor; }
)";

// On failure the shader object is deleted here and the driver's log, cut to 2047 characters,
// becomes the error; on success the caller owns the shader.
Result<GLuint> Compile(GLenum type, const char* source) {
  GLuint s = glCreateShader(type);
  glShaderSource(s, 1, &source, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetShaderInfoLog(s, sizeof log, nullptr, log);
    glDeleteShader(s);
    return Error{std::string("shader does not compile: ") + log};
  }
  return s;
}

// Compiles and links a pair of shaders. Every failing path deletes what was created so far, so the
// caller has something to release only on success.
Result<GLuint> Program(const char* vs, const char* fs) {
  auto v = Compile(GL_VERTEX_SHADER, vs);
  if (!v) return Error{v.error()};
  auto f = Compile(GL_FRAGMENT_SHADER, fs);
  if (!f) {
    glDeleteShader(*v);
    return Error{f.error()};
  }
  GLuint p = glCreateProgram();
  glAttachShader(p, *v);
  glAttachShader(p, *f);
  glLinkProgram(p);
  // Deleting an attached shader merely marks it, so the program keeps working and the shaders
  // disappear together with it. Doing it before the link check covers both outcomes.
  glDeleteShader(*v);
  glDeleteShader(*f);
  GLint ok = 0;
  glGetProgramiv(p, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048];
    glGetProgramInfoLog(p, sizeof log, nullptr, log);
    glDeleteProgram(p);
    return Error{std::string("shader program does not link: ") + log};
  }
  return p;
}

// Uploaded as raw bytes: nine floats, 36 bytes per particle. x to size feed iPosSize, r to a feed
// iColor, and BindParticleAttributes finds the fields by offsetof, so a change of type or grouping
// here has to be matched there and in the shader.
struct ParticleInstance {
  float x, y, z, size;
  float r, g, b, a;
  float rotation;
};

struct LineVertex {
  float x, y, z;
  float r, g, b, a;
};

// glUniform calls act on the program in use, not on prog, so glUseProgram(prog) has to come first.
// A name the linker dropped gives location -1, which OpenGL silently ignores.
void SetVec3(GLuint prog, const char* name, float x, float y, float z) { glUniform3f(glGetUniformLocation(prog, name), x, y, z); }
void SetColor3(GLuint prog, const char* name, Color c) { SetVec3(prog, name, c.r, c.g, c.b); }
// GL_FALSE means no transposition, so the matrix has to be stored column by column.
void SetMat4(GLuint prog, const char* name, const Mat4& m) {
  glUniformMatrix4fv(glGetUniformLocation(prog, name), 1, GL_FALSE, m.m.data());
}

}  // namespace

// Owns all OpenGL objects of the renderer; a name of 0 means not created yet. The vectors are kept
// between frames so that their memory is reused.
struct GlRenderer::Impl {
  GLuint meshProg = 0, depthProg = 0, particleProg = 0, uiProg = 0, lineProg = 0;
  GLuint meshVao = 0, meshVbo = 0, meshIbo = 0, instanceVbo = 0;
  GLuint particleVao = 0, particleVbo = 0;
  GLuint uiVao = 0, uiVbo = 0;
  GLuint lineVao = 0, lineVbo = 0;
  GLuint shadowFbo = 0, shadowTex = 0, atlasTex = 0;
  // Replaced by Init's argument; Render takes both the shadow viewport and the texel size from
  // here.
  int shadowSize = 2048;
  std::array<GLint, kShapeCount> shapeFirst{};  // first index
  std::array<GLsizei, kShapeCount> shapeCount{};
  std::vector<float> instanceData;
  // Compared with instanceData on each Render, so it must be updated whenever the buffer is, or a
  // changed frame would be drawn with old instances.
  std::vector<float> uploadedInstances;  // what the instance buffer holds
  // Per pass (view, shadow map) and shape: the first instance and how many.
  using Ranges = std::array<std::pair<size_t, size_t>, kShapeCount>;
  Ranges viewRanges{}, shadowRanges{};
  std::vector<ParticleInstance> particleData;
  std::vector<LineVertex> lineData;
  std::vector<UiVertex> uiData;  // every canvas of the frame, one after another

  // Has to run while the context is still current. OpenGL ignores zero names in these deletes, so
  // an Init that stopped halfway is cleaned up the same way.
  ~Impl() {
    GLuint progs[] = {meshProg, depthProg, particleProg, uiProg, lineProg};
    for (GLuint p : progs)
      if (p) glDeleteProgram(p);
    GLuint vaos[] = {meshVao, particleVao, uiVao, lineVao};
    glDeleteVertexArrays(4, vaos);
    GLuint bufs[] = {meshVbo, meshIbo, instanceVbo, particleVbo, uiVbo, lineVbo};
    glDeleteBuffers(6, bufs);
    if (shadowFbo) glDeleteFramebuffers(1, &shadowFbo);
    GLuint texs[] = {shadowTex, atlasTex};
    glDeleteTextures(2, texs);
  }

  // Points attributes 2 to 6 at the instance data starting at byte base. The pointers are recorded
  // in whichever vertex array is bound, so meshVao must be bound first. An instance is 20 floats,
  // 80 bytes: four matrix columns, then the colour.
  void BindInstanceAttributes(GLintptr base) {
    glBindBuffer(GL_ARRAY_BUFFER, instanceVbo);
    const GLsizei stride = 20 * sizeof(float);
    for (int i = 0; i < 5; ++i) {
      glEnableVertexAttribArray(2 + i);
      glVertexAttribPointer(2 + i, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(base + i * 4 * sizeof(float)));
      // Divisor 1 advances the attribute once per instance instead of once per vertex.
      glVertexAttribDivisor(2 + i, 1);
    }
  }

  // Per-particle attributes starting at the given particle (3.3 core has no base instance).
  void BindParticleAttributes(size_t first) {
    glBindBuffer(GL_ARRAY_BUFFER, particleVbo);
    const GLsizei ps = sizeof(ParticleInstance);
    const GLintptr base = GLintptr(first * sizeof(ParticleInstance));
    glEnableVertexAttribArray(2);
    // The pointer captures the buffer bound to GL_ARRAY_BUFFER at this moment, here particleVbo,
    // while attribute 0 of the same vertex array goes on reading the shape corners from meshVbo.
    glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, ps, reinterpret_cast<void*>(base + offsetof(ParticleInstance, x)));
    glVertexAttribDivisor(2, 1);
    glEnableVertexAttribArray(3);
    glVertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, ps, reinterpret_cast<void*>(base + offsetof(ParticleInstance, r)));
    glVertexAttribDivisor(3, 1);
    glEnableVertexAttribArray(4);
    glVertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, ps, reinterpret_cast<void*>(base + offsetof(ParticleInstance, rotation)));
    glVertexAttribDivisor(4, 1);
  }

  // The instance data: for each pass its instances grouped by shape, in the scene's order.
  size_t FillInstances(const FrameScene& scene) {
    // A counting sort in two walks over the meshes. The first counts per shape and turns the
    // counts into start offsets, the second writes each instance into its place. With three
    // instances of shape 0 and two of shape 1 in view, their ranges start at 0 and 3, and the
    // shadow ranges follow from 5.
    size_t offset = 0;
    for (auto [ranges, pass] : {std::pair{&viewRanges, kInView}, std::pair{&shadowRanges, kCastsShadow}}) {
      std::array<size_t, kShapeCount> counts{};
      for (auto& m : scene.meshes)
        if (m.passes & pass) ++counts[static_cast<int>(m.shape)];
      for (int s = 0; s < kShapeCount; ++s) {
        (*ranges)[s] = {offset, 0};
        offset += counts[s];
      }
    }
    // Sized before the second walk, which writes through raw pointers and relies on both walks
    // testing the same pass bits. A mesh in both passes takes two slots.
    instanceData.resize(offset * 20);
    for (auto& m : scene.meshes)
      for (auto [ranges, pass] : {std::pair{&viewRanges, kInView}, std::pair{&shadowRanges, kCastsShadow}}) {
        if (!(m.passes & pass)) continue;
        auto& range = (*ranges)[static_cast<int>(m.shape)];
        // range.second starts at 0 and serves as the write cursor; once the walk is over it holds
        // the count that DrawMeshes needs. The instance in slot 3 starts at float 60.
        float* p = &instanceData[(range.first + range.second++) * 20];
        std::copy(m.model.m.begin(), m.model.m.end(), p);
        p[16] = m.color.r; p[17] = m.color.g; p[18] = m.color.b; p[19] = m.color.a;
      }
    return offset;
  }

  // Issues one instanced call per shape that has instances in this pass. The program and its
  // uniforms must already be set, and FillInstances must have produced the ranges for the data now
  // in the buffer.
  void DrawMeshes(const Ranges& ranges, int& drawCalls) {
    glBindVertexArray(meshVao);
    for (int s = 0; s < kShapeCount; ++s) {
      auto [offset, count] = ranges[s];
      if (!count) continue;
      // The instance pointers are moved for each shape because the draw call itself cannot say at
      // which instance to start.
      BindInstanceAttributes(GLintptr(offset * 20 * sizeof(float)));
      // The index position is given in bytes: a shape whose first index is 36 starts at byte 144.
      glDrawElementsInstanced(GL_TRIANGLES, shapeCount[s], GL_UNSIGNED_INT,
                              reinterpret_cast<void*>(uintptr_t(shapeFirst[s]) * sizeof(uint32_t)), GLsizei(count));
      ++drawCalls;
    }
  }
};

GlRenderer::GlRenderer() : impl_(std::make_unique<Impl>()) {}
GlRenderer::~GlRenderer() = default;

// Stops at the first error. What was made until then stays in Impl, where the destructor releases
// it.
Status GlRenderer::Init(const Atlas& atlas, int shadowMapSize) {
  Impl& d = *impl_;
  struct P { GLuint* out; const char* vs; const char* fs; };
  for (P p : {P{&d.meshProg, kMeshVs, kMeshFs}, P{&d.depthProg, kDepthVs, kDepthFs}, P{&d.particleProg, kParticleVs, kParticleFs},
              P{&d.uiProg, kUiVs, kUiFs}, P{&d.lineProg, kLineVs, kLineFs}}) {
    auto prog = Program(p.vs, p.fs);
    if (!prog) return Error{prog.error()};
    *p.out = *prog;
  }

  // Every shape in one indexed buffer; each draw picks its range. Normals come from the
  // fragments' derivatives, so faces can share corners and the vertex work is done once per corner.
  std::vector<float> verts;
  std::vector<uint32_t> indices;
  for (int s = 0; s < kShapeCount; ++s) {
    auto mesh = GenerateShape(static_cast<Shape>(s));
    // A fresh map for each shape, so corners are merged within a shape but not across shapes. Only
    // exactly equal coordinates merge.
    std::map<std::array<float, 3>, uint32_t> seen;
    d.shapeFirst[s] = GLint(indices.size());
    for (auto& v : mesh) {
      std::array<float, 3> key{v.position.x, v.position.y, v.position.z};
      // verts.size() / 3 is the number the corner gets if it is new; for a known position emplace
      // ignores it and returns the earlier entry. A quad given as two triangles with six vertices
      // would store four corners and six indices.
      auto [it, added] = seen.emplace(key, uint32_t(verts.size() / 3));
      if (added) verts.insert(verts.end(), key.begin(), key.end());
      // Indices count from the start of the shared vertex buffer, not from the shape's first
      // corner, so draws need no base vertex.
      indices.push_back(it->second);
    }
    d.shapeCount[s] = GLsizei(indices.size()) - d.shapeFirst[s];
  }
  glGenVertexArrays(1, &d.meshVao);
  glGenBuffers(1, &d.meshVbo);
  glGenBuffers(1, &d.meshIbo);
  glGenBuffers(1, &d.instanceVbo);
  glBindVertexArray(d.meshVao);
  glBindBuffer(GL_ARRAY_BUFFER, d.meshVbo);
  glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(verts.size() * sizeof(float)), verts.data(), GL_STATIC_DRAW);
  // The element buffer binding is part of the bound vertex array, which is why the particle vertex
  // array below has to bind meshIbo again.
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.meshIbo);
  glBufferData(GL_ELEMENT_ARRAY_BUFFER, GLsizeiptr(indices.size() * sizeof(uint32_t)), indices.data(), GL_STATIC_DRAW);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);

  // Particles: the quad shape with per-particle data.
  glGenVertexArrays(1, &d.particleVao);
  glGenBuffers(1, &d.particleVbo);
  glBindVertexArray(d.particleVao);
  glBindBuffer(GL_ARRAY_BUFFER, d.meshVbo);
  glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, d.meshIbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 3 * sizeof(float), nullptr);
  d.BindParticleAttributes(0);

  glGenVertexArrays(1, &d.uiVao);
  glGenBuffers(1, &d.uiVbo);
  glBindVertexArray(d.uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, d.uiVbo);
  const GLsizei us = sizeof(UiVertex);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, us, reinterpret_cast<void*>(offsetof(UiVertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, us, reinterpret_cast<void*>(offsetof(UiVertex, u)));
  glEnableVertexAttribArray(2);
  // Four bytes per colour, normalised so that 255 reaches the shader as 1.0.
  glVertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, us, reinterpret_cast<void*>(offsetof(UiVertex, r)));

  glGenVertexArrays(1, &d.lineVao);
  glGenBuffers(1, &d.lineVbo);
  glBindVertexArray(d.lineVao);
  glBindBuffer(GL_ARRAY_BUFFER, d.lineVbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(LineVertex), nullptr);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, sizeof(LineVertex), reinterpret_cast<void*>(offsetof(LineVertex, r)));
  glBindVertexArray(0);

  // Shadow map with hardware comparison; linear filtering makes each tap a 2x2 blend.
  d.shadowSize = shadowMapSize;
  glGenTextures(1, &d.shadowTex);
  glBindTexture(GL_TEXTURE_2D, d.shadowTex);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, d.shadowSize, d.shadowSize, 0, GL_DEPTH_COMPONENT, GL_FLOAT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  // The shader reads this texture through a sampler2DShadow, which requires comparison mode. A tap
  // returns 1 where the reference depth is less than or equal to the stored one, meaning lit.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &d.shadowFbo);
  glBindFramebuffer(GL_FRAMEBUFFER, d.shadowFbo);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, d.shadowTex, 0);
  // There is no colour attachment, so drawing and reading colour are switched off. Both settings
  // belong to the bound framebuffer and leave the window's own alone.
  glDrawBuffer(GL_NONE);
  glReadBuffer(GL_NONE);
  GLenum fb = glCheckFramebufferStatus(GL_FRAMEBUFFER);
  // The window's framebuffer is bound again before the check, so the error return does not leave
  // the shadow map as the target.
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  if (fb != GL_FRAMEBUFFER_COMPLETE) return Error{"the shadow-map framebuffer is incomplete"};

  glGenTextures(1, &d.atlasTex);
  UploadAtlas(atlas);
  return Status::Ok();
}

// Respecifies the whole texture, so the atlas may also have changed size. It needs the texture
// name that Init generates.
void GlRenderer::UploadAtlas(const Atlas& atlas) {
  glBindTexture(GL_TEXTURE_2D, impl_->atlasTex);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 4);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, atlas.size(), atlas.size(), 0, GL_RGBA, GL_UNSIGNED_BYTE, atlas.pixels().data());
  // No mipmaps are uploaded, so the default minifying filter, which expects them, would leave the
  // texture incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
}

Mat4 CameraViewProjection(const FrameScene& scene) {
  // An aspect of 0.01 or less, including an unset 0, falls back to the logical screen's 828/1600 =
  // 0.5175.
  float aspect = scene.aspect > 0.01f ? scene.aspect : float(kLogicalWidth) / float(kLogicalHeight);
  return Mat4::Perspective(scene.fieldOfView, aspect, scene.nearPlane, scene.farPlane) *
         GlViewFromWorld(scene.cameraPosition, scene.cameraRotation);
}

Mat4 ShadowViewProjection(const FrameScene& scene, int shadowMapSize) {
  Vec3 dir = scene.lightDirection.Normalized();
  // A unit vector has a squared length of 1, so a value under 0.5 means there was no usable
  // direction, and the light then shines straight down.
  if (dir.SqrMagnitude() < 0.5f) dir = {0, -1, 0};
  // Within about 8 degrees of vertical the direction nearly coincides with the up vector and would
  // leave the roll undefined, so forward stands in as the reference.
  Quat lightRot = Quat::LookRotation(dir, std::abs(dir.y) > 0.99f ? Vec3::Forward() : Vec3::Up());
  Vec3 forward = scene.cameraRotation * Vec3::Forward();
  // The box is centred half the shadow distance ahead of the camera and reaches 0.6 of it to each
  // side. A distance of 50 gives a centre 25 ahead and a radius of 30, so with 1024 texels one
  // texel covers 60/1024, about 0.059.
  float radius = scene.shadowDistance * 0.6f;
  Vec3 centre = scene.cameraPosition + forward * (scene.shadowDistance * 0.5f);
  // Snap the centre across the light's view to whole texels.
  float texel = 2 * radius / float(shadowMapSize);
  Vec3 right = lightRot * Vec3::Right(), up = lightRot * Vec3::Up();
  // Rounds down in the light's own axes, so the map moves in whole texels. With a texel of 0.059,
  // a coordinate of 1.0 becomes 17 texels, about 0.996. The coordinate along the light is left as
  // it is, since it does not shift the texel grid.
  float cr = std::floor(Dot(centre, right) / texel) * texel, cu = std::floor(Dot(centre, up) / texel) * texel;
  float cf = Dot(centre, dir);
  Vec3 snapped = right * cr + up * cu + dir * cf;
  // The eye sits this far up the light from the centre, so casters well outside the view still
  // land in the map. With a radius of 30 the far plane is at 150 + 60 = 210, which is 60 past the
  // centre.
  const float back = 150;
  Mat4 view = GlViewFromWorld(snapped - dir * back, lightRot);
  return Mat4::Orthographic(-radius, radius, -radius, radius, 1, back + radius * 2) * view;
}

RenderStats GlRenderer::Render(const FrameScene& scene, const Letterbox& lb) {
  Impl& d = *impl_;
  RenderStats stats;

  d.FillInstances(scene);
  // Counts the scene's meshes once each, whichever passes they are in.
  stats.meshInstances = int(scene.meshes.size());
  // A frame that draws what the last one drew (a still view, a paused game) leaves the buffer be.
  if (d.instanceData != d.uploadedInstances) {
    glBindBuffer(GL_ARRAY_BUFFER, d.instanceVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(d.instanceData.size() * sizeof(float)), d.instanceData.data(), GL_STREAM_DRAW);
    d.uploadedInstances = d.instanceData;
  }

  Mat4 lightVp = ShadowViewProjection(scene, d.shadowSize);
  Mat4 viewProj = CameraViewProjection(scene);

  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  glFrontFace(kFrontFaceClockwise ? GL_CW : GL_CCW);
  glDisable(GL_BLEND);
  // The depth mask also governs glClear, so it must be on before either depth buffer is cleared.
  glDepthMask(GL_TRUE);

  // 1. shadow map
  glBindFramebuffer(GL_FRAMEBUFFER, d.shadowFbo);
  glViewport(0, 0, d.shadowSize, d.shadowSize);
  // The scissor box limits glClear as well; left on, it would clear just part of the shadow map.
  glDisable(GL_SCISSOR_TEST);
  glClear(GL_DEPTH_BUFFER_BIT);
  glUseProgram(d.depthProg);
  SetMat4(d.depthProg, "uLightViewProj", lightVp);
  glEnable(GL_POLYGON_OFFSET_FILL);
  // Pushes the stored depths slightly away from the light, more on steep slopes, so that lit
  // surfaces do not shadow themselves. It adds to the bias in the mesh shader.
  glPolygonOffset(1.5f, 2.0f);
  d.DrawMeshes(d.shadowRanges, stats.drawCalls);
  glDisable(GL_POLYGON_OFFSET_FILL);

  // 2. the letterboxed view: black bars, sky inside
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glViewport(0, 0, lb.windowWidth, lb.windowHeight);
  glClearColor(0, 0, 0, 1);
  // Runs with the scissor test still off, so the bars turn black and depth is cleared across the
  // window. The second clear is confined to the view and needs colour alone.
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  glEnable(GL_SCISSOR_TEST);
  glScissor(lb.x, lb.y, lb.width, lb.height);
  glViewport(lb.x, lb.y, lb.width, lb.height);
  glClearColor(scene.skyColor.r, scene.skyColor.g, scene.skyColor.b, 1);
  glClear(GL_COLOR_BUFFER_BIT);

  // 3. meshes
  glUseProgram(d.meshProg);
  SetMat4(d.meshProg, "uViewProj", viewProj);
  SetMat4(d.meshProg, "uLightViewProj", lightVp);
  Vec3 ld = scene.lightDirection.Normalized();
  SetVec3(d.meshProg, "uLightDir", ld.x, ld.y, ld.z);
  SetColor3(d.meshProg, "uLightColor", scene.lightColor);
  SetColor3(d.meshProg, "uSkyAmbient", scene.skyAmbient);
  SetColor3(d.meshProg, "uGroundAmbient", scene.groundAmbient);
  SetColor3(d.meshProg, "uSkyColor", scene.skyColor);
  SetVec3(d.meshProg, "uCameraPos", scene.cameraPosition.x, scene.cameraPosition.y, scene.cameraPosition.z);
  glUniform2f(glGetUniformLocation(d.meshProg, "uFog"), scene.fogStart, scene.fogEnd);
  glUniform1f(glGetUniformLocation(d.meshProg, "uShadowTexel"), 1.0f / float(d.shadowSize));
  glUniform1i(glGetUniformLocation(d.meshProg, "uShadow"), 1);
  glActiveTexture(GL_TEXTURE1);
  glBindTexture(GL_TEXTURE_2D, d.shadowTex);
  // Back to unit 0, where the canvases and UploadAtlas bind the atlas; otherwise they would
  // replace the shadow map on unit 1.
  glActiveTexture(GL_TEXTURE0);
  d.DrawMeshes(d.viewRanges, stats.drawCalls);

  // 4. debug lines
  if (!scene.lines.empty()) {
    d.lineData.clear();
    for (auto& l : scene.lines) {
      d.lineData.push_back({l.a.x, l.a.y, l.a.z, l.color.r, l.color.g, l.color.b, l.color.a});
      d.lineData.push_back({l.b.x, l.b.y, l.b.z, l.color.r, l.color.g, l.color.b, l.color.a});
    }
    glUseProgram(d.lineProg);
    SetMat4(d.lineProg, "uViewProj", viewProj);
    glBindVertexArray(d.lineVao);
    glBindBuffer(GL_ARRAY_BUFFER, d.lineVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(d.lineData.size() * sizeof(LineVertex)), d.lineData.data(), GL_STREAM_DRAW);
    // Lines ignore depth and so show through the meshes in front of them.
    glDisable(GL_DEPTH_TEST);
    glDrawArrays(GL_LINES, 0, GLsizei(d.lineData.size()));
    glEnable(GL_DEPTH_TEST);
    ++stats.drawCalls;
  }

  // 5. particles: blended ones far to near, then additive ones in any order
  glEnable(GL_BLEND);
  // Particles and canvases are still tested against the meshes' depth but write none, so they
  // cannot cut holes in one another. These settings stand outside the check below because the
  // canvases need them even when there are no particles.
  glDepthMask(GL_FALSE);
  glDisable(GL_CULL_FACE);
  if (!scene.particles.empty()) {
    Vec3 right = scene.cameraRotation * Vec3::Right(), up = scene.cameraRotation * Vec3::Up();
    Vec3 fwd = scene.cameraRotation * Vec3::Forward();
    std::vector<const ParticleQuad*> alpha, additive;
    for (auto& p : scene.particles) (p.additive ? additive : alpha).push_back(&p);
    std::sort(alpha.begin(), alpha.end(), [&](const ParticleQuad* a, const ParticleQuad* b) {
      // Compares depth along the view direction rather than distance from the camera.
      return Dot(a->position - scene.cameraPosition, fwd) > Dot(b->position - scene.cameraPosition, fwd);
    });
    d.particleData.clear();
    for (auto* list : {&alpha, &additive})
      for (const ParticleQuad* p : *list)
        d.particleData.push_back({p->position.x, p->position.y, p->position.z, p->size, p->color.r, p->color.g, p->color.b,
                                  p->color.a, p->rotationDegrees * 0.0174532925f});
    glUseProgram(d.particleProg);
    SetMat4(d.particleProg, "uViewProj", viewProj);
    SetVec3(d.particleProg, "uRight", right.x, right.y, right.z);
    SetVec3(d.particleProg, "uUp", up.x, up.y, up.z);
    glBindVertexArray(d.particleVao);
    glBindBuffer(GL_ARRAY_BUFFER, d.particleVbo);
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(d.particleData.size() * sizeof(ParticleInstance)), d.particleData.data(), GL_STREAM_DRAW);
    const void* quadFirst = reinterpret_cast<void*>(uintptr_t(d.shapeFirst[static_cast<int>(Shape::Quad)]) * sizeof(uint32_t));
    const GLsizei quadCount = d.shapeCount[static_cast<int>(Shape::Quad)];
    if (!alpha.empty()) {
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
      d.BindParticleAttributes(0);
      glDrawElementsInstanced(GL_TRIANGLES, quadCount, GL_UNSIGNED_INT, quadFirst, GLsizei(alpha.size()));
      ++stats.drawCalls;
    }
    if (!additive.empty()) {
      glBlendFunc(GL_SRC_ALPHA, GL_ONE);
      // The additive particles lie right behind the blended ones in the buffer. After 30 blended
      // ones, they start at byte 30 * 36 = 1080.
      d.BindParticleAttributes(alpha.size());
      glDrawElementsInstanced(GL_TRIANGLES, quadCount, GL_UNSIGNED_INT, quadFirst, GLsizei(additive.size()));
      ++stats.drawCalls;
    }
    stats.particles = int(scene.particles.size());
  }

  // 6. canvases
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glUseProgram(d.uiProg);
  glUniform1i(glGetUniformLocation(d.uiProg, "uAtlas"), 0);
  glBindTexture(GL_TEXTURE_2D, d.atlasTex);
  glBindVertexArray(d.uiVao);
  glBindBuffer(GL_ARRAY_BUFFER, d.uiVbo);
  // One upload for all canvases (a crowd's health bars are many small ones), then a draw for each.
  d.uiData.clear();
  for (const auto* layers : {&scene.worldCanvases, &scene.screenCanvases})
    for (const UiLayer& layer : *layers) d.uiData.insert(d.uiData.end(), layer.vertices.begin(), layer.vertices.end());
  if (!d.uiData.empty())
    glBufferData(GL_ARRAY_BUFFER, GLsizeiptr(d.uiData.size() * sizeof(UiVertex)), d.uiData.data(), GL_STREAM_DRAW);
  // Running start of the next layer in the shared buffer. It fits only while layers are drawn in
  // the order they were appended: world canvases, then screen canvases.
  GLint first = 0;
  const GLint transformAt = glGetUniformLocation(d.uiProg, "uTransform");
  auto drawLayer = [&](const UiLayer& layer, const Mat4& transform) {
    if (layer.vertices.empty()) return;
    glUniformMatrix4fv(transformAt, 1, GL_FALSE, transform.m.data());
    glDrawArrays(GL_TRIANGLES, first, GLsizei(layer.vertices.size()));
    first += GLint(layer.vertices.size());
    ++stats.drawCalls;
    stats.uiVertices += int(layer.vertices.size());
  };
  for (auto& layer : scene.worldCanvases) drawLayer(layer, viewProj * layer.canvasToWorld);
  // World canvases can be hidden by meshes; screen canvases must not be, so the depth test ends
  // between the two.
  glDisable(GL_DEPTH_TEST);
  Mat4 screen = Mat4::Orthographic(0, float(kLogicalWidth), 0, float(kLogicalHeight), -1, 1);
  for (auto& layer : scene.screenCanvases) drawLayer(layer, screen);

  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
  glDisable(GL_SCISSOR_TEST);
  glBindVertexArray(0);
  return stats;
}

// Reads the back buffer, so it belongs after Render and before the buffers are swapped, when its
// contents become undefined.
std::vector<uint8_t> GlRenderer::ReadPixels(int width, int height) const {
  std::vector<uint8_t> rows(size_t(width) * height * 3);
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  // The default alignment of 4 would pad rows: at a width of 3, nine bytes become twelve, and the
  // read would run past the end of rows.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadBuffer(GL_BACK);
  glReadPixels(0, 0, width, height, GL_RGB, GL_UNSIGNED_BYTE, rows.data());
  // OpenGL reads bottom row first; images start at the top.
  std::vector<uint8_t> flipped(rows.size());
  const size_t stride = size_t(width) * 3;
  for (int y = 0; y < height; ++y)
    std::copy_n(&rows[size_t(height - 1 - y) * stride], stride, &flipped[size_t(y) * stride]);
  return flipped;
}

}  // namespace rescue::gl

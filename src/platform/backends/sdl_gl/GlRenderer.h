#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/backends/sdl_gl/Atlas.h"
#include "platform/backends/sdl_gl/FrameScene.h"
#include "platform/backends/sdl_gl/Letterbox.h"
#include "platform/core/Result.h"

namespace rescue::gl {

struct RenderStats {
  int drawCalls = 0;
  int meshInstances = 0;
  int particles = 0;
  int uiVertices = 0;
};

// Texels across the shadow map.
inline constexpr int kShadowMapSize = 1024;

// Draws a FrameScene with OpenGL 3.3 core: a shadow pass from the key light, flat-shaded
// instanced meshes with hemisphere ambient and fog (one instanced call per shape and pass, for
// the instances drawn in that pass), particles, world canvases, lines, and the
// screen canvases on top. Needs a current context; every call happens on the thread that owns it.
class GlRenderer {
 public:
  GlRenderer();
  ~GlRenderer();
  GlRenderer(const GlRenderer&) = delete;
  GlRenderer& operator=(const GlRenderer&) = delete;

  // Compiles the shaders and uploads the meshes and the atlas.
  Status Init(const Atlas& atlas, int shadowMapSize = kShadowMapSize);
  // Re-uploads the atlas after sprites were added.
  void UploadAtlas(const Atlas& atlas);
  // The same from a copy of its pixels (size x size RGBA).
  void UploadAtlas(const uint8_t* rgba, int size);
  RenderStats Render(const FrameScene& scene, const Letterbox& view);
  // The window's pixels, rows from the top, RGB.
  std::vector<uint8_t> ReadPixels(int width, int height) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The light's view-projection for a scene: an orthographic box around the part of the world the
// camera sees, snapped to shadow-map texels so shadows do not shimmer when the camera moves.
Mat4 ShadowViewProjection(const FrameScene& scene, int shadowMapSize);
// The camera's view-projection for the logical screen's aspect.
Mat4 CameraViewProjection(const FrameScene& scene);

}  // namespace rescue::gl

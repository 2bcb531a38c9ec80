#pragma once
#include <cstdint>
#include <vector>

#include "platform/backends/sdl_gl/GlMath.h"
#include "platform/backends/sdl_gl/MeshGen.h"
#include "platform/core/Color.h"
#include "platform/core/Quat.h"
#include "platform/core/Vec3.h"

namespace rescue::gl {

// Everything one frame draws, gathered from the world before any GL call.

// The passes a mesh is drawn in: the camera's view, the shadow map, or both.
enum MeshPass : uint8_t { kInView = 1, kCastsShadow = 2, kEveryPass = kInView | kCastsShadow };

struct MeshInstance {
  Shape shape;
  Mat4 model;
  Color color;
  uint8_t passes = kEveryPass;
};

struct ParticleQuad {
  Vec3 position;
  float size = 0.2f;
  float rotationDegrees = 0;
  Color color;
  bool additive = false;
};

struct DebugLine {
  Vec3 a, b;
  Color color;
};

// A 2D vertex of a canvas, in canvas units (logical pixels for screen canvases).
struct UiVertex {
  float x, y, u, v;
  uint8_t r, g, b, a;
};

// The triangles of one canvas and where its units go: for screen canvases straight onto the
// logical screen, for world canvases onto a camera-facing plane in the world.
struct UiLayer {
  bool world = false;
  Mat4 canvasToWorld;  // world canvases only
  std::vector<UiVertex> vertices;
};

struct FrameScene {
  // Camera.
  Vec3 cameraPosition{0, 5, -10};
  Quat cameraRotation = Quat::Euler(20, 0, 0);
  float fieldOfView = 60;  // vertical, degrees
  float nearPlane = 0.3f;
  float farPlane = 500;
  float aspect = 828.0f / 1600.0f;  // width over height of the view
  // Light and air.
  Color skyColor{0.53f, 0.78f, 0.96f};
  Color groundAmbient{0.42f, 0.36f, 0.3f};
  Color skyAmbient{0.55f, 0.62f, 0.72f};
  Vec3 lightDirection = Vec3(-0.35f, -1.0f, 0.45f).Normalized();  // the way the light travels
  Color lightColor{0.95f, 0.92f, 0.85f};
  float fogStart = 30;
  float fogEnd = 120;
  float shadowDistance = 40;  // shadows cover this far in front of the camera

  std::vector<MeshInstance> meshes;
  std::vector<ParticleQuad> particles;
  std::vector<DebugLine> lines;        // drawn in the world, over the scene
  std::vector<UiLayer> worldCanvases;  // drawn in order, depth-tested
  std::vector<UiLayer> screenCanvases; // drawn in order, over everything

  void Clear() {
    meshes.clear();
    particles.clear();
    lines.clear();
    worldCanvases.clear();
    screenCanvases.clear();
  }
};

}  // namespace rescue::gl

#pragma once

namespace rescue {

class World;

// What draws a frame: the window's renderer plugs in here. Visibility is already worked out when
// Draw runs (MeshRenderer::isVisible), so a back end may cull with it.
class RenderBackend {
 public:
  virtual ~RenderBackend() = default;
  virtual void Draw(World& world) = 0;
};

}  // namespace rescue

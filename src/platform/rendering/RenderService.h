#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/Vec3.h"
#include "platform/rendering/Camera.h"
#include "platform/scene/Ref.h"
#include "platform/scene/WorldService.h"

namespace rescue {

class World;
class MeshRenderer;
class RenderBackend;

// After the frame: works out which renderers the main camera sees, lets the back end draw (none by
// default: headless), then sends OnVisible/OnInvisible to every component of each object whose
// renderer changed, once per change.
//
// A frame costs what moves: a renderer is tested against the view only when it or the camera moved.
// Renderers standing still since the last gathering sit in a grid of cells; a cell wholly inside or
// wholly outside the view settles all of its renderers at once, and only those in cells across the
// view's edge are tested one by one. The answer is the same as testing every renderer each frame.
class RenderService : public WorldService {
 public:
  explicit RenderService(World& world) : world_(world) {}
  ServiceStage stage() const override { return ServiceStage::Render; }
  void AfterFrame(float dt) override;

  void Add(MeshRenderer& renderer);
  // Not owned; null draws nothing.
  void SetBackend(RenderBackend* backend) { backend_ = backend; }
  RenderBackend* backend() const { return backend_; }

  // What a back end draws, in the order the renderers were made. `rigReach` is how far past its
  // bounds a rig's drawing may reach, per metre of its height (its arms, weapon and root motion).
  // Visible: the renderers the main camera saw this frame and the rigs reaching into its view, or
  // every active renderer when there is no main camera to cull with.
  void CollectVisible(float rigReach, std::vector<MeshRenderer*>& out) const;
  // Those whose bounds meet `volume` (the box a shadow map covers, say); the cells settle whole
  // groups of still scenery.
  void Collect(const Frustum& volume, float rigReach, std::vector<MeshRenderer*>& out) const;

 private:
  struct Entry {
    Ref<MeshRenderer> renderer;
    uint64_t boxStamp = 0;  // of the bounds last tested
    int cell = -1;          // -1 once it moved: tested on its own
    uint64_t view = 0;      // the view it was last settled in
    bool seen = false;      // the last view test
  };
  enum class Side : uint8_t { Outside, Inside, Across };
  struct Cell {
    Vec3 min, max;
    Side side = Side::Across;
  };
  void Gather();
  void ClassifyCells(const Frustum& frustum);
  static Side Classify(const Cell& cell, const Frustum& frustum);

  World& world_;
  RenderBackend* backend_ = nullptr;
  std::vector<Entry> entries_;
  std::vector<Cell> cells_;
  size_t ungridded_ = 0;  // entries added since the cells were last gathered
  std::optional<Frustum> lastFrustum_;
  uint64_t view_ = 0;  // bumped whenever the view changes
};

}  // namespace rescue

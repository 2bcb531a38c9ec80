#pragma once
#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/Vec3.h"
#include "platform/rendering/Camera.h"
#include "platform/rendering/MeshRenderer.h"
#include "platform/scene/Ref.h"
#include "platform/scene/WorldService.h"

namespace rescue {

class World;
class MeshRenderer;
class RenderBackend;

// After the frame: works out which renderers the main camera sees, lets the back end draw (none by
// default: headless), then sends OnVisible/OnInvisible to every component of each object whose
// renderer changed, once per change, in the order the renderers were added.
//
// A frame costs what moves: a renderer is looked at only when it moved, was shown, hidden, enabled
// or disabled (it says so), or when the camera moved. Renderers standing still since the last
// gathering sit in a grid of cells; a cell wholly inside or wholly outside the view settles all of
// its renderers at once and is passed over while it stays so, and only those in cells across the
// view's edge are tested one by one. A cell or renderer whose last answer was farther from turning
// than the view (and the renderer, if it only moved) has drifted since keeps it without a test. The
// answer is the same as testing every renderer each frame.
class RenderService : public WorldService {
 public:
  explicit RenderService(World& world) : world_(world) {}
  ServiceStage stage() const override { return ServiceStage::Render; }
  void AfterFrame(float dt) override;

  // Returns the renderer's place, which it names in Changed.
  uint32_t Add(MeshRenderer& renderer);
  // The renderer at that place moved, changed its bounds, was shown, hidden, enabled, disabled or
  // destroyed: it is looked at again after this frame.
  void Changed(uint32_t entry);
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
  // Metres a rig's box grows on every side by its reach.
  static float RigGrowth(const MeshRenderer& rig, float rigReach);

 private:
  static constexpr int kLoose = -1;    // the cell of a renderer tested on its own
  static constexpr int kNowhere = -2;  // a free place
  static constexpr uint64_t kUntested = ~uint64_t(0);  // a view no renderer was settled in
  // How far the view has drifted since the level began, added up frame by frame: enough to bound
  // how much nearer any plane can have come to a box since it was last tested, so a box that was
  // farther than that from turning keeps its answer without a test.
  struct Drift {
    double turn = 0;   // of the planes' normals, the largest change of a component
    double shift = 0;  // of the planes' offsets, measured from the eye
    double travel = 0; // of the eye, along the three axes
    double offset = 0; // of the planes' offsets from the origin
  };
  // What an answer was worked out at, to tell later whether the drift since can have turned it.
  struct Settled {
    double limit = -1;  // metres of drift the answer can take; below zero: nothing settled
    float reach = 0;    // from the eye to the box's centre along the axes, plus its size
    float moved = 0;    // how far (along the axes) the box has moved since, turned and sized alike
    Drift at;
  };
  // What the pass needs of a renderer is kept here, refreshed only when the renderer says it
  // changed, so the renderers standing still are not read at all.
  struct Entry {
    Ref<MeshRenderer> renderer;  // empty once the place is free
    MeshRenderer* raw = nullptr; // the same, for places known to be alive
    WorldBox box;                // its bounds when last read
    uint64_t order = 0;          // when it was added
    uint64_t boxStamp = 0;       // of the bounds last tested
    uint64_t view = kUntested;   // the view it was last settled in
    Settled settled;             // its own test's answer, while the box is the one tested
    uint64_t pass = 0;           // the pass it was last looked at in
    int cell = kNowhere;
    uint32_t slot = 0;           // its index in its cell's members, or in loose_
    bool active = false;         // active and enabled when last read
    bool seen = false;           // the last view test
    bool visible = false;        // as the renderer says
    bool queued = false;         // in changed_
  };
  enum class Side : uint8_t { Outside, Inside, Across };
  struct Cell {
    Vec3 min, max;
    Vec3 center, half;  // of the box min..max
    Side side = Side::Across;
    Settled settled;    // of the side
    std::vector<uint32_t> members;
  };
  void Gather();
  // The cells whose side changed, or that lie across the view's edge.
  void ClassifyCells(const Frustum& frustum, std::vector<uint32_t>& toVisit);
  // fresh: read the renderer first (it changed, or everything is looked at anew).
  void Evaluate(uint32_t id, const std::optional<Frustum>& frustum, bool fresh);
  void Release(uint32_t id);
  void Unlink(Entry& e);
  void LinkLoose(uint32_t id);
  // clearance: metres from another side (Inside or Outside only).
  static Side Classify(const Cell& cell, const Frustum& frustum, float* clearance = nullptr);
  // Whether the view's drift since `s` was settled, with the box moved `s.moved`, leaves it so.
  bool StillSettled(const Settled& s) const;
  void Settle(Settled& s, float clearance, Vec3 center, Vec3 half, float turnScale) const;
  void TrackDrift(const Frustum& frustum, Vec3 eye);
  // Takes the renderer's new bounds, keeping how far it moved if it turned and sized alike.
  void Follow(Entry& e, const WorldBox& box);

  World& world_;
  RenderBackend* backend_ = nullptr;
  std::vector<Entry> entries_;
  std::vector<uint32_t> free_;     // places to reuse
  std::vector<uint32_t> changed_;  // places to look at again
  std::vector<uint32_t> loose_;    // places in no cell
  std::vector<uint32_t> processing_, toVisit_;  // scratch of AfterFrame
  std::vector<Cell> cells_;
  std::vector<std::pair<uint64_t, uint32_t>> visibilityChanges_;  // (order, place) of this frame
  size_t live_ = 0;
  uint64_t nextOrder_ = 0;
  size_t ungridded_ = 0;  // entries added since the cells were last gathered
  std::optional<Frustum> lastFrustum_;
  uint64_t view_ = 0;  // bumped whenever the view changes
  Drift drift_;
  std::optional<Frustum> driftFrom_;  // the last view there was
  Vec3 driftEye_;
  double farthestOffset_ = 0;  // the largest plane offset from the origin so far
  uint64_t pass_ = 0;  // bumped by every AfterFrame
};

}  // namespace rescue

#include "platform/rendering/RenderService.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "platform/rendering/MeshRenderer.h"
#include "platform/rendering/RenderBackend.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"

namespace rescue {

namespace {

constexpr float kCellSize = 6;  // metres, across x and z: small enough that few renderers sit in cells across the view's edge
// New renderers are tested one by one until they are this many, or a quarter of all; then the cells
// are gathered anew.
constexpr size_t kRegatherAfter = 64;

bool Sees(const Frustum& frustum, const WorldBox& box) {
  return frustum.Intersects(box.center, box.axes, box.halfExtents);
}

}  // namespace

uint32_t RenderService::Add(MeshRenderer& renderer) {
  uint32_t id;
  if (!free_.empty()) {
    id = free_.back();
    free_.pop_back();
  } else {
    id = uint32_t(entries_.size());
    entries_.emplace_back();
  }
  Entry& e = entries_[id];
  e = Entry{};
  e.renderer = Ref<MeshRenderer>(&renderer);
  e.raw = &renderer;
  e.visible = renderer.visible_;
  e.order = nextOrder_++;
  ++live_;
  ++ungridded_;
  LinkLoose(id);
  Changed(id);
  return id;
}

void RenderService::Changed(uint32_t id) {
  if (id >= entries_.size() || entries_[id].queued) return;
  entries_[id].queued = true;
  changed_.push_back(id);
}

void RenderService::LinkLoose(uint32_t id) {
  Entry& e = entries_[id];
  e.cell = kLoose;
  e.slot = uint32_t(loose_.size());
  loose_.push_back(id);
}

void RenderService::Unlink(Entry& e) {
  std::vector<uint32_t>* list = nullptr;
  if (e.cell == kLoose) list = &loose_;
  else if (e.cell >= 0) list = &cells_[size_t(e.cell)].members;
  e.cell = kNowhere;
  if (!list) return;
  const uint32_t last = list->back();
  (*list)[e.slot] = last;
  entries_[last].slot = e.slot;
  list->pop_back();
}

void RenderService::Release(uint32_t id) {
  Entry& e = entries_[id];
  Unlink(e);
  e.renderer.reset();
  e.raw = nullptr;
  e.queued = false;
  --live_;
  free_.push_back(id);
}

void RenderService::Gather() {
  // Every renderer goes into the cell of its centre; a cell's box holds all of its renderers' boxes.
  cells_.clear();
  loose_.clear();
  std::unordered_map<int64_t, int> index;
  for (uint32_t id = 0; id < entries_.size(); ++id) {
    Entry& e = entries_[id];
    if (e.cell == kNowhere) continue;
    if (!e.renderer) {  // given back on the next frame
      e.cell = kNowhere;
      continue;
    }
    const WorldBox& box = e.renderer->worldBounds();
    const int64_t cx = int64_t(std::floor(box.center.x / kCellSize)), cz = int64_t(std::floor(box.center.z / kCellSize));
    const Vec3 lo = box.center - box.aabbHalfExtents, hi = box.center + box.aabbHalfExtents;
    if (!std::isfinite(lo.x + lo.y + lo.z + hi.x + hi.y + hi.z)) {
      LinkLoose(id);
      continue;
    }
    auto [it, added] = index.emplace((cx << 32) ^ (cz & 0xffffffff), int(cells_.size()));
    if (added) {
      cells_.emplace_back();
      cells_.back().min = lo;
      cells_.back().max = hi;
    }
    Cell& c = cells_[size_t(it->second)];
    c.min = {std::min(c.min.x, lo.x), std::min(c.min.y, lo.y), std::min(c.min.z, lo.z)};
    c.max = {std::max(c.max.x, hi.x), std::max(c.max.y, hi.y), std::max(c.max.z, hi.z)};
    e.cell = it->second;
    e.slot = uint32_t(c.members.size());
    c.members.push_back(id);
    Follow(e, box);
    // A box that changed since it was last tested is tested again, even if the view stands still.
    if (box.stamp != e.boxStamp) e.view = kUntested;
    e.boxStamp = box.stamp;
  }
  for (Cell& c : cells_) {
    c.center = (c.min + c.max) * 0.5f;
    c.half = (c.max - c.min) * 0.5f;
  }
  ungridded_ = 0;
}

void RenderService::Follow(Entry& e, const WorldBox& box) {
  if (box.stamp == e.box.stamp) return;
  // Moved but turned and sized alike: its answer can be kept while the way it came stays short.
  if (box.shape == e.box.shape) {
    const Vec3 d = box.center - e.box.center;
    e.settled.moved += std::abs(d.x) + std::abs(d.y) + std::abs(d.z);
    e.box.center = box.center;
    e.box.stamp = box.stamp;
  } else {
    e.settled.limit = -1;
    e.box = box;
  }
}

void RenderService::TrackDrift(const Frustum& frustum, Vec3 eye) {
  // The change of a plane's distance to a point c from one view to the next is
  // (n' - n)·(c - eye) + (d' + n'·eye) - (d + n·eye): the first part is at most the largest change of
  // a normal's component times the distance to the eye along the axes.
  if (driftFrom_) {
    double turn = 0, shift = 0, offset = 0;
    for (size_t i = 0; i < frustum.planes.size(); ++i) {
      const Plane &a = driftFrom_->planes[i], &b = frustum.planes[i];
      const double nx = double(b.normal.x) - a.normal.x, ny = double(b.normal.y) - a.normal.y,
                   nz = double(b.normal.z) - a.normal.z, dd = double(b.d) - a.d;
      turn = std::max({turn, std::abs(nx), std::abs(ny), std::abs(nz)});
      shift = std::max(shift, std::abs(dd + nx * driftEye_.x + ny * driftEye_.y + nz * driftEye_.z));
      offset = std::max(offset, std::abs(dd));
    }
    drift_.turn += turn;
    drift_.shift += shift;
    drift_.offset += offset;
    drift_.travel += double(std::abs(eye.x - driftEye_.x)) + std::abs(eye.y - driftEye_.y) + std::abs(eye.z - driftEye_.z);
  }
  driftFrom_ = frustum;
  driftEye_ = eye;
  for (const Plane& pl : frustum.planes) farthestOffset_ = std::max(farthestOffset_, double(std::abs(pl.d)));
}

void RenderService::Settle(Settled& s, float clearance, Vec3 center, Vec3 half, float turnScale) const {
  const Vec3 toEye = center - driftEye_;
  const float size = turnScale * (std::abs(half.x) + std::abs(half.y) + std::abs(half.z));
  s.reach = std::abs(toEye.x) + std::abs(toEye.y) + std::abs(toEye.z) + size;
  // Room for rounding in both tests, far beyond what it can be (it grows with the distance from the
  // origin), and for a cell's margin, which grows with the distances: what is left bounds the drift.
  const double fromOrigin = double(std::abs(center.x)) + std::abs(center.y) + std::abs(center.z) + size;
  s.limit = (double(clearance) - 1e-5 * fromOrigin - 1e-4) / 1.0013;  // NaN stays NaN: never settled
  s.moved = 0;
  s.at = drift_;
}

bool RenderService::StillSettled(const Settled& s) const {
  // How much nearer the answer's plane can have come: every term is at least zero, so an unsettled
  // answer (a limit below zero or NaN) is never kept.
  const double turn = drift_.turn - s.at.turn, travel = drift_.travel - s.at.travel;
  const double bound = turn * (double(s.reach) + travel + s.moved) + (drift_.shift - s.at.shift) + s.moved;
  return bound + 1e-4 * (drift_.offset - s.at.offset) + 1e-5 * (s.moved + farthestOffset_) < s.limit;
}

RenderService::Side RenderService::Classify(const Cell& c, const Frustum& frustum, float* clearance) {
  const Vec3 center = c.center, half = c.half;
  Side side = Side::Inside;
  float inside = std::numeric_limits<float>::infinity();
  for (const Plane& pl : frustum.planes) {
    const float dist = pl.Distance(center);
    const float reach = std::abs(pl.normal.x) * half.x + std::abs(pl.normal.y) * half.y + std::abs(pl.normal.z) * half.z;
    // A margin well beyond rounding, so a settled cell agrees with the test of each of its renderers.
    const float margin = 1e-2f + 1e-4f * (std::abs(dist) + reach + std::abs(pl.d));
    if (dist < -reach - margin) {
      if (clearance) *clearance = -reach - margin - dist;
      return Side::Outside;
    }
    if (dist - reach <= margin) side = Side::Across;
    else if (const float room = dist - reach - margin; room < inside || room != room) inside = room;
  }
  if (clearance) *clearance = inside;
  return side;
}

void RenderService::ClassifyCells(const Frustum& frustum, std::vector<uint32_t>& toVisit) {
  for (uint32_t i = 0; i < cells_.size(); ++i) {
    Cell& c = cells_[i];
    const Side before = c.side;
    // A cell wholly inside or outside stays so while the view's drift is short of its clearance.
    if (before != Side::Across && StillSettled(c.settled)) continue;
    float clearance = -1;
    c.side = Classify(c, frustum, &clearance);
    if (c.side == Side::Across) c.settled.limit = -1;
    else Settle(c.settled, clearance, c.center, c.half, 1.0f);
    if (c.side != before || c.side == Side::Across) toVisit.push_back(i);
  }
}

void RenderService::Evaluate(uint32_t id, const std::optional<Frustum>& frustum, bool fresh) {
  Entry& e = entries_[id];
  if (fresh) {
    MeshRenderer* r = e.renderer.get();
    if (!r) return;
    e.active = r->isActiveAndEnabled();
    if (frustum && e.active) Follow(e, r->worldBounds());
  } else if (e.pass == pass_ || !e.raw) {
    return;
  }
  e.pass = pass_;
  bool now = false;
  if (frustum && e.active) {
    const bool moved = e.box.stamp != e.boxStamp;
    if (moved && e.cell >= 0) {  // its cell's box may no longer hold it
      Unlink(e);
      LinkLoose(id);
    }
    const Side side = e.cell >= 0 ? cells_[size_t(e.cell)].side : Side::Across;
    if (side != Side::Across) {
      e.seen = side == Side::Inside;
      e.settled.limit = -1;
    } else if ((moved || e.view != view_) && !StillSettled(e.settled)) {
      float clearance = -1;
      e.seen = frustum->Intersects(e.box.center, e.box.axes, e.box.halfExtents, clearance);
      // Turned boxes: a normal's change reaches a box's corner by up to root three times its size.
      Settle(e.settled, clearance, e.box.center, e.box.halfExtents, 1.75f);
    }
    e.boxStamp = e.box.stamp;
    e.view = view_;
    now = e.seen;
  }
  if (now != e.visible) {
    e.visible = now;
    e.raw->visible_ = now;
    visibilityChanges_.emplace_back(e.order, id);
  }
}

namespace {

// A rig's box grown by its reach.
bool RigReaches(const Frustum& frustum, const MeshRenderer& r, float rigReach) {
  const WorldBox& box = r.worldBounds();
  const float grow = RenderService::RigGrowth(r, rigReach);
  const Vec3 h = box.halfExtents + Vec3(grow, grow, grow);
  return frustum.Intersects(box.center, box.axes, h);
}

// Renderers in the order they were made, whatever order they registered in.
void InMakingOrder(std::vector<MeshRenderer*>& out, size_t from) {
  auto made = [](const MeshRenderer* a, const MeshRenderer* b) { return a->creationIndex() < b->creationIndex(); };
  if (!std::is_sorted(out.begin() + ptrdiff_t(from), out.end(), made)) std::sort(out.begin() + ptrdiff_t(from), out.end(), made);
}

}  // namespace

float RenderService::RigGrowth(const MeshRenderer& rig, float rigReach) {
  const Vec3 s = rig.transform().lossyScale();
  return rigReach * std::abs(rig.size().y) * std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
}

void RenderService::CollectVisible(float rigReach, std::vector<MeshRenderer*>& out) const {
  const size_t from = out.size();
  for (const Entry& e : entries_) {
    MeshRenderer* r = e.renderer.get();
    if (!r || !r->isActiveAndEnabled()) continue;
    // The same view the visibility of this frame was worked out in.
    if (!lastFrustum_ || r->visible_ || (r->mesh() == MeshKind::Rig && RigReaches(*lastFrustum_, *r, rigReach)))
      out.push_back(r);
  }
  InMakingOrder(out, from);
}

void RenderService::Collect(const Frustum& volume, float rigReach, std::vector<MeshRenderer*>& out) const {
  const size_t from = out.size();
  std::vector<Side> sides(cells_.size());
  for (size_t i = 0; i < cells_.size(); ++i) sides[i] = Classify(cells_[i], volume);
  for (const Entry& e : entries_) {
    MeshRenderer* r = e.renderer.get();
    if (!r || !r->isActiveAndEnabled()) continue;
    const WorldBox& box = r->worldBounds();
    // A rig reaches past its cell's box, and a renderer that moved since it was put in its cell may
    // have left it: those are tested on their own.
    const bool own = e.cell < 0 || box.stamp != e.boxStamp || r->mesh() == MeshKind::Rig;
    const Side side = own ? Side::Across : sides[size_t(e.cell)];
    if (side == Side::Outside) continue;
    if (side == Side::Inside || (r->mesh() == MeshKind::Rig ? RigReaches(volume, *r, rigReach) : Sees(volume, box)))
      out.push_back(r);
  }
  InMakingOrder(out, from);
}

void RenderService::AfterFrame(float /*dt*/) {
  // Those destroyed give their places back first; the others are looked at below.
  ++pass_;
  processing_.clear();
  processing_.swap(changed_);
  for (uint32_t id : processing_) {
    entries_[id].queued = false;
    if (!entries_[id].renderer) Release(id);
  }
  const bool gather = ungridded_ >= std::max(kRegatherAfter, live_ / 4);
  if (gather) Gather();

  Camera* cam = Camera::main(world_);
  std::optional<Frustum> frustum;
  if (cam) frustum = cam->frustum();
  const bool viewChanged = frustum != lastFrustum_;
  const bool cameraCameOrWent = frustum.has_value() != lastFrustum_.has_value();
  if (viewChanged) ++view_;
  if (frustum && viewChanged) TrackDrift(*frustum, cam->transform().position());
  toVisit_.clear();
  if (frustum && (viewChanged || gather)) ClassifyCells(*frustum, toVisit_);
  lastFrustum_ = frustum;

  visibilityChanges_.clear();
  if (gather || cameraCameOrWent) {
    for (uint32_t id = 0; id < entries_.size(); ++id) Evaluate(id, frustum, true);
  } else {
    for (uint32_t id : processing_) Evaluate(id, frustum, true);
    if (viewChanged && frustum) {
      // Backwards: a renderer found to have moved leaves its list by swapping with the last one,
      // which has been looked at already.
      // Those looked at already this pass (most loose ones, which moved) are passed over here.
      auto visit = [&](uint32_t id) {
        const Entry& e = entries_[id];
        if (e.pass != pass_ && e.raw) Evaluate(id, frustum, false);
      };
      for (uint32_t cell : toVisit_) {
        const std::vector<uint32_t>& members = cells_[cell].members;
        for (size_t k = members.size(); k-- > 0;) visit(members[k]);
      }
      for (size_t k = loose_.size(); k-- > 0;) visit(loose_[k]);
    }
  }

  if (backend_) backend_->Draw(world_);

  // In the order the renderers were added, whatever order they were looked at in.
  std::sort(visibilityChanges_.begin(), visibilityChanges_.end());
  std::vector<std::pair<Ref<MeshRenderer>, bool>> changes;
  changes.reserve(visibilityChanges_.size());
  for (const auto& [order, id] : visibilityChanges_) {
    const Entry& e = entries_[id];
    if (e.renderer) changes.emplace_back(e.renderer, e.visible);
  }
  visibilityChanges_.clear();

  // Hooks go to every component of the object, disabled ones too: a trap re-enables itself this way.
  for (auto& [ref, now] : changes) {
    if (!ref) continue;
    std::vector<Ref<Component>> targets;
    for (auto& c : ref->object().components())
      if (!c->destroyed() && c->created()) targets.emplace_back(c.get());
    for (auto& c : targets) {
      if (!c) continue;
      if (now) c->OnVisible();
      else c->OnInvisible();
    }
  }
}

}  // namespace rescue

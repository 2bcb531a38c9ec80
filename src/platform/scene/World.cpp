#include "platform/scene/World.h"

#include "platform/scene/Checksum.h"

#include <algorithm>
#include <atomic>
#include <typeinfo>

#include "platform/core/Log.h"
#include "platform/fields/ComponentRegistry.h"
#include "platform/scene/LooksOnly.h"

namespace rescue {

World::World(const ComponentRegistry& registry, WorldConfig config)
    : config_(std::move(config)), registry_(&registry), random_(config_.seed), routines_(clock_) {}

World::~World() {
  tearingDown_ = true;
  // Index loop: an OnDestroyed hook may still create objects.
  for (size_t i = 0; i < objects_.size(); ++i)
    if (!objects_[i]->destroyed_ && !objects_[i]->transform_.parent()) DestroyNow(*objects_[i]);
  CollectGarbage();
  serviceCache_.clear();
  services_.clear();
}

// ---------------------------------------------------------------- objects

SceneObject& World::Create(std::string name, Transform* parent) {
  auto owned = std::make_unique<SceneObject>(*this, std::move(name));
  SceneObject& o = *owned;
  o.creationIndex_ = nextCreationIndex_++;
  objects_.push_back(std::move(owned));
  if (parent) {
    o.transform_.parent_ = parent;
    parent->children_.push_back(&o.transform_);
    o.activeInHierarchy_ = parent->object().activeInHierarchy_;
    // Made under a dead object (from its OnDestroyed, say): it is dead too and goes with it.
    if (parent->object().destroyed_) {
      DestroyRecursive(o);
      hasDeadObjects_ = true;
    }
  }
  return o;
}

void World::Destroy(SceneObject& object) {
  if (object.destroyed_ || object.destroyPending_) return;
  object.destroyPending_ = true;
  pendingDestroy_.push_back(&object);
}

void World::DestroyNow(SceneObject& object) {
  if (object.destroyed_) return;
  DestroyRecursive(object);
  object.transform_.Detach();
  // The memory stays until the end of the frame (CollectGarbage), so callers mid-frame stay safe.
  hasDeadObjects_ = true;
}

std::vector<Component*> World::ComponentsOf(const SceneObject& object) {
  std::vector<Component*> out;
  out.reserve(object.components_.size());
  for (auto& c : object.components_) out.push_back(c.get());
  return out;
}

void World::DestroyRecursive(SceneObject& object) {
  auto children = object.transform_.children_;
  for (Transform* child : children) DestroyRecursive(child->object());
  routines_.StopOwnedBy(object);
  // Snapshots: an OnDestroyed hook may add or remove components on this very object.
  for (Component* c : ComponentsOf(object)) {
    if (c->destroyed_) continue;
    if (c->created_) c->OnDestroyed();
  }
  routines_.StopOwnedBy(object);  // again: an OnDestroyed hook may have started one
  // Children made by those hooks go too, or they would be left pointing at freed memory.
  auto late = object.transform_.children_;
  for (Transform* child : late)
    if (!child->object().destroyed_) DestroyRecursive(child->object());
  for (Component* c : ComponentsOf(object)) {
    if (c->destroyed_) continue;
    for (auto& s : services_) s->ComponentDestroyed(*c);
    c->destroyed_ = true;
    c->MarkDead();
  }
  object.destroyed_ = true;
  object.MarkDead();
  hasNullComponents_ = true;
  ++componentGeneration_;
  // Children stay linked to the dead parent until the parent's memory goes.
}

void World::KeepAcrossLoads(SceneObject& object) {
  SceneObject* root = &object;
  while (root->transform_.parent_) root = &root->transform_.parent_->object();
  root->keptAcrossLoads_ = true;
}

SceneObject* World::FindObject(std::string_view name) const {
  for (auto& o : objects_)
    if (o && !o->destroyed_ && o->name_ == name) return o.get();
  return nullptr;
}

SceneObject* World::FindWithTag(std::string_view tag) const {
  for (auto& o : objects_)
    if (o && !o->destroyed_ && o->activeInHierarchy_ && o->tag_ == tag) return o.get();
  return nullptr;
}

std::vector<SceneObject*> World::roots() const {
  std::vector<SceneObject*> out;
  for (auto& o : objects_)
    if (o && !o->destroyed_ && !o->transform_.parent_) out.push_back(o.get());
  return out;
}

size_t World::objectCount() const {
  return std::count_if(objects_.begin(), objects_.end(), [](const auto& o) { return o && !o->destroyed_; });
}

// ---------------------------------------------------------------- components

void World::RegisterComponent(Component& c) {
  ++componentGeneration_;
  c.creationIndex_ = nextCreationIndex_++;
  if (c.typeName_.empty()) c.typeName_ = registry_->NameOf(typeid(c));
  components_.push_back(&c);
  if (c.hooks_ & kFrameHook) frameHooks_.push_back(&c);
  if (c.hooks_ & kAfterFrameHook) afterFrameHooks_.push_back(&c);
  if (c.hooks_ & kPhysicsStepHook) physicsStepHooks_.push_back(&c);
  if (c.object_->destroyed_) {
    // Added to a dead object: it goes with the object's memory and never runs.
    c.destroyed_ = true;
    c.MarkDead();
    hasNullComponents_ = true;
    return;
  }
  if (c.object_->activeInHierarchy_) {
    if (batchDepth_ > 0) pendingCreate_.push_back(&c);
    else RunCreate(c);
  }
}

void World::UnregisterComponent(Component& c) {
  ++componentGeneration_;
  routines_.StopOwnedBy(c);
  if (c.created_) c.OnDestroyed();
  routines_.StopOwnedBy(c);  // again: the hook may have started one
  for (auto& s : services_) s->ComponentDestroyed(c);
  c.destroyed_ = true;
  c.MarkDead();
  hasNullComponents_ = true;
  auto& list = c.object_->components_;
  auto it = std::find_if(list.begin(), list.end(), [&](const auto& p) { return p.get() == &c; });
  if (it != list.end()) {
    graveyardComponents_.push_back(std::move(*it));
    list.erase(it);
  }
}

void World::RunCreate(Component& c) {
  if (c.created_ || c.destroyed_) return;
  c.created_ = true;
  c.OnCreate();
  if (!c.destroyed_) pendingFirstFrame_.push_back(&c);
}

void World::EndCreateBatch() {
  if (--batchDepth_ > 0) return;
  batchDepth_ = 0;
  FlushPendingCreates();
}

void World::FlushPendingCreates() {
  while (!pendingCreate_.empty()) {
    std::vector<Component*> batch;
    batch.swap(pendingCreate_);
    // Creation order, whatever order the objects were linked in.
    std::sort(batch.begin(), batch.end(), [](Component* a, Component* b) { return a->creationIndex_ < b->creationIndex_; });
    for (Component* c : batch)
      if (!c->destroyed_ && c->object_->activeInHierarchy_) RunCreate(*c);
  }
}

// ---------------------------------------------------------------- activity

void World::OnActiveChanged(SceneObject& object) {
  Transform* p = object.transform_.parent_;
  RefreshActive(object, p ? p->object().activeInHierarchy_ : true);
  if (batchDepth_ == 0) FlushPendingCreates();
}

void World::OnParentChanged(SceneObject& object, Transform* /*oldParent*/) {
  ++hierarchyGeneration_;
  OnActiveChanged(object);
}

void World::RefreshActive(SceneObject& object, bool parentActive) {
  bool now = parentActive && object.activeSelf_;
  if (now != object.activeInHierarchy_) {
    object.activeInHierarchy_ = now;
    // Snapshots: OnShown and OnHidden may add components or reparent children.
    if (now) {
      for (Component* c : ComponentsOf(object)) {
        if (c->destroyed_) continue;
        if (!c->created_) pendingCreate_.push_back(c);
        else c->OnShown();
      }
    } else {
      routines_.StopOwnedBy(object);
      for (Component* c : ComponentsOf(object))
        if (!c->destroyed_ && c->created_) c->OnHidden();
    }
  }
  auto children = object.transform_.children_;
  for (Transform* child : children)
    if (child->parent_ == &object.transform_) RefreshActive(child->object(), now);
}

// ---------------------------------------------------------------- services

size_t World::NextTypeSlot() {
  static std::atomic<size_t> next{0};
  return next++;
}

void World::InsertService(std::unique_ptr<WorldService> service) {
  serviceCache_.clear();
  auto stage = service->stage();
  auto it = std::upper_bound(services_.begin(), services_.end(), stage,
                             [](ServiceStage s, const std::unique_ptr<WorldService>& e) { return s < e->stage(); });
  services_.insert(it, std::move(service));
}

void World::DestroySceneObjects() {
  for (SceneObject* root : roots())
    if (!root->keptAcrossLoads_) DestroyNow(*root);
}

void World::NotifySceneLoaded() {
  for (auto& s : services_) s->SceneLoaded();
}

// ---------------------------------------------------------------- frame loop

bool InLooksOnlyTree(const SceneObject& object) { return object.GetInParent<LooksOnly>() != nullptr; }

namespace {
inline bool Runs(const Component* c) {
  return c && !c->destroyed() && c->enabled() && c->object().activeInHierarchy();
}
}  // namespace

uint64_t World::Checksum() const {
  rescue::Checksum sum;
  for (const auto& o : objects_) {
    if (!o || o->isDestroyed() || InLooksOnlyTree(*o)) continue;
    sum.Add(o->name());
    sum.Add(o->activeSelf());
    sum.Add(o->transform().position());
    sum.Add(o->transform().rotation());
    sum.Add(o->transform().localScale());
    for (const Component* c : ComponentsOf(*o)) {
      if (c->destroyed() || c->looksOnly()) continue;
      sum.Add(c->enabled());
      c->AddToChecksum(sum);
    }
  }
  sum.Add(random_.Fingerprint());
  sum.Add(clock_.timeScale());
  return sum.value();
}

void World::Tick(float dt) {
  if (dt < 0) dt = 0;
  struct InTick {
    bool& flag;
    explicit InTick(bool& f) : flag(f) { flag = true; }
    ~InTick() { flag = false; }
  } inTick(inTick_);
  clock_.frameCount_++;
  clock_.unscaledDeltaTime_ = dt;
  clock_.deltaTime_ = dt * clock_.timeScale_;
  clock_.time_ += clock_.deltaTime_;
  clock_.unscaledTime_ += dt;

  // 1. input
  if (inputSource_) inputSource_->Poll(input_);
  for (const PointerEvent& e : input_.BeginFrame())
    if (pointerRouter_) pointerRouter_->Route(e);
  // The keyboard's Escape and a controller's B are the platform's back, wherever they come from.
  if (input_.KeyDown(Key::Escape) || input_.ButtonDown(PadButton::B)) app_.RaiseBackFromInput();

  // 2. first frames, in creation order
  if (!pendingFirstFrame_.empty()) {
    std::vector<Component*> waiting;
    waiting.swap(pendingFirstFrame_);
    std::vector<Component*> later;
    for (Component* c : waiting) {
      if (c->destroyed_) continue;
      if (!Runs(c)) { later.push_back(c); continue; }
      c->firstFrameDone_ = true;
      c->OnFirstFrame();
    }
    // Keep creation order: the postponed ones go before what was created meanwhile.
    later.insert(later.end(), pendingFirstFrame_.begin(), pendingFirstFrame_.end());
    pendingFirstFrame_.swap(later);
  }

  // 3. physics
  StepPhysics(clock_.deltaTime_);

  // 4. every frame
  for (auto& s : services_) s->BeforeFrame(clock_.deltaTime_);
  for (size_t i = 0, n = frameHooks_.size(); i < n; ++i) {
    Component* c = frameHooks_[i];
    if (Runs(c) && c->firstFrameDone_) c->OnFrame();
  }

  // 5. routines
  routines_.ResumeDue();

  // 6. after the frame, then the services that present it
  for (size_t i = 0, n = afterFrameHooks_.size(); i < n; ++i) {
    Component* c = afterFrameHooks_[i];
    if (Runs(c) && c->firstFrameDone_) c->OnAfterFrame();
  }
  for (auto& s : services_) s->AfterFrame(clock_.deltaTime_);

  // 7. destruction and scene switch
  std::vector<SceneObject*> doomed;
  doomed.swap(pendingDestroy_);
  for (SceneObject* o : doomed)
    if (!o->destroyed_) DestroyNow(*o);
  CollectGarbage();
  for (auto& s : services_) s->EndOfFrame();
}

void World::StepPhysics(float scaledDt) {
  clock_.physicsAccumulator_ += scaledDt;
  const float step = clock_.physicsStep_;
  int steps = 0;
  while (clock_.physicsAccumulator_ + 1e-7 >= step && steps < 8) {
    clock_.inPhysicsStep_ = true;
    for (size_t i = 0, n = physicsStepHooks_.size(); i < n; ++i) {
      Component* c = physicsStepHooks_[i];
      if (Runs(c) && c->firstFrameDone_) c->OnPhysicsStep();
    }
    for (auto& s : services_) s->PhysicsStep(step);
    clock_.inPhysicsStep_ = false;
    clock_.physicsAccumulator_ -= step;
    ++steps;
  }
  // A long stall drops the steps it could not run rather than piling them up.
  if (clock_.physicsAccumulator_ >= step) clock_.physicsAccumulator_ = 0;
}

void World::CollectGarbage() {
  if (hasNullComponents_) {
    auto dead = [](Component* c) { return c->destroyed_; };
    const size_t before = components_.size();
    // An index that has not looked at the newest components yet keeps its place among the live
    // ones: the components before each position that stay. Scanning everything again from the
    // start would cast every component of the world to the index's type.
    std::vector<uint32_t> liveBefore;
    for (const TypeIndex& index : typeIndex_)
      if (index.valid && index.scanned != before) {
        liveBefore.resize(before + 1);
        uint32_t live = 0;
        for (size_t i = 0; i < before; ++i) {
          liveBefore[i] = live;
          live += components_[i]->destroyed_ ? 0 : 1;
        }
        liveBefore[before] = live;
        break;
      }
    std::erase_if(components_, dead);
    std::erase_if(frameHooks_, dead);
    std::erase_if(afterFrameHooks_, dead);
    std::erase_if(physicsStepHooks_, dead);
    // The indexes hold pointers that are about to be freed: they drop them.
    for (TypeIndex& index : typeIndex_) {
      if (!index.valid) continue;
      std::erase_if(index.items, [](const auto& item) { return item.first->destroyed_; });
      index.scanned = index.scanned == before ? components_.size() : liveBefore[index.scanned];
    }
    std::erase_if(pendingFirstFrame_, [](Component* c) { return c->destroyed_; });
    std::erase_if(pendingCreate_, [](Component* c) { return c->destroyed_; });
    hasNullComponents_ = false;
  }
  if (hasDeadObjects_) {
    // A Destroy asked for during this frame's destruction may name an object freed below.
    std::erase_if(pendingDestroy_, [](SceneObject* o) { return o->destroyed_; });
    // A dead subtree only points at itself, so its objects can go in any order.
    std::erase_if(objects_, [](const std::unique_ptr<SceneObject>& o) { return o->destroyed_; });
    hasDeadObjects_ = false;
  }
  graveyardComponents_.clear();
}

}  // namespace rescue

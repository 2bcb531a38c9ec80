#include "platform/physics/Physics.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <numbers>
#include <unordered_map>

#include "platform/core/SameBits.h"
#include "platform/physics/Collider.h"
#include "platform/physics/LazyDispatcher.h"
#include "platform/physics/LazyDynamicsWorld.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"

namespace rescue {

namespace {

// Kinematic moves above these (metres, degrees per second) are placements.
constexpr float kPlacementSpeed = 30;
constexpr float kPlacementTurn = 1440;
constexpr float kDeg = std::numbers::pi_v<float> / 180.0f;

btVector3 ToBt(Vec3 v) { return {v.x, v.y, v.z}; }
Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
btQuaternion ToBt(Quat q) { return {q.x, q.y, q.z, q.w}; }
Quat FromBt(const btQuaternion& q) { return Quat{q.x(), q.y(), q.z(), q.w()}.Normalized(); }
btTransform Pose(Vec3 p, Quat q) { return btTransform(ToBt(q), ToBt(p)); }

bool Near(float a, float b) { return std::fabs(a - b) <= 1e-5f; }
bool Near(Vec3 a, Vec3 b) { return Near(a.x, b.x) && Near(a.y, b.y) && Near(a.z, b.z); }
bool Near(Quat a, Quat b) { return Near(a.x, b.x) && Near(a.y, b.y) && Near(a.z, b.z) && Near(a.w, b.w); }

bool SameSolid(const ColliderShape& a, const ColliderShape& b) {
  return a.kind == b.kind && a.axis == b.axis && Near(a.halfExtents, b.halfExtents) && Near(a.radius, b.radius) &&
         Near(a.halfSegment, b.halfSegment);
}

// Bullet's shape for a solid, centred on its own origin.
std::unique_ptr<btCollisionShape> MakeShape(const ColliderShape& s) {
  const float tiny = 1e-3f;
  switch (s.kind) {
    case ColliderShape::Kind::Sphere:
      return std::make_unique<btSphereShape>(std::max(s.radius, tiny));
    case ColliderShape::Kind::Capsule: {
      float r = std::max(s.radius, tiny), h = 2 * s.halfSegment;
      if (s.axis == 0) return std::make_unique<btCapsuleShapeX>(r, h);
      if (s.axis == 2) return std::make_unique<btCapsuleShapeZ>(r, h);
      return std::make_unique<btCapsuleShape>(r, h);
    }
    case ColliderShape::Kind::Box:
      break;
  }
  Vec3 h{std::max(s.halfExtents.x, tiny), std::max(s.halfExtents.y, tiny), std::max(s.halfExtents.z, tiny)};
  auto box = std::make_unique<btBoxShape>(ToBt(h));
  // The margin lies inside the extents; keep it small against thin boxes.
  box->setMargin(std::min(0.04f, 0.2f * std::min({h.x, h.y, h.z})));
  return box;
}

// A solid of a body in the body's frame.
struct BodyPart {
  ColliderShape solid;  // centre and rotation relative to the body
};

// Same solids in the same order; their placement may differ.
bool SameSolids(const std::vector<BodyPart>& a, const std::vector<BodyPart>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (!SameSolid(a[i].solid, b[i].solid)) return false;
  return true;
}

bool SamePlace(const BodyPart& a, const BodyPart& b) {
  return Near(a.solid.centre, b.solid.centre) && Near(a.solid.rotation, b.solid.rotation);
}

Vec3 FreeAxes(const RigidBody& rb, bool rotation) {
  using C = RigidBodyConstraints;
  if (rotation)
    return {rb.IsFrozen(C::FreezeRotationX) ? 0.f : 1.f, rb.IsFrozen(C::FreezeRotationY) ? 0.f : 1.f,
            rb.IsFrozen(C::FreezeRotationZ) ? 0.f : 1.f};
  return {rb.IsFrozen(C::FreezePositionX) ? 0.f : 1.f, rb.IsFrozen(C::FreezePositionY) ? 0.f : 1.f,
          rb.IsFrozen(C::FreezePositionZ) ? 0.f : 1.f};
}

}  // namespace

// A collider: its world shape as physics last made it, and for a static solid its own collision
// object.
struct PhysicsColliderSlot {
  Collider* collider = nullptr;
  std::unique_ptr<btCollisionShape> shape;
  std::unique_ptr<btCollisionObject> object;
  ColliderShape built;
  uint64_t placedStamp = 0;  // the shape the object was last placed at
  bool inWorld = false;
  bool live = false;              // this step's

  RigidBody* attached = nullptr;  // this step's, for live colliders
  // The body found above it, good while no parent changes and no body comes or goes.
  bool bodyKnown = false;
  uint64_t bodyHierarchy = 0, bodySet = 0;
  RigidBody* body = nullptr;
  // The world shape, kept while the transform's version and the collider's own inputs hold. Its
  // stamp is new whenever the shape comes out different, so a stamp stands for one shape.
  bool shapeKnown = false;
  uint64_t shapeVersion = 0;
  Collider::ShapeInputs shapeInputs;
  ColliderShape worldShape;
  uint64_t stamp = 0;
  // The world box of the shape, for the trigger pass.
  uint64_t boundsStamp = 0;
  Bounds bounds;
};

namespace {

struct LiveCollider {
  Collider* collider;
  const PhysicsColliderSlot* slot;
  Bounds bounds;
  RigidBody* body;
};

// The exact test of a pair from the last step: the same two shapes, passed in the same order,
// give the same answer, and a standing crowd asks it again every step.
struct TestedPair {
  std::pair<uint64_t, uint64_t> key;
  uint64_t first;             // creation index of the shape tested first
  uint64_t stampA, stampB;    // the shapes tested, first and second
  bool overlaps;
};

}  // namespace

// A rigid body: one Bullet body whose compound shape holds the solid colliders attached to it.
struct PhysicsBodySlot {
  RigidBody* body = nullptr;
  std::unique_ptr<btCompoundShape> compound;
  std::vector<std::unique_ptr<btCollisionShape>> children;
  std::unique_ptr<btRigidBody> rigid;
  std::vector<BodyPart> built;
  bool builtKinematic = false;
  float builtMass = 0;
  bool inWorld = false;

  // This step.
  std::vector<Collider*> solids;
  bool kinematic = false;
  Vec3 prePosition;
  Quat preRotation;
  Vec3 linearFactor, angularFactor;
  // The solids in the body's frame as last worked out, from this pose of the body and these shapes
  // (collider and stamp); the body was made to match them then.
  bool partsKnown = false;
  Vec3 partsPosition;
  Quat partsRotation;
  std::vector<std::pair<const Collider*, uint64_t>> partsFrom;
  std::vector<BodyPart> parts;
  // The constraints the rigid body's factors were last set from.
  const btRigidBody* factorsOf = nullptr;
  RigidBodyConstraints factorsFrom = RigidBodyConstraints::None;
  // The pose last written to the transform, and the velocities last read back.
  bool wrote = false;
  Vec3 writtenPosition;
  Quat writtenRotation;
  Vec3 readVelocity, readAngularVelocity;
  // The pose last handed to Bullet for a kinematic body: the same pose again moves nothing.
  bool placed = false;
  Vec3 placedPosition;
  Quat placedRotation;
};

struct Physics::Impl {
  btDefaultCollisionConfiguration config;
  LazyDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  LazyDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<PhysicsColliderSlot>> colliderSlots;
  std::vector<std::unique_ptr<PhysicsBodySlot>> bodySlots;
  // Each body's object, the first body of an object winning; made again only when bodies come or go.
  std::unordered_map<const SceneObject*, RigidBody*> bodyOf;
  bool bodyOfStale = true;
  uint64_t bodyOfVersion = 0;  // grows with every remake
  // Pairs of colliders (creation indices, lower first) touching after the last step.
  std::vector<std::pair<uint64_t, uint64_t>> touching;
  // The trigger pass's own lists, kept between steps so a step allocates nothing.
  std::vector<LiveCollider> live;
  std::vector<const LiveCollider*> order;
  // Last step's sort: which colliders were live, their order (indices into live), and which
  // neighbours in it compared equal.
  std::vector<const Collider*> lastLive;
  std::vector<uint32_t> lastOrder;
  std::vector<bool> lastTie;
  std::vector<std::pair<uint64_t, uint64_t>> now;
  std::vector<TestedPair> tested, testedNow;  // sorted by key
  uint64_t stamps = 0;
  bool anyTrigger = false;  // this step's: some live collider is a trigger

  // The collider's world shape, made again only when its transform or its inputs changed.
  const PhysicsColliderSlot& ShapeOf(Collider& c) {
    PhysicsColliderSlot& s = *c.physicsSlot_;
    const uint64_t version = c.transform().version();
    const Collider::ShapeInputs inputs = c.shapeInputs();
    if (!s.shapeKnown || s.shapeVersion != version || !SameBits(s.shapeInputs, inputs)) {
      const ColliderShape now = c.worldShape();
      if (!s.shapeKnown || !SameBits(now, s.worldShape)) {
        s.worldShape = now;
        s.stamp = ++stamps;
      }
      s.shapeKnown = true;
      s.shapeVersion = version;
      s.shapeInputs = inputs;
    }
    return s;
  }

  void Remove(PhysicsColliderSlot& s) {
    if (s.inWorld) world.removeCollisionObject(s.object.get());
    s.inWorld = false;
  }
  void Remove(PhysicsBodySlot& s) {
    if (s.inWorld) world.removeRigidBody(s.rigid.get());
    s.inWorld = false;
  }
};

Physics::Physics(World& world) : world_(world), impl_(std::make_unique<Impl>()) {
  impl_->world.setGravity(btVector3(0, 0, 0));  // each body gets its own, per useGravity
}

Physics::~Physics() {
  for (auto& s : impl_->colliderSlots) {
    impl_->Remove(*s);
    if (s->collider) s->collider->physicsSlot_ = nullptr;
  }
  for (auto& s : impl_->bodySlots) {
    impl_->Remove(*s);
    if (s->body) s->body->physicsSlot_ = nullptr;
  }
}

void Physics::SetKeepUnchanged(bool on) {
  impl_->world.SetLazy(on);
  impl_->dispatcher.SetLazy(on);
}

Physics::Kept Physics::keptLastStep() const {
  const LazyDynamicsWorld::Kept& k = impl_->world.keptLastStep();
  return {k.boxes, k.velocities, impl_->dispatcher.keptLastStep()};
}

// ---------------------------------------------------------------- membership

void Physics::Register(Collider& collider) {
  if (collider.physicsSlot_ || collider.destroyed()) return;
  auto slot = std::make_unique<PhysicsColliderSlot>();
  slot->collider = &collider;
  collider.physicsSlot_ = slot.get();
  impl_->colliderSlots.push_back(std::move(slot));
  auto at = std::upper_bound(colliders_.begin(), colliders_.end(), &collider,
                             [](Collider* a, Collider* b) { return a->creationIndex() < b->creationIndex(); });
  colliders_.insert(at, &collider);
}

void Physics::Register(RigidBody& body) {
  if (body.physicsSlot_ || body.destroyed()) return;
  auto slot = std::make_unique<PhysicsBodySlot>();
  slot->body = &body;
  body.physicsSlot_ = slot.get();
  impl_->bodySlots.push_back(std::move(slot));
  auto at = std::upper_bound(bodies_.begin(), bodies_.end(), &body,
                             [](RigidBody* a, RigidBody* b) { return a->creationIndex() < b->creationIndex(); });
  bodies_.insert(at, &body);
  impl_->bodyOfStale = true;
}

void Physics::ComponentDestroyed(Component& component) {
  if (auto* c = dynamic_cast<Collider*>(&component)) {
    std::erase(colliders_, c);
    if (PhysicsColliderSlot* s = c->physicsSlot_) {
      impl_->Remove(*s);
      std::erase_if(impl_->colliderSlots, [s](const auto& p) { return p.get() == s; });
      c->physicsSlot_ = nullptr;
    }
    EndContacts(*c);
  } else if (auto* rb = dynamic_cast<RigidBody*>(&component)) {
    std::erase(bodies_, rb);
    impl_->bodyOfStale = true;
    if (PhysicsBodySlot* s = rb->physicsSlot_) {
      impl_->Remove(*s);
      std::erase_if(impl_->bodySlots, [s](const auto& p) { return p.get() == s; });
      rb->physicsSlot_ = nullptr;
    }
  }
}

void Physics::EndContacts(Collider& collider) {
  uint64_t i = collider.creationIndex();
  std::erase_if(impl_->touching, [i](const auto& p) { return p.first == i || p.second == i; });
}

// ---------------------------------------------------------------- stepping

void Physics::PhysicsStep(float step) {
  SyncIn(step);
  impl_->dispatcher.BeginStep();
  impl_->world.stepSimulation(step, 0, step);
  WriteBack();
  FindTriggerContacts();
}

void Physics::SyncIn(float step) {
  Impl& im = *impl_;
  for (RigidBody* rb : bodies_) rb->physicsSlot_->solids.clear();
  // The nearest body on the collider's object or above it, without a type test per component.
  if (im.bodyOfStale) {
    im.bodyOf.clear();
    for (RigidBody* rb : bodies_) im.bodyOf.emplace(&rb->object(), rb);
    im.bodyOfStale = false;
    ++im.bodyOfVersion;
  }
  const uint64_t hierarchy = world_.hierarchyGeneration();
  auto attachedBody = [&im, hierarchy](Collider& c, PhysicsColliderSlot& slot) -> RigidBody* {
    if (slot.bodyKnown && slot.bodyHierarchy == hierarchy && slot.bodySet == im.bodyOfVersion) return slot.body;
    RigidBody* found = nullptr;
    if (!im.bodyOf.empty())
      for (const Transform* t = &c.transform(); t && !found; t = t->parent()) {
        auto it = im.bodyOf.find(&t->object());
        if (it != im.bodyOf.end()) found = it->second;
      }
    slot.bodyKnown = true;
    slot.bodyHierarchy = hierarchy;
    slot.bodySet = im.bodyOfVersion;
    slot.body = found;
    return found;
  };

  // Colliders: attach solids to their bodies; static solids get their own object.
  im.anyTrigger = false;
  for (Collider* c : colliders_) {
    PhysicsColliderSlot& slot = *c->physicsSlot_;
    bool live = c->isLive();
    slot.live = live;
    im.anyTrigger = im.anyTrigger || (live && c->isTrigger);
    bool solid = live && !c->isTrigger;
    slot.attached = live ? attachedBody(*c, slot) : nullptr;
    RigidBody* rb = solid ? slot.attached : nullptr;
    if (rb && rb->physicsSlot_) {
      rb->physicsSlot_->solids.push_back(c);
      im.Remove(slot);
      continue;
    }
    if (!solid) {
      im.Remove(slot);
      continue;
    }
    im.ShapeOf(*c);
    const ColliderShape& s = slot.worldShape;
    // Placed at this very shape already: nothing to do.
    if (!slot.object || slot.placedStamp != slot.stamp) {
      if (!slot.object || !SameSolid(slot.built, s)) {
        im.Remove(slot);
        slot.object.reset();
        slot.shape = MakeShape(s);
        slot.object = std::make_unique<btCollisionObject>();
        slot.object->setCollisionShape(slot.shape.get());
        slot.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
        slot.object->setUserPointer(c);
        slot.built = s;
      }
      slot.object->setWorldTransform(Pose(s.centre, s.rotation));
      slot.placedStamp = slot.stamp;
    }
    if (!slot.inWorld) {
      im.world.addCollisionObject(slot.object.get(), btBroadphaseProxy::StaticFilter,
                                  btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter);
      slot.inWorld = true;
    }
  }

  // Bodies: rebuild when their solids or mode changed, then take the pose from the transform.
  // A turn of less than 0.9 of the placement limit, with room to spare for rounding (2 means none).
  const float turnLimit = kPlacementTurn * step;
  const float clearlyUnderTurn = turnLimit > 0 && turnLimit < 180 ? std::cos(0.45f * turnLimit * kDeg) : 2.0f;
  // Whether an object's pose is owned elsewhere, asked once per object: the bodies of one object
  // sit together in the list, and asking per body would cost bodies x components on a crowded one.
  const SceneObject* askedFor = nullptr;
  bool ownedElsewhere = false;
  for (RigidBody* rb : bodies_) {
    PhysicsBodySlot& slot = *rb->physicsSlot_;
    // A body with no solid collider still moves (its triggers ride along); it just touches nothing.
    if (!rb->object().activeInHierarchy()) {
      im.Remove(slot);
      slot.wrote = false;
      continue;
    }
    Transform& t = rb->transform();
    Vec3 p = t.position();
    Quat q = t.rotation();
    // The solids in the body's frame: the same pose and the same shapes give the same parts.
    bool sameParts = slot.partsKnown && SameBits(p, slot.partsPosition) && SameBits(q, slot.partsRotation) &&
                     slot.partsFrom.size() == slot.solids.size();
    for (size_t i = 0; i < slot.solids.size(); ++i) {
      const PhysicsColliderSlot& cs = im.ShapeOf(*slot.solids[i]);
      sameParts = sameParts && slot.partsFrom[i].first == slot.solids[i] && slot.partsFrom[i].second == cs.stamp;
    }
    if (!sameParts) {
      Quat qi = q.Inverse();
      slot.parts.clear();
      slot.partsFrom.clear();
      for (Collider* c : slot.solids) {
        const PhysicsColliderSlot& cs = *c->physicsSlot_;
        ColliderShape s = cs.worldShape;
        s.centre = qi * (s.centre - p);
        s.rotation = (qi * s.rotation).Normalized();
        slot.parts.push_back({s});
        slot.partsFrom.emplace_back(c, cs.stamp);
      }
      slot.partsPosition = p;
      slot.partsRotation = q;
      slot.partsKnown = true;
    }
    const std::vector<BodyPart>& parts = slot.parts;
    if (poseOwner_ && &rb->object() != askedFor) {
      askedFor = &rb->object();
      ownedElsewhere = poseOwner_(rb->object());
    }
    bool kinematic = rb->isKinematic || (poseOwner_ && ownedElsewhere);
    float mass = std::max(rb->mass, 1e-4f);
    // The body was made to match these very parts, in this mode and with this mass: matching them
    // again would change nothing.
    const bool bodyHolds = sameParts && slot.rigid && kinematic == slot.builtKinematic && mass == slot.builtMass;
    if (!bodyHolds && slot.rigid && SameSolids(parts, slot.built)) {
      // A collider on a child moved against the body: move its part, keep the body.
      for (size_t i = 0; i < parts.size(); ++i)
        if (!SamePlace(parts[i], slot.built[i])) {
          slot.compound->updateChildTransform(static_cast<int>(i), Pose(parts[i].solid.centre, parts[i].solid.rotation));
          slot.built[i] = parts[i];
        }
    }
    if (!bodyHolds &&
        (!slot.rigid || kinematic != slot.builtKinematic || mass != slot.builtMass || !SameSolids(parts, slot.built))) {
      im.Remove(slot);
      slot.rigid.reset();
      slot.compound = std::make_unique<btCompoundShape>();
      slot.children.clear();
      for (const BodyPart& part : parts) {
        slot.children.push_back(MakeShape(part.solid));
        slot.compound->addChildShape(Pose(part.solid.centre, part.solid.rotation), slot.children.back().get());
      }
      btVector3 inertia(0, 0, 0);
      if (!kinematic) slot.compound->calculateLocalInertia(mass, inertia);
      btRigidBody::btRigidBodyConstructionInfo info(kinematic ? 0 : mass, nullptr, slot.compound.get(), inertia);
      info.m_startWorldTransform = Pose(p, q);
      slot.rigid = std::make_unique<btRigidBody>(info);
      slot.rigid->setFlags(slot.rigid->getFlags() | BT_DISABLE_WORLD_GRAVITY);
      if (kinematic) {
        slot.rigid->setCollisionFlags(slot.rigid->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
        slot.rigid->setActivationState(DISABLE_DEACTIVATION);
      }
      slot.rigid->setUserPointer(rb);
      slot.factorsOf = nullptr;  // a new body may sit where the old one did
      slot.built = parts;
      slot.builtKinematic = kinematic;
      slot.builtMass = mass;
      slot.wrote = false;
      slot.placed = true;
      slot.placedPosition = p;
      slot.placedRotation = q;
    }
    slot.kinematic = kinematic;
    slot.prePosition = p;
    slot.preRotation = q;
    btRigidBody& body = *slot.rigid;
    if (slot.factorsOf != &body || rb->constraints != slot.factorsFrom) {
      slot.linearFactor = FreeAxes(*rb, false);
      slot.angularFactor = FreeAxes(*rb, true);
      body.setLinearFactor(ToBt(slot.linearFactor));
      body.setAngularFactor(ToBt(slot.angularFactor));
      slot.factorsOf = &body;
      slot.factorsFrom = rb->constraints;
    }
    const Vec3 linear = slot.linearFactor, angular = slot.angularFactor;
    if (kinematic) {
      // Bullet derives the kinematic velocity from this pose change, so the body pushes. A jump
      // faster than anything walks or turns is a placement, not motion: it pushes nothing.
      if (!slot.placed || step <= 0 || !SameBits(p, slot.placedPosition) || !SameBits(q, slot.placedRotation)) {
        const btTransform& was = body.getWorldTransform();
        float moved = Distance(FromBt(was.getOrigin()), p);
        bool placed = moved > kPlacementSpeed * step;
        if (!placed) {
          // The exact angle only near the limit: far below it the quaternions' dot product tells.
          Quat from = FromBt(was.getRotation());
          float dot = std::fabs(from.x * q.x + from.y * q.y + from.z * q.z + from.w * q.w);
          placed = !(dot > clearlyUnderTurn) && Quat::Angle(from, q) > kPlacementTurn * step;
        }
        body.setWorldTransform(Pose(p, q));
        if (placed) body.setInterpolationWorldTransform(Pose(p, q));
        slot.placed = true;
        slot.placedPosition = p;
        slot.placedRotation = q;
      }
    } else {
      slot.placed = false;
      if (!slot.wrote || p != slot.writtenPosition || q != slot.writtenRotation) {
        body.setWorldTransform(Pose(p, q));
        body.setInterpolationWorldTransform(Pose(p, q));
        body.activate(true);
      }
      Vec3 v = Scale(rb->velocity, linear), w = Scale(rb->angularVelocity, angular);
      if (v != slot.readVelocity || w != slot.readAngularVelocity) body.activate(true);
      body.setLinearVelocity(ToBt(v));
      body.setAngularVelocity(ToBt(w));
      body.setGravity(ToBt(rb->useGravity ? gravity_ : Vec3{}));
      body.setDamping(std::clamp(rb->linearDamping, 0.0f, 1.0f), std::clamp(rb->angularDamping, 0.0f, 1.0f));
    }
    if (!slot.inWorld) {
      // Back from hiding: no made-up motion since it was last seen.
      body.setInterpolationWorldTransform(Pose(p, q));
      if (kinematic) {
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
      }
      im.world.addRigidBody(slot.rigid.get());
      slot.inWorld = true;
    }
  }
}

void Physics::WriteBack() {
  using C = RigidBodyConstraints;
  for (RigidBody* rb : bodies_) {
    PhysicsBodySlot& slot = *rb->physicsSlot_;
    if (!slot.inWorld) continue;
    if (slot.kinematic) {
      rb->velocity = {};
      rb->angularVelocity = {};
      continue;
    }
    btRigidBody& body = *slot.rigid;
    Vec3 p = FromBt(body.getWorldTransform().getOrigin());
    Quat q = FromBt(body.getWorldTransform().getRotation());
    // Nothing but the step ran since the factors were set: they still hold.
    const Vec3 linear = slot.linearFactor, angular = slot.angularFactor;
    bool clamped = false;
    for (int i = 0; i < 3; ++i)
      if (linear[i] == 0 && p[i] != slot.prePosition[i]) {
        p[i] = slot.prePosition[i];
        clamped = true;
      }
    if (rb->IsFrozen(C::RotationLock) && q != slot.preRotation) {
      q = slot.preRotation;
      clamped = true;
    }
    if (clamped) {
      body.setWorldTransform(Pose(p, q));
      body.setInterpolationWorldTransform(Pose(p, q));
    }
    Transform& t = rb->transform();
    if (p != slot.prePosition) t.SetPosition(p);
    if (q != slot.preRotation) t.SetRotation(q);
    slot.wrote = true;
    slot.writtenPosition = t.position();
    slot.writtenRotation = t.rotation();
    rb->velocity = Scale(FromBt(body.getLinearVelocity()), linear);
    rb->angularVelocity = Scale(FromBt(body.getAngularVelocity()), angular);
    slot.readVelocity = rb->velocity;
    slot.readAngularVelocity = rb->angularVelocity;
  }
}

// ---------------------------------------------------------------- trigger contacts

namespace {

// A contact found in a step reaches both sides even when the first side's answer hides or switches
// off its own collider; a destroyed side, or a side that is hidden by then, hears nothing.
void Deliver(const Ref<Collider>& self, const Ref<Collider>& other) {
  if (!self || !other || !self->object().activeInHierarchy()) return;
  std::vector<Ref<Component>> receivers;
  for (auto& c : self->object().components())
    if (!c->destroyed()) receivers.emplace_back(c.get());
  for (auto& r : receivers) {
    if (!other || !self || !self->object().activeInHierarchy()) return;
    if (r) r->OnTriggerContact(*other);
  }
}

}  // namespace

void Physics::FindTriggerContacts() {
  Impl& im = *impl_;
  // Nothing but the step ran since SyncIn: who is live is as it found.
  const bool anyTrigger = im.anyTrigger;
  std::vector<LiveCollider>& live = im.live;
  live.clear();
  if (anyTrigger)
    for (Collider* c : colliders_) {
      PhysicsColliderSlot& slot = *c->physicsSlot_;
      if (!slot.live) continue;
      // Only bodies physics moved have moved since the step began; the shape notices.
      im.ShapeOf(*c);
      if (slot.boundsStamp != slot.stamp) {
        slot.bounds = slot.worldShape.WorldBounds();
        slot.boundsStamp = slot.stamp;
      }
      live.push_back({c, &slot, slot.bounds, slot.attached});
    }
  std::vector<std::pair<uint64_t, uint64_t>>& now = im.now;
  now.clear();
  im.testedNow.clear();
  struct Entered {
    std::pair<uint64_t, uint64_t> key;
    Ref<Collider> first, second;  // the trigger first
  };
  std::vector<Entered> entered;
  if (anyTrigger) {
    // Sweep along x over the boxes, then the exact test.
    std::vector<const LiveCollider*>& order = im.order;
    order.clear();
    // The sort's result is set by how the boxes compare: with the same colliders in the same
    // places, last step's order still rising through the boxes, and equal boxes where they were
    // equal and nowhere else, every comparison comes out as it did and so does the sort.
    bool sameOrder = im.lastLive.size() == live.size();
    for (size_t i = 0; sameOrder && i < live.size(); ++i) sameOrder = im.lastLive[i] == live[i].collider;
    for (size_t i = 1; sameOrder && i < live.size(); ++i) {
      const float x0 = live[im.lastOrder[i - 1]].bounds.min.x, x1 = live[im.lastOrder[i]].bounds.min.x;
      sameOrder = (x0 < x1 && !im.lastTie[i]) || (x0 == x1 && im.lastTie[i]);
    }
    if (sameOrder) {
      for (uint32_t i : im.lastOrder) order.push_back(&live[i]);
    } else {
      for (auto& l : live) order.push_back(&l);
      std::sort(order.begin(), order.end(),
                [](const LiveCollider* a, const LiveCollider* b) { return a->bounds.min.x < b->bounds.min.x; });
      im.lastLive.clear();
      for (const LiveCollider& l : live) im.lastLive.push_back(l.collider);
      im.lastOrder.clear();
      im.lastTie.assign(order.size(), false);
      for (size_t i = 0; i < order.size(); ++i) {
        im.lastOrder.push_back(static_cast<uint32_t>(order[i] - live.data()));
        // Neither below the other: equal (or not a number, which never compares the same again).
        if (i > 0) im.lastTie[i] = !(order[i - 1]->bounds.min.x < order[i]->bounds.min.x);
      }
    }
    auto byKey = [](const TestedPair& t, const std::pair<uint64_t, uint64_t>& k) { return t.key < k; };
    auto overlaps = [&im, &byKey](const LiveCollider& a, const LiveCollider& b, std::pair<uint64_t, uint64_t> key) {
      const uint64_t first = a.collider->creationIndex();
      auto it = std::lower_bound(im.tested.begin(), im.tested.end(), key, byKey);
      bool result;
      if (it != im.tested.end() && it->key == key && it->first == first && it->stampA == a.slot->stamp &&
          it->stampB == b.slot->stamp)
        result = it->overlaps;
      else
        result = a.slot->worldShape.Overlaps(b.slot->worldShape);
      im.testedNow.push_back({key, first, a.slot->stamp, b.slot->stamp, result});
      return result;
    };
    const float slack = 1e-4f;
    for (size_t i = 0; i < order.size(); ++i) {
      const LiveCollider& a = *order[i];
      for (size_t j = i + 1; j < order.size() && order[j]->bounds.min.x <= a.bounds.max.x + slack; ++j) {
        const LiveCollider& b = *order[j];
        if (!a.collider->isTrigger && !b.collider->isTrigger) continue;
        if (!a.body && !b.body) continue;
        if (&a.collider->object() == &b.collider->object() || (a.body && a.body == b.body)) continue;
        if (!a.bounds.Intersects(b.bounds, slack)) continue;
        uint64_t ia = a.collider->creationIndex(), ib = b.collider->creationIndex();
        std::pair<uint64_t, uint64_t> key{std::min(ia, ib), std::max(ia, ib)};
        if (!overlaps(a, b, key)) continue;
        now.push_back(key);
        if (!std::binary_search(im.touching.begin(), im.touching.end(), key)) {
          const LiveCollider* lo = ia < ib ? &a : &b;
          const LiveCollider* hi = ia < ib ? &b : &a;
          if (!lo->collider->isTrigger) std::swap(lo, hi);
          entered.push_back({key, Ref<Collider>(lo->collider), Ref<Collider>(hi->collider)});
        }
      }
    }
    std::sort(now.begin(), now.end());
    std::sort(im.testedNow.begin(), im.testedNow.end(),
              [](const TestedPair& x, const TestedPair& y) { return x.key < y.key; });
  }
  std::swap(im.touching, now);
  std::swap(im.tested, im.testedNow);
  std::sort(entered.begin(), entered.end(), [](const Entered& a, const Entered& b) { return a.key < b.key; });
  for (const Entered& e : entered) {
    Deliver(e.first, e.second);
    Deliver(e.second, e.first);
  }
}

// ---------------------------------------------------------------- queries

std::vector<Collider*> Physics::OverlapSphere(Vec3 centre, float radius) const {
  return OverlapSphere(centre, radius, 0xffffffffu);
}

std::vector<Collider*> Physics::OverlapSphere(Vec3 centre, float radius, uint32_t layerMask) const {
  std::vector<Collider*> out;
  radius = std::max(radius, 0.0f);
  Vec3 r{radius, radius, radius};
  Bounds query{centre - r, centre + r};
  for (Collider* c : colliders_) {
    if (!c->isLive()) continue;
    int layer = c->object().layer();
    if (layer < 0 || layer > 31 || !((layerMask >> layer) & 1u)) continue;
    ColliderShape s = c->worldShape();
    if (!s.WorldBounds().Intersects(query, 1e-4f)) continue;
    if (s.TouchesSphere(centre, radius)) out.push_back(c);
  }
  return out;
}

}  // namespace rescue

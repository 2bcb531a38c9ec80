#include "platform/physics/LazyDynamicsWorld.h"

#include "platform/core/SameBits.h"

namespace rescue {

namespace {

int ShapeRevision(const btCollisionShape& shape) {
  return shape.isCompound() ? static_cast<const btCompoundShape&>(shape).getUpdateRevision() : 0;
}

// A compound's children can be moved in place, which its revision does not count.
bool SameChildren(const std::vector<btTransform>& kept, const btCollisionShape& shape) {
  if (!shape.isCompound()) return kept.empty();
  const auto& compound = static_cast<const btCompoundShape&>(shape);
  if (static_cast<int>(kept.size()) != compound.getNumChildShapes()) return false;
  for (size_t i = 0; i < kept.size(); ++i)
    if (!SameBits(kept[i], compound.getChildTransform(static_cast<int>(i)))) return false;
  return true;
}

void KeepChildren(std::vector<btTransform>& kept, const btCollisionShape& shape) {
  kept.clear();
  if (!shape.isCompound()) return;
  const auto& compound = static_cast<const btCompoundShape&>(shape);
  for (int i = 0; i < compound.getNumChildShapes(); ++i) kept.push_back(compound.getChildTransform(i));
}

}  // namespace

LazyDynamicsWorld::LazyDynamicsWorld(btDispatcher* dispatcher, btDbvtBroadphase* broadphase,
                                     btConstraintSolver* solver, btCollisionConfiguration* config)
    : btDiscreteDynamicsWorld(dispatcher, broadphase, solver, config), dbvt_(*broadphase) {}

// An object that comes or goes may reuse the address of one that went: nothing remembered holds.
void LazyDynamicsWorld::Forget() {
  boxes_.clear();
  still_.clear();
}

void LazyDynamicsWorld::addCollisionObject(btCollisionObject* object, int group, int mask) {
  Forget();
  btDiscreteDynamicsWorld::addCollisionObject(object, group, mask);
}

void LazyDynamicsWorld::removeCollisionObject(btCollisionObject* object) {
  Forget();
  btDiscreteDynamicsWorld::removeCollisionObject(object);
}

void LazyDynamicsWorld::addRigidBody(btRigidBody* body) {
  Forget();
  btDiscreteDynamicsWorld::addRigidBody(body);
}

void LazyDynamicsWorld::addRigidBody(btRigidBody* body, int group, int mask) {
  Forget();
  btDiscreteDynamicsWorld::addRigidBody(body, group, mask);
}

void LazyDynamicsWorld::removeRigidBody(btRigidBody* body) {
  Forget();
  btDiscreteDynamicsWorld::removeRigidBody(body);
}

// ---------------------------------------------------------------- broadphase boxes

// Shapes are never changed in place (a changed solid gets a new shape and object), except a
// compound's children: its revision counts those that come and go, and their poses are compared.
bool LazyDynamicsWorld::SameBox(const BoxSource& s, const btCollisionObject& o) const {
  const btBroadphaseProxy* proxy = o.getBroadphaseHandle();
  const btCollisionShape* shape = o.getCollisionShape();
  return s.object == &o && s.proxy == proxy && proxy && s.shape == shape && s.flags == o.getCollisionFlags() &&
         s.shapeRevision == ShapeRevision(*shape) && s.threshold == gContactBreakingThreshold &&
         SameBits(s.pose, o.getWorldTransform()) && SameBits(s.min, proxy->m_aabbMin) &&
         SameBits(s.max, proxy->m_aabbMax) && SameChildren(s.children, *shape);
}

void LazyDynamicsWorld::Remember(BoxSource& s, const btCollisionObject& o) const {
  s.object = &o;
  s.proxy = o.getBroadphaseHandle();
  s.shape = o.getCollisionShape();
  s.shapeRevision = ShapeRevision(*s.shape);
  KeepChildren(s.children, *s.shape);
  s.threshold = gContactBreakingThreshold;
  s.flags = o.getCollisionFlags();
  s.pose = o.getWorldTransform();
  if (s.proxy) {
    s.min = s.proxy->m_aabbMin;
    s.max = s.proxy->m_aabbMax;
  }
}

bool LazyDynamicsWorld::MarkSeen(btBroadphaseProxy* handle) {
  auto& p = *static_cast<btDbvtProxy*>(handle);
  // Out of the dynamic set, or a box its leaf does not hold: the full update.
  if (p.stage == btDbvtBroadphase::STAGECOUNT || !p.leaf) return false;
  const btDbvtVolume box = btDbvtVolume::FromMM(p.m_aabbMin, p.m_aabbMax);
  if (!p.leaf->volume.Contain(box)) return false;
  // The leaf stays as it is and no pair is looked for; the proxy moves to the front of this
  // stage's list, as a real update leaves it, so it is not taken for resting.
  ++dbvt_.m_updates_call;
  if (p.links[0]) p.links[0]->links[1] = p.links[1];
  else dbvt_.m_stageRoots[p.stage] = p.links[1];
  if (p.links[1]) p.links[1]->links[0] = p.links[0];
  p.stage = dbvt_.m_stageCurrent;
  p.links[0] = nullptr;
  p.links[1] = dbvt_.m_stageRoots[p.stage];
  if (p.links[1]) p.links[1]->links[0] = &p;
  dbvt_.m_stageRoots[p.stage] = &p;
  return true;
}

void LazyDynamicsWorld::updateAabbs() {
  kept_.boxes = 0;
  if (!lazy_) {
    btDiscreteDynamicsWorld::updateAabbs();
    return;
  }
  boxes_.resize(static_cast<size_t>(m_collisionObjects.size()));
  for (int i = 0; i < m_collisionObjects.size(); ++i) {
    btCollisionObject* o = m_collisionObjects[i];
    if (!m_forceUpdateAllAabbs && !o->isActive()) continue;
    BoxSource& source = boxes_[static_cast<size_t>(i)];
    // Dynamic bodies' boxes also follow their predicted pose, and they seldom stand still: always
    // made afresh.
    const bool still = o->isStaticOrKinematicObject();
    if (still && SameBox(source, *o) && MarkSeen(o->getBroadphaseHandle())) {
      ++kept_.boxes;
      continue;
    }
    updateSingleAabb(o);
    if (still) Remember(source, *o);
    else source.object = nullptr;
  }
}

// ---------------------------------------------------------------- kinematic velocities

void LazyDynamicsWorld::saveKinematicState(btScalar timeStep) {
  kept_.velocities = 0;
  if (!lazy_) {
    btDiscreteDynamicsWorld::saveKinematicState(timeStep);
    return;
  }
  still_.resize(static_cast<size_t>(m_collisionObjects.size()));
  for (int i = 0; i < m_collisionObjects.size(); ++i) {
    btRigidBody* body = btRigidBody::upcast(m_collisionObjects[i]);
    if (!body || body->getActivationState() == ISLAND_SLEEPING || !body->isKinematicObject()) continue;
    StillBody& s = still_[static_cast<size_t>(i)];
    const btTransform& pose = body->getWorldTransform();
    // Standing where it stood: the same pose twice gives the same velocities, already in place,
    // and the pose it would copy is already the one it holds.
    if (s.body == body && !body->getMotionState() && s.step == timeStep && SameBits(s.pose, pose) &&
        SameBits(pose, body->getInterpolationWorldTransform()) && SameBits(s.linear, body->getLinearVelocity()) &&
        SameBits(s.angular, body->getAngularVelocity()) &&
        SameBits(s.linear, body->getInterpolationLinearVelocity()) &&
        SameBits(s.angular, body->getInterpolationAngularVelocity())) {
      ++kept_.velocities;
      continue;
    }
    const bool standing = !body->getMotionState() && SameBits(pose, body->getInterpolationWorldTransform());
    body->saveKinematicState(timeStep);
    s.body = standing ? body : nullptr;
    s.step = timeStep;
    s.pose = body->getWorldTransform();
    s.linear = body->getLinearVelocity();
    s.angular = body->getAngularVelocity();
  }
}

}  // namespace rescue

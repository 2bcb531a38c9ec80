/*
 * Bullet calls Near() for each overlapping pair, and it hands the pair to Dispatch(). An eligible
 * pair has its inputs read and compared with its watched entry; if they match, its contact points
 * are read before and after Bullet's work to see whether only ages changed. Once that has held
 * twice with equal ageing, later calls add the ages themselves. BeginStep() must run before each
 * step's dispatch, as it clears the met marks and drops entries that the previous step did not
 * reach. The scratch members are shared by all pairs, so pairs must be dispatched one at a time.
 */
#include "platform/physics/LazyDispatcher.h"

#include "platform/core/SameBits.h"

namespace rescue {

namespace {

// Every field of a contact point is compared below; a Bullet whose points hold more must have them
// added there before this builds.
static_assert(sizeof(btManifoldPoint) == 208, "btManifoldPoint changed: compare its new fields in SamePoint");

// With ages false the lifetime alone is ignored, which lets a run of the work that only aged the
// points count as unchanged.
bool SamePoint(const btManifoldPoint& a, const btManifoldPoint& b, bool ages) {
  return SameBits(a.m_localPointA, b.m_localPointA) && SameBits(a.m_localPointB, b.m_localPointB) &&
         SameBits(a.m_positionWorldOnB, b.m_positionWorldOnB) && SameBits(a.m_positionWorldOnA, b.m_positionWorldOnA) &&
         SameBits(a.m_normalWorldOnB, b.m_normalWorldOnB) && SameBits(a.m_distance1, b.m_distance1) &&
         SameBits(a.m_combinedFriction, b.m_combinedFriction) &&
         SameBits(a.m_combinedRollingFriction, b.m_combinedRollingFriction) &&
         SameBits(a.m_combinedSpinningFriction, b.m_combinedSpinningFriction) &&
         SameBits(a.m_combinedRestitution, b.m_combinedRestitution) && a.m_partId0 == b.m_partId0 &&
         a.m_partId1 == b.m_partId1 && a.m_index0 == b.m_index0 && a.m_index1 == b.m_index1 &&
         a.m_userPersistentData == b.m_userPersistentData && a.m_contactPointFlags == b.m_contactPointFlags &&
         SameBits(a.m_appliedImpulse, b.m_appliedImpulse) && SameBits(a.m_prevRHS, b.m_prevRHS) &&
         SameBits(a.m_appliedImpulseLateral1, b.m_appliedImpulseLateral1) &&
         SameBits(a.m_appliedImpulseLateral2, b.m_appliedImpulseLateral2) &&
         SameBits(a.m_contactMotion1, b.m_contactMotion1) && SameBits(a.m_contactMotion2, b.m_contactMotion2) &&
         SameBits(a.m_contactCFM, b.m_contactCFM) && SameBits(a.m_contactERP, b.m_contactERP) &&
         SameBits(a.m_frictionCFM, b.m_frictionCFM) && (!ages || a.m_lifeTime == b.m_lifeTime) &&
         SameBits(a.m_lateralFrictionDir1, b.m_lateralFrictionDir1) &&
         SameBits(a.m_lateralFrictionDir2, b.m_lateralFrictionDir2);
}

}  // namespace

LazyDispatcher::LazyDispatcher(btCollisionConfiguration* config) : btCollisionDispatcher(config) {
  // Without this, Bullet would call its default callback and Dispatch() would not be reached.
  setNearCallback(&LazyDispatcher::Near);
}

void LazyDispatcher::BeginStep() {
  kept_ = 0;
  // Pairs that were not met in the last step are gone or asleep in both: forget them.
  std::erase_if(watched_, [](const Watched& w) { return !w.met; });
  for (Watched& w : watched_) w.met = false;
}

void LazyDispatcher::Near(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info) {
  // The downcast holds because the constructor installs this callback on its own object.
  static_cast<LazyDispatcher&>(dispatcher).Dispatch(pair, info);
}

// A static solid (not a kinematic body) and a rigid body made of parts, the way every body here is.
bool LazyDispatcher::Eligible(const btBroadphasePair& pair, const btCollisionObject*& solid,
                              const btCollisionObject*& body) {
  auto isSolid = [](const btCollisionObject* o) {
    // The exact type test leaves out rigid bodies, static ones included, as their internal type
    // differs.
    return o->getInternalType() == btCollisionObject::CO_COLLISION_OBJECT && o->isStaticObject() &&
           !o->isKinematicObject();
  };
  auto isBody = [](const btCollisionObject* o) {
    return btRigidBody::upcast(o) != nullptr && o->getCollisionShape()->isCompound();
  };
  auto* a = static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
  auto* b = static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
  // The broadphase may give the two in either order; after this the body, if there is one, is
  // second. Two bodies still fail the solid test.
  if (isBody(a)) std::swap(a, b);
  if (!isSolid(a) || !isBody(b)) return false;
  solid = a;
  body = b;
  return true;
}

void LazyDispatcher::Read(Inputs& in, const btBroadphasePair& pair, const btCollisionObject* solid,
                          const btCollisionObject* body) {
  in.a = solid;
  in.b = body;
  in.algorithm = pair.m_algorithm;
  in.poseA = solid->getWorldTransform();
  in.poseB = body->getWorldTransform();
  const auto& compound = *static_cast<const btCompoundShape*>(body->getCollisionShape());
  in.revision = compound.getUpdateRevision();
  in.parts.clear();
  // Moving a child in place need not change the revision, so the child poses are kept as well.
  for (int i = 0; i < compound.getNumChildShapes(); ++i) in.parts.push_back(compound.getChildTransform(i));
  int m = 0;
  // Six values for the solid and then six for the body fill the twelve slots; another property
  // needs a larger array.
  for (const btCollisionObject* o : {solid, body}) {
    in.materials[m++] = o->getFriction();
    in.materials[m++] = o->getRestitution();
    in.materials[m++] = o->getRollingFriction();
    in.materials[m++] = o->getSpinningFriction();
    in.materials[m++] = o->getContactStiffness();
    in.materials[m++] = o->getContactDamping();
  }
  in.flags[0] = solid->getCollisionFlags();
  in.flags[1] = body->getCollisionFlags();
}

bool LazyDispatcher::SameInputs(const Inputs& x, const Inputs& y) {
  if (x.a != y.a || x.b != y.b || x.algorithm != y.algorithm || x.revision != y.revision ||
      x.parts.size() != y.parts.size() || !SameBits(x.poseA, y.poseA) || !SameBits(x.poseB, y.poseB) ||
      !SameBits(x.materials, y.materials) || x.flags[0] != y.flags[0] || x.flags[1] != y.flags[1])
    return false;
  for (size_t i = 0; i < x.parts.size(); ++i)
    if (!SameBits(x.parts[i], y.parts[i])) return false;
  return true;
}

void LazyDispatcher::Read(Points& out, btBroadphasePair& pair) {
  out.manifolds.clear();
  out.counts.clear();
  out.points.clear();
  // getAllContactManifolds() appends, so the list is emptied first.
  manifolds_.resize(0);
  pair.m_algorithm->getAllContactManifolds(manifolds_);
  for (int i = 0; i < manifolds_.size(); ++i) {
    const btPersistentManifold* m = manifolds_[i];
    out.manifolds.push_back(m);
    out.counts.push_back(m->getNumContacts());
    // The points are copied because Bullet's work changes them in place, and the copy is what
    // later states are compared with.
    for (int c = 0; c < m->getNumContacts(); ++c) out.points.push_back(m->getContactPoint(c));
  }
}

bool LazyDispatcher::SamePoints(const Points& x, const Points& y, bool ages) {
  // Equal counts per manifold also make one running index valid for both lists.
  if (x.manifolds != y.manifolds || x.counts != y.counts || x.points.size() != y.points.size()) return false;
  for (size_t i = 0; i < x.points.size(); ++i)
    if (!SamePoint(x.points[i], y.points[i], ages)) return false;
  return true;
}

LazyDispatcher::Watched* LazyDispatcher::Find(const btCollisionObject* solid, const btCollisionObject* body,
                                              const void* algorithm) {
  // The algorithm is part of the key, so a pair given a new one starts a new entry, and the old
  // entry goes unmet and is dropped.
  for (Watched& w : watched_)
    if (w.inputs.a == solid && w.inputs.b == body && w.inputs.algorithm == algorithm) return &w;
  return nullptr;
}

void LazyDispatcher::Dispatch(btBroadphasePair& pair, const btDispatcherInfo& info) {
  const btCollisionObject* solid = nullptr;
  const btCollisionObject* body = nullptr;
  // A pair without an algorithm is new: Bullet's callback creates one, so watching can start no
  // earlier than its next dispatch.
  if (!lazy_ || !pair.m_algorithm || !Eligible(pair, solid, body) || !needsCollision(solid, body)) {
    defaultNearCallback(pair, *this, info);
    return;
  }
  Read(scratch_, pair, solid, body);
  Watched* w = Find(solid, body, pair.m_algorithm);
  const bool sameInputs = w && SameInputs(w->inputs, scratch_);
  if (sameInputs) {
    // This must come before Bullet's work, as the test for quiet below needs the state it started
    // from.
    Read(before_, pair);
    // At the fixed point and untouched since: the work would only age the points again.
    if (w->quietRuns >= 2 && SamePoints(before_, w->after, true)) {
      // k runs over the points in the order Read() stored them, which SamePoints() has just
      // confirmed, so it matches aged and after.points.
      size_t k = 0;
      manifolds_.resize(0);
      pair.m_algorithm->getAllContactManifolds(manifolds_);
      for (int i = 0; i < manifolds_.size(); ++i)
        for (int c = 0; c < manifolds_[i]->getNumContacts(); ++c, ++k) {
          // The live point and the remembered one age together; otherwise the next comparison
          // would see different ages and run the work again.
          manifolds_[i]->getContactPoint(c).m_lifeTime += w->aged[k];
          w->after.points[k].m_lifeTime += w->aged[k];
        }
      // Keeps the entry through the next BeginStep(), even though the work was skipped.
      w->met = true;
      ++kept_;
      return;
    }
  }
  defaultNearCallback(pair, *this, info);
  if (!w) {
    watched_.emplace_back();
    w = &watched_.back();
  }
  w->met = true;
  // The swap stores the new inputs and leaves the old buffers in scratch_ for reuse.
  std::swap(w->inputs, scratch_);
  // before_ was not read for this pair on this path, so there is nothing to compare and the count
  // starts over.
  if (!sameInputs) {
    w->quietRuns = 0;
    return;
  }
  Read(w->after, pair);
  // Quiet: the work changed nothing but the points' ages; twice by the same amounts, a fixed point.
  if (!SamePoints(before_, w->after, false)) {
    w->quietRuns = 0;
    return;
  }
  // Ageing is measured per point: a lifetime going from 7 to 8 stores 1.
  std::vector<int> aged(w->after.points.size());
  for (size_t k = 0; k < aged.size(); ++k) aged[k] = w->after.points[k].m_lifeTime - before_.points[k].m_lifeTime;
  // The first quiet run gives 1 and a second with equal ageing gives 2, so from first being
  // watched a resting pair has three full runs, and the fourth can be skipped. Different ageing
  // falls back to 1, as this run may be the first of a new series.
  w->quietRuns = w->quietRuns >= 1 && aged == w->aged ? 2 : 1;
  w->aged = std::move(aged);
}

}  // namespace rescue

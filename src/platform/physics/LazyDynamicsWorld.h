#pragma once
#include <BulletCollision/BroadphaseCollision/btDbvtBroadphase.h>
#include <btBulletDynamicsCommon.h>

#include <vector>

namespace rescue {

// Bullet's discrete dynamics world, minus the work of a step whose result is already in place.
// A level is mostly scenery and characters standing still, and Bullet redoes two things for each
// of them on every step:
// - the broadphase box of every static and kinematic object. One whose pose and shape are as they
//   were when its box was last made gets the same box again, and handing the broadphase the box it
//   holds only marks the object as seen this step; that mark is all that is done here.
// - the velocity of every kinematic body from its last two poses. A body whose two poses are the
//   same one pose, as they were last time, and that still holds the velocities worked out then,
//   would be given exactly those values again; it is left as it is.
// Everything else, the order of the objects and of the pairs included, is Bullet's own, so a step
// comes out bit for bit as it would without this.
class LazyDynamicsWorld : public btDiscreteDynamicsWorld {
 public:
  LazyDynamicsWorld(btDispatcher* dispatcher, btDbvtBroadphase* broadphase, btConstraintSolver* solver,
                    btCollisionConfiguration* config);

  void updateAabbs() override;
  void addCollisionObject(btCollisionObject* object, int group = btBroadphaseProxy::StaticFilter,
                          int mask = btBroadphaseProxy::AllFilter ^ btBroadphaseProxy::StaticFilter) override;
  void removeCollisionObject(btCollisionObject* object) override;
  void addRigidBody(btRigidBody* body) override;
  void addRigidBody(btRigidBody* body, int group, int mask) override;
  void removeRigidBody(btRigidBody* body) override;

  // Off: every box and velocity is worked out again at every step, as Bullet does.
  void SetLazy(bool on) { lazy_ = on; }
  // What the last step kept instead of working out again.
  struct Kept {
    int boxes = 0;
    int velocities = 0;
  };
  const Kept& keptLastStep() const { return kept_; }

 protected:
  void saveKinematicState(btScalar timeStep) override;

 private:
  // What a static or kinematic object's box was made from, and the box the broadphase then held.
  struct BoxSource {
    const btCollisionObject* object = nullptr;
    const btBroadphaseProxy* proxy = nullptr;
    const btCollisionShape* shape = nullptr;
    int shapeRevision = 0;
    btScalar threshold = 0;
    int flags = 0;
    btTransform pose;
    std::vector<btTransform> children;  // a compound's, in its own frame
    btVector3 min, max;
  };
  // A kinematic body's last worked-out velocities and the pose and step they came from.
  struct StillBody {
    const btRigidBody* body = nullptr;
    btScalar step = 0;
    btTransform pose;
    btVector3 linear, angular;
  };

  void Forget();
  bool SameBox(const BoxSource& source, const btCollisionObject& object) const;
  void Remember(BoxSource& source, const btCollisionObject& object) const;
  // Does to the object's proxy what setAabb does when handed the box it already holds.
  bool MarkSeen(btBroadphaseProxy* proxy);

  btDbvtBroadphase& dbvt_;
  bool lazy_ = true;
  Kept kept_;
  std::vector<BoxSource> boxes_;      // by index in the collision object array
  std::vector<StillBody> still_;      // the same
};

}  // namespace rescue

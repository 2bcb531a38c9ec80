#pragma once
#include <btBulletDynamicsCommon.h>

#include <vector>

namespace rescue {

// Bullet's collision dispatcher, minus the contact work for a resting pair whose result is already
// in place. A body lying on a static solid (a fallen guard asleep on the ground) has its contacts
// worked out again at every step, though neither moves: the same inputs give the same contacts,
// which only grow a step older.
//
// A pair of a static solid and a body is watched while the two lie exactly as they did (poses,
// shapes, materials). When its contact work twice in a row changes nothing but the points' ages,
// and by the same amounts, the work is known to be a fixed point: from then on, while the inputs
// and the contact points are exactly as that work left them, the points are only aged by those
// amounts instead. Anything else, a pose, a part, an impulse the solver wrote, sends the pair
// through Bullet's own work again, so a step comes out bit for bit as it would without this.
class LazyDispatcher : public btCollisionDispatcher {
 public:
  explicit LazyDispatcher(btCollisionConfiguration* config);

  // Off: every pair's contacts are worked out at every step, as Bullet does.
  void SetLazy(bool on) { lazy_ = on; }
  void BeginStep();
  // Pairs whose contact work the last step kept.
  int keptLastStep() const { return kept_; }

 private:
  // What a resting pair's contact work reads, besides its contact points.
  struct Inputs {
    const btCollisionObject* a = nullptr;  // the static solid
    const btCollisionObject* b = nullptr;  // the body
    const void* algorithm = nullptr;
    btTransform poseA, poseB;
    int revision = 0;
    std::vector<btTransform> parts;  // the body's compound children, in its frame
    btScalar materials[12] = {};
    int flags[2] = {};
  };
  // The contact points of the pair's manifolds as the work left them.
  struct Points {
    std::vector<const btPersistentManifold*> manifolds;
    std::vector<int> counts;
    std::vector<btManifoldPoint> points;
  };
  struct Watched {
    Inputs inputs;
    Points after;
    std::vector<int> aged;  // per point, how much older the last work made it
    int quietRuns = 0;      // works in a row that changed nothing but ages, by the same amounts
    bool met = false;       // in this step
  };

  static void Near(btBroadphasePair& pair, btCollisionDispatcher& dispatcher, const btDispatcherInfo& info);
  void Dispatch(btBroadphasePair& pair, const btDispatcherInfo& info);
  static bool Eligible(const btBroadphasePair& pair, const btCollisionObject*& solid, const btCollisionObject*& body);
  static void Read(Inputs& out, const btBroadphasePair& pair, const btCollisionObject* solid, const btCollisionObject* body);
  static bool SameInputs(const Inputs& a, const Inputs& b);
  void Read(Points& out, btBroadphasePair& pair);
  static bool SamePoints(const Points& x, const Points& y, bool ages);
  Watched* Find(const btCollisionObject* solid, const btCollisionObject* body, const void* algorithm);

  bool lazy_ = true;
  int kept_ = 0;
  std::vector<Watched> watched_;
  Inputs scratch_;
  Points before_;
  btManifoldArray manifolds_;
};

}  // namespace rescue

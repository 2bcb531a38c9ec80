#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/physics/LazyDispatcher.h"
#include "platform/physics/LazyDynamicsWorld.h"

using namespace rescue;

namespace {

template <class T>
bool Same(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// Raw Bullet: a ground, a wall, two kinematic posts (one stands while its part slides, one walks
// and is then put down elsewhere turned), and a stack of crates that falls, settles and sleeps until the walker knocks
// it. Every body is a compound, as the game's are.
struct Rig {
  btDefaultCollisionConfiguration config;
  LazyDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  LazyDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btCollisionObject>> objects;  // in the order they were added
  btRigidBody* walker = nullptr;
  btRigidBody* post = nullptr;
  btRigidBody* loner = nullptr;
  LazyDynamicsWorld::Kept kept;
  int keptPairs = 0;

  explicit Rig(bool lazy) {
    world.SetLazy(lazy);
    dispatcher.SetLazy(lazy);
    world.setGravity({0, -9.81f, 0});
    AddStatic({60, 1, 20}, {0, -1, 0});
    AddStatic({1, 2, 6}, {12, 2, 0});
    post = AddBody({0.5f, 1, 0.5f}, {-4, 1, 3}, 0);
    walker = AddBody({0.5f, 1, 0.5f}, {-10, 1, 0}, 0);
    // Awake for good and unable to move: its pose holds while the solver keeps working its contacts.
    btRigidBody* stuck = AddBody({0.4f, 0.4f, 0.4f}, {8, 0.4f, -3}, 1);
    stuck->setLinearFactor({0, 0, 0});
    stuck->setAngularFactor({0, 0, 0});
    stuck->setActivationState(DISABLE_DEACTIVATION);
    // Left alone to sleep, then its part is slid within it (it stays asleep, its contacts change).
    loner = AddBody({0.4f, 0.4f, 0.4f}, {20, 0.4f, 6}, 1);
    for (int i = 0; i < 6; ++i)
      AddBody({0.4f, 0.4f, 0.4f}, {-6.0f + 0.9f * static_cast<float>(i % 3), 0.5f + 0.9f * static_cast<float>(i / 3), 0.05f * static_cast<float>(i)}, 1);
  }
  ~Rig() {
    for (auto& o : objects) {
      if (auto* rb = btRigidBody::upcast(o.get())) world.removeRigidBody(rb);
      else world.removeCollisionObject(o.get());
    }
  }

  void AddStatic(btVector3 half, btVector3 at) {
    shapes.push_back(std::make_unique<btBoxShape>(half));
    auto o = std::make_unique<btCollisionObject>();
    o->setCollisionShape(shapes.back().get());
    o->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT);
    o->setWorldTransform(btTransform(btQuaternion::getIdentity(), at));
    world.addCollisionObject(o.get());
    objects.push_back(std::move(o));
  }
  btRigidBody* AddBody(btVector3 half, btVector3 at, float mass) {
    shapes.push_back(std::make_unique<btBoxShape>(half));
    btCollisionShape* box = shapes.back().get();
    auto compound = std::make_unique<btCompoundShape>();
    compound->addChildShape(btTransform::getIdentity(), box);
    btVector3 inertia(0, 0, 0);
    if (mass > 0) compound->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, compound.get(), inertia);
    info.m_startWorldTransform = btTransform(btQuaternion(btVector3(0, 1, 0), 0.1f * at.x()), at);
    shapes.push_back(std::move(compound));
    auto rb = std::make_unique<btRigidBody>(info);
    if (mass == 0) {
      rb->setCollisionFlags(rb->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
      rb->setActivationState(DISABLE_DEACTIVATION);
    }
    btRigidBody* raw = rb.get();
    world.addRigidBody(raw);
    objects.push_back(std::move(rb));
    return raw;
  }

  void Step(int step) {
    // The standing post's part slides out of it, the post itself staying where it is.
    if (step >= 100 && step < 120)
      static_cast<btCompoundShape*>(post->getCollisionShape())
          ->updateChildTransform(0, btTransform(btQuaternion::getIdentity(), btVector3(0.03f * static_cast<float>(step - 99), 0, 0)));
    if (step >= 150 && step < 155)
      static_cast<btCompoundShape*>(loner->getCollisionShape())
          ->updateChildTransform(0, btTransform(btQuaternion(btVector3(1, 0, 0), 0.02f * static_cast<float>(step - 149)),
                                                btVector3(0, 0.01f * static_cast<float>(step - 149), 0)));
    // The walker crosses through the crates, stands, then is put down far off, turned, and stands.
    if (step >= 200 && step < 400)
      walker->setWorldTransform(btTransform(walker->getWorldTransform().getRotation(),
                                            btVector3(-10.0f + 0.05f * static_cast<float>(step - 200), 1, 0)));
    if (step == 450) {
      btTransform put(btQuaternion(btVector3(0.3f, 1, 0.2f).normalized(), 1.3f), btVector3(30, 1, 5));
      walker->setWorldTransform(put);
      walker->setInterpolationWorldTransform(put);
    }
    dispatcher.BeginStep();
    world.stepSimulation(0.02f, 0, 0.02f);
    keptPairs += dispatcher.keptLastStep();
    kept.boxes += world.keptLastStep().boxes;
    kept.velocities += world.keptLastStep().velocities;
  }
};

// Everything a step leaves behind that the next one reads, as a string of bits: the bodies, the
// broadphase's trees, stages and pairs in their order, and the contacts in theirs.
std::string State(Rig& r) {
  std::string out;
  auto put = [&out](const auto& v) { out.append(reinterpret_cast<const char*>(&v), sizeof v); };
  auto index = [&r](const void* o) {
    for (size_t i = 0; i < r.objects.size(); ++i)
      if (r.objects[i].get() == o) return static_cast<int>(i);
    return -1;
  };
  for (auto& o : r.objects) {
    put(o->getWorldTransform());
    put(o->getInterpolationWorldTransform());
    put(o->getInterpolationLinearVelocity());
    put(o->getInterpolationAngularVelocity());
    put(o->getActivationState());
    if (auto* rb = btRigidBody::upcast(o.get())) {
      put(rb->getLinearVelocity());
      put(rb->getAngularVelocity());
    }
    auto* proxy = static_cast<btDbvtProxy*>(o->getBroadphaseHandle());
    put(proxy->stage);
    put(proxy->m_aabbMin);
    put(proxy->m_aabbMax);
    put(proxy->leaf->volume);
  }
  btDbvtBroadphase& bp = r.broadphase;
  put(bp.m_sets[0].m_leaves);
  put(bp.m_sets[1].m_leaves);
  put(bp.m_stageCurrent);
  for (btDbvtProxy* root : bp.m_stageRoots)
    for (btDbvtProxy* p = root; p; p = p->links[1]) put(index(p->m_clientObject));
  const btBroadphasePairArray& pairs = bp.getOverlappingPairCache()->getOverlappingPairArray();
  for (int i = 0; i < pairs.size(); ++i) {
    put(index(pairs[i].m_pProxy0->m_clientObject));
    put(index(pairs[i].m_pProxy1->m_clientObject));
  }
  for (int i = 0; i < r.dispatcher.getNumManifolds(); ++i) {
    const btPersistentManifold* m = r.dispatcher.getManifoldByIndexInternal(i);
    put(index(m->getBody0()));
    put(index(m->getBody1()));
    for (int c = 0; c < m->getNumContacts(); ++c) {
      const btManifoldPoint& p = m->getContactPoint(c);
      put(p.m_positionWorldOnA);
      put(p.m_normalWorldOnB);
      put(p.m_distance1);
      put(p.m_appliedImpulse);
      put(p.m_lifeTime);
    }
  }
  return out;
}

}  // namespace

// Boxes, kinematic velocities and resting contacts kept instead of worked out again.
TEST(LazyDynamicsWorld, StepsComeOutBitForBitAsBulletsOwn) {
  Rig lazy(true), eager(false);
  int asleep = 0;
  for (int step = 0; step < 600; ++step) {
    lazy.Step(step);
    eager.Step(step);
    ASSERT_TRUE(State(lazy) == State(eager)) << "step " << step;
    for (auto& o : lazy.objects) asleep += o->getActivationState() == ISLAND_SLEEPING;
  }
  EXPECT_GT(asleep, 100) << "the crates came to rest and slept";
  // Ground, wall and the standing post (and the walker while it stood) kept their boxes; the posts
  // their velocities.
  EXPECT_GT(lazy.kept.boxes, 3 * 600);
  EXPECT_GT(lazy.kept.velocities, 600);
  EXPECT_GT(lazy.keptPairs, 600) << "the sleeping crates' contacts with the ground were kept";
  EXPECT_EQ(eager.kept.boxes + eager.kept.velocities + eager.keptPairs, 0);
  // The walker went through the stack: the crates were knocked off their places.
  const btVector3 crate = lazy.objects[6]->getWorldTransform().getOrigin();
  EXPECT_GT(std::fabs(crate.x() + 6.0f) + std::fabs(crate.z()), 0.1f);
}

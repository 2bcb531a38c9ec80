#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "PhysicsTestSupport.h"
#include "support/TestWorld.h"

using namespace rescue;
using namespace rescue::testing;

namespace {

using C = RigidBodyConstraints;

template <class T>
bool Same(const T& a, const T& b) {
  return std::memcmp(&a, &b, sizeof(T)) == 0;
}

// A yard where most things stand still and a few move: ground and a wall, a guard standing, a
// walker crossing (carrying a trigger, led by a pose owner for a while), crates dropped to rest and
// sleep, one of them knocked later, a cart whose blade slides on a child, a gate hidden and shown,
// a pickup that grows. Everything it does is scripted by step, so two yards play the same.
struct Yard {
  test::TestWorld world;
  Physics& physics = *world.Service<Physics>();
  std::vector<SceneObject*> objects;
  std::vector<RigidBody*> bodies;
  std::vector<std::string> contacts;
  SceneObject* walker = nullptr;
  SceneObject* blade = nullptr;
  SceneObject* gate = nullptr;
  SceneObject* wall = nullptr;
  SphereCollider* pickup = nullptr;
  bool walkerOwned = false;
  Physics::Kept kept;

  explicit Yard(bool keep) {
    physics.SetKeepUnchanged(keep);
    physics.SetPoseOwnerQuery([this](SceneObject& o) { return walkerOwned && &o == walker; });
    SceneObject& ground = Make("ground", {0, -0.5f, 0});
    ground.Add<BoxCollider>().size = {60, 1, 20};
    wall = &Make("wall", {12, 1, 0});
    wall->Add<BoxCollider>().size = {1, 2, 6};
    SceneObject& guard = Make("guard", {-4, 1, 3});
    guard.Add<CapsuleCollider>();
    Body(guard, C::RotationLock).isKinematic = true;
    walker = &Make("walker", {-10, 1, 0});
    walker->Add<CapsuleCollider>();
    Body(*walker, C::RotationLock).isKinematic = true;
    auto& sense = walker->Add<SphereCollider>();
    sense.isTrigger = true;
    sense.radius = 1.5f;
    walker->Add<ContactLog>().log = &contacts;
    for (int i = 0; i < 4; ++i) {
      SceneObject& crate = Make("crate" + std::to_string(i), {-6.0f + 3.0f * static_cast<float>(i), 2.0f + 0.3f * static_cast<float>(i), 0.1f * static_cast<float>(i)});
      crate.transform().SetRotation(Quat::Euler({0, 10.0f * static_cast<float>(i), 0}));
      crate.Add<BoxCollider>().size = {0.8f, 0.8f, 0.8f};
      Body(crate, C::None, true);
      crate.Add<ContactLog>().log = &contacts;
    }
    SceneObject& cart = Make("cart", {4, 0.6f, -4});
    Body(cart, C::LaneLock, true);
    cart.Add<BoxCollider>().size = {1, 1, 1};
    blade = &world.Create("blade", &cart.transform());
    objects.push_back(blade);
    blade->transform().SetLocalPosition({0.8f, 0, 0});
    blade->Add<BoxCollider>().size = {0.4f, 0.4f, 0.4f};
    gate = &Make("gate", {2, 1, 0});
    gate->Add<BoxCollider>().size = {0.5f, 2, 3};
    Body(*gate, C::None).isKinematic = true;
    SceneObject& potion = Make("potion", {6, 0.5f, 0});
    pickup = &potion.Add<SphereCollider>();
    pickup->isTrigger = true;
    pickup->radius = 0.3f;
  }

  SceneObject& Make(const std::string& name, Vec3 at) {
    SceneObject& o = world.Create(name);
    o.transform().SetPosition(at);
    objects.push_back(&o);
    return o;
  }
  RigidBody& Body(SceneObject& o, RigidBodyConstraints constraints, bool gravity = false) {
    RigidBody& rb = o.Add<RigidBody>();
    rb.constraints = constraints;
    rb.useGravity = gravity;
    bodies.push_back(&rb);
    return rb;
  }

  void Step(int step) {
    // The walker crosses the yard (through the crates and the gate), stands, then turns on the spot.
    if (step >= 150 && step < 400)
      walker->transform().SetPosition({-10.0f + 0.06f * static_cast<float>(step - 150), 1, 0});
    if (step >= 480 && step < 520) walker->transform().SetRotation(Quat::Euler({0, 2.0f * static_cast<float>(step - 480), 0}));
    walkerOwned = step >= 200 && step < 260;
    if (step == 300) gate->SetActive(false);
    if (step == 340) gate->SetActive(true);
    if (step >= 250 && step < 270) blade->transform().SetLocalPosition({0.8f + 0.02f * static_cast<float>(step - 250), 0, 0});
    if (step == 420) pickup->radius = 0.6f;
    if (step == 450) wall->transform().SetPosition({12, 1, 0.5f});
    world.Tick(0.02f);
    Physics::Kept k = physics.keptLastStep();
    kept.boxes += k.boxes;
    kept.velocities += k.velocities;
    kept.pairs += k.pairs;
  }
};

}  // namespace

// Boxes, kinematic velocities and resting contacts kept from the step before instead of worked out
// again: every pose, velocity and trigger contact comes out the same to the bit, step by step.
TEST(KeptWork, KeepingWhatStandsStillChangesNothing) {
  auto kept = std::make_unique<Yard>(true);
  auto redone = std::make_unique<Yard>(false);
  for (int step = 0; step < 600; ++step) {
    kept->Step(step);
    redone->Step(step);
    for (size_t i = 0; i < kept->objects.size(); ++i) {
      const Transform& a = kept->objects[i]->transform();
      const Transform& b = redone->objects[i]->transform();
      Vec3 p = a.position(), q = b.position();
      Quat r = a.rotation(), s = b.rotation();
      ASSERT_TRUE(Same(p, q) && Same(r, s)) << kept->objects[i]->name() << " at step " << step;
    }
    for (size_t i = 0; i < kept->bodies.size(); ++i) {
      const RigidBody& a = *kept->bodies[i];
      const RigidBody& b = *redone->bodies[i];
      ASSERT_TRUE(Same(a.velocity, b.velocity) && Same(a.angularVelocity, b.angularVelocity))
          << a.object().name() << " at step " << step;
    }
  }
  EXPECT_EQ(kept->contacts, redone->contacts);
  EXPECT_FALSE(kept->contacts.empty());
  // The kept yard did keep work, of every kind; the other did all of it.
  EXPECT_GT(kept->kept.boxes, 600);
  EXPECT_GT(kept->kept.velocities, 600);
  EXPECT_GT(kept->kept.pairs, 100) << "the crates asleep on the ground";
  EXPECT_EQ(redone->kept.boxes + redone->kept.velocities + redone->kept.pairs, 0);
  // The crates were really knocked about: the walker moved them.
  Vec3 crate = kept->objects[4]->transform().position();
  EXPECT_GT(std::fabs(crate.z - 0.0f) + std::fabs(crate.x + 6.0f), 0.05f);
}

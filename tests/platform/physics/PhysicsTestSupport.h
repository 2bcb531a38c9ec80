/*
 * Gives each physics test its own world, builders for objects, colliders and bodies, and a
 * component that logs trigger contacts; builders return references so a test can adjust the parts
 * before Run ticks the world.
 */
#pragma once
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "platform/physics/BoxCollider.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/Physics.h"
#include "platform/physics/RigidBody.h"
#include "platform/physics/SphereCollider.h"
#include "platform/scene/World.h"
#include "support/TestWorld.h"

namespace rescue::testing {

// Notes every trigger contact it receives as "<own object>:<other object>".
struct ContactLog : Component {
  // Not owned; while null, contacts are dropped. Components may share one list, which then keeps
  // the order of their calls.
  std::vector<std::string>* log = nullptr;
  void OnTriggerContact(Collider& other) override {
    if (log) log->push_back(object().name() + ":" + other.object().name());
  }
};

struct PhysicsWorld : ::testing::Test {
  test::TestWorld world;
  // Initialised from world, so it must stay declared after it.
  Physics& physics = *world.Service<Physics>();

  void Run(float seconds) {
    // Rounds, since truncating could lose a tick to float error: 0.5 s gives 25.
    int frames = static_cast<int>(std::lround(seconds / 0.02f));
    for (int i = 0; i < frames; ++i) world.Tick(0.02f);
  }
  SceneObject& Make(const std::string& name, Vec3 position) {
    SceneObject& o = world.Create(name);
    o.transform().SetPosition(position);
    return o;
  }
  template <class C>
  C& With(SceneObject& o, Vec3 centre = {}) {
    C& c = o.Add<C>();
    c.centre = centre;
    return c;
  }
  // Gravity is off unless asked for, so a body floats until pushed or given a velocity.
  RigidBody& Body(SceneObject& o, RigidBodyConstraints constraints = RigidBodyConstraints::None,
                  bool gravity = false) {
    RigidBody& rb = o.Add<RigidBody>();
    rb.constraints = constraints;
    rb.useGravity = gravity;
    return rb;
  }
};

}  // namespace rescue::testing

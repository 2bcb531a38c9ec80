#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "characters/CharacterAnimation.h"
#include "characters/ChooseCharacter.h"
#include "characters/HealthScript.h"
#include "platform/animation/Animator.h"
#include "platform/core/Result.h"
#include "platform/core/Vec3.h"
#include "platform/navigation/NavAgent.h"
#include "platform/physics/CapsuleCollider.h"
#include "platform/physics/RigidBody.h"
#include "platform/scene/World.h"
#include "platform/fields/ComponentRegistry.h"
#include "platform/fields/Json.h"

namespace rescue::test {

// A world that knows the engine's and the game's components. The registry lives as long as the world.
struct GameWorld {
  ComponentRegistry registry;
  std::unique_ptr<World> world;

  World& operator*() { return *world; }
  World* operator->() { return world.get(); }

  // Loads a scene given as JSON text (written to a temporary file first).
  Status LoadSceneText(const std::string& json);
  Status LoadSceneFile(const std::filesystem::path& file);
  // Probe and call paths as scripts write them; a failing path fails the current test.
  Json Probe(const std::string& path);
  void Call(const std::string& path);
  // Runs whole frames of the given length.
  void Run(float seconds, float dt = 1.0f / 60);
};

// assets: the folder template paths in scenes resolve against (the game's own assets by default).
std::unique_ptr<GameWorld> MakeGameWorld(const std::filesystem::path& assets = RESCUE_SOURCE_ASSETS,
                                         uint64_t seed = 1);

// Adds the owner T and its health to an object in one batch, so the owner finds its health on
// creation.
template <class T>
T& AddWithHealth(World& world, SceneObject& o, ChooseCharacter kind, float health) {
  world.BeginCreateBatch();
  T& owner = o.Add<T>();
  HealthScript& h = o.Add<HealthScript>();
  h.health = health;
  h.chooseCharacter = kind;
  world.EndCreateBatch();
  return owner;
}

// A character made in code for the fight tests: an animator (on the given controller, if any), its
// animation component, a rigid body without gravity, a capsule of radius 0.5, a navigation agent
// (with no navigation mesh it never walks), then the owner T and its health, made in one batch so
// the owner finds its health on creation.
template <class T>
T& MakeFighter(World& world, const std::string& name, Vec3 position, ChooseCharacter kind, float health,
               const std::string& animatorController = "", const std::string& tag = "") {
  SceneObject& o = world.Create(name);
  if (!tag.empty()) o.SetTag(tag);
  o.transform().SetPosition(position);
  Animator& animator = o.Add<Animator>();
  if (!animatorController.empty()) animator.SetController(animatorController);
  o.Add<CharacterAnimation>();
  o.Add<RigidBody>().useGravity = false;
  o.Add<CapsuleCollider>();
  o.Add<NavAgent>();
  return AddWithHealth<T>(world, o, kind, health);
}

}  // namespace rescue::test

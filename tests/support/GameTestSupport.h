#pragma once
#include <filesystem>
#include <memory>
#include <string>

#include "platform/core/Result.h"
#include "platform/scene/World.h"
#include "platform/scenes/ComponentRegistry.h"
#include "platform/scenes/Json.h"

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

}  // namespace rescue::test

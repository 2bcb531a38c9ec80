/*
 * Sets up worlds for tests and drives them by scene, probe path, call path and tick. MakeGameWorld
 * fills the registry before it builds the world on it, and both stay inside one heap object, so
 * the world's reference to the registry holds when the pointer is returned.
 */
#include "support/GameTestSupport.h"

#include <gtest/gtest.h>

#include <atomic>
#include <fstream>

#include "app/GameComponents.h"
#include "platform/loading/Probe.h"
#include "platform/loading/SceneManager.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

namespace rescue::test {

std::unique_ptr<GameWorld> MakeGameWorld(const std::filesystem::path& assets, uint64_t seed) {
  auto gw = std::make_unique<GameWorld>();
  RegisterEngineComponents(gw->registry);
  RegisterGameComponents(gw->registry);
  gw->world = std::make_unique<TestWorld>(WorldConfig{assets, seed}, gw->registry);
  return gw;
}

Status GameWorld::LoadSceneText(const std::string& json) {
  // Numbers the files within the process (scene-0.json, scene-1.json), so no two loads share a
  // name.
  static std::atomic<int> counter{0};
  static const TempDir scratch;
  auto file = scratch.path() / ("scene-" + std::to_string(counter++) + ".json");
  {
    // The inner scope closes the stream, so the whole text is on disk before LoadFile opens it.
    std::ofstream out(file);
    out << json;
  }
  Status s = world->scenes().LoadFile(file);
  std::filesystem::remove(file);
  return s;
}

Status GameWorld::LoadSceneFile(const std::filesystem::path& file) { return world->scenes().LoadFile(file); }

Json GameWorld::Probe(const std::string& path) {
  auto r = ReadProbe(*world, path);
  EXPECT_TRUE(r.ok()) << path << ": " << (r.ok() ? "" : r.error());
  return r.ok() ? r.value() : Json();
}

void GameWorld::Call(const std::string& path) {
  Status s = CallOperation(*world, path);
  EXPECT_TRUE(s.ok()) << path << ": " << (s.ok() ? "" : s.error());
}

void GameWorld::Run(float seconds, float dt) {
  // Adding 0.5 rounds to the nearest frame: 1 s at 1/60 gives 60 frames even when the division
  // lands just under 60.
  int frames = static_cast<int>(seconds / dt + 0.5f);
  for (int i = 0; i < frames; ++i) world->Tick(dt);
}

}  // namespace rescue::test

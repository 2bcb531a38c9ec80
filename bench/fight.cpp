/*
 * Times frames of a running fight between two crowds of chosen size. The scene is built as JSON,
 * written to a temporary file and loaded through the scene manager, so its templates and
 * references are resolved by the loader. The Fight constructor then starts the level and plays it
 * up to the melee, all before timing starts. RunFight times single ticks from there and reads its
 * closing counters from the shared GameManager instance.
 */
#include <benchmark/benchmark.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "characters/AlliesController.h"
#include "characters/Enemy_Base.h"
#include "characters/PlayerController.h"
#include "app/GameComponents.h"
#include "game_flow/GameManager.h"
#include "platform/scene/World.h"
#include "platform/fields/ComponentRegistry.h"
#include "platform/fields/Json.h"
#include "platform/loading/SceneManager.h"
#include "support/TestWorld.h"

using namespace rescue;

namespace {

// A dungeon with the hero and his band on one side and the guards on the other, everyone made from
// the game's own templates and too tough to fall, so the fight goes on for as long as it is timed.
Json FightScene(int allies, int guards) {
  Json objects = Json::array();
  // The ground deepens by 2 for each started row of 20 on the larger side: 20 against 10 gives 16
  // + 2 = 18, and 250 a side gives 16 + 13 * 2 = 42.
  const float depth = 16 + std::ceil(std::max(allies, guards) / 20.0f) * 2;
  objects.push_back({{"id", "save"}, {"name", "Save"}, {"components", {{{"type", "SaveOrLoadManager"}}}}});
  objects.push_back({{"id", "ground"}, {"name", "Ground"}, {"tag", "Ground"}, {"position", {0, 0, 0}},
                     {"components", {{{"type", "BoxCollider"}, {"centre", {0, -0.1, 0}}, {"size", {80, 0.2, depth}}}}}});
  objects.push_back({{"id", "cam"}, {"name", "Main Camera"}, {"tag", "MainCamera"}, {"position", {-12, 14, 0}},
                     {"components", {{{"type", "Camera"}}, {{"type", "CameraBrain"}}}}});
  objects.push_back({{"id", "heroCam"}, {"name", "HeroCam"},
                     {"components", {{{"type", "VirtualCamera"}, {"priority", 10}}, {{"type", "CameraNoise"}}}}});
  Json allyRefs = Json::array(), guardRefs = Json::array();
  for (int i = 0; i < allies; ++i) {
    std::string id = "ally" + std::to_string(i);
    // Rows of 20 are spread evenly along z, staying 2 short of the ground's edges, and each
    // further row stands 1.2 behind the last. With a depth of 42, ally 25 is in the second row at
    // x = -3.2 and z = -19 + 5 * 2 = -9.
    objects.push_back({{"template", "templates/ally.json"}, {"id", id}, {"name", "Ally " + std::to_string(i)},
                       {"position", {-2.0 - (i / 20) * 1.2, 0, -((depth - 4) / 2) + (i % 20) * ((depth - 4) / 19)}},
                       {"set", {{"AlliesController.isPrisoner", false}, {"HealthScript.health", 1e9}}}});
    // The references are gathered here because the GameManager object, added last, needs the whole
    // list.
    allyRefs.push_back({{"ref", id}});
  }
  for (int i = 0; i < guards; ++i) {
    std::string id = "guard" + std::to_string(i);
    // Guards use the same grid mirrored to positive x and are turned by -90 degrees, against the
    // hero's 90, so the sides face each other.
    objects.push_back({{"template", "templates/enemy.json"}, {"id", id}, {"name", "Guard " + std::to_string(i)},
                       {"position", {8.0 + (i / 20) * 1.2, 0, -((depth - 4) / 2) + (i % 20) * ((depth - 4) / 19)}},
                       {"rotation", {0, -90, 0}}, {"set", {{"HealthScript.health", 1e9}}}});
    guardRefs.push_back({{"ref", id}});
  }
  // All guards belong to this wave; the second one lists no enemies.
  objects.push_back({{"id", "wave0"}, {"name", "Wave 0"},
                     {"components", {{{"type", "WaveController"}, {"thisWaveEnemies", guardRefs}}}}});
  objects.push_back({{"id", "wave1"}, {"name", "Wave 1"}, {"components", {{{"type", "WaveController"}}}}});
  objects.push_back({{"template", "templates/hero.json"}, {"id", "hero"}, {"position", {0, 0, 0}},
                     {"rotation", {0, 90, 0}},
                     {"set", {{"PlayerController.vistarigCamera", {{"ref", "heroCam"}}}, {"HealthScript.health", 1e9}}}});
  objects.push_back({{"id", "gm"}, {"name", "GameManager"},
                     {"components", {{{"type", "GameManager"}, {"player", {{"ref", "hero"}}},
                                      {"waves", {{{"ref", "wave0"}}, {{"ref", "wave1"}}}},
                                      {"allies", allyRefs}, {"mainCameraObj", {{"ref", "cam"}}}}}}});
  return {{"format", 1}, {"name", "Fight"}, {"objects", objects}};
}

// The registry is declared before the world that is built with it, so it is destroyed after it.
struct Fight {
  ComponentRegistry registry;
  std::unique_ptr<World> world;
  bool ok = false;
  std::string error;

  Fight(int allies, int guards) {
    RegisterEngineComponents(registry);
    RegisterGameComponents(registry);
    world = std::make_unique<test::TestWorld>(WorldConfig{RESCUE_BENCH_ASSETS, 3}, registry);
    auto file = std::filesystem::temp_directory_path() / ("rescue-bench-fight-" + std::to_string(allies) + ".json");
    // The temporary stream is flushed and closed when this statement ends, before LoadFile opens
    // the file.
    std::ofstream(file) << FightScene(allies, guards).dump();
    Status s = world->scenes().LoadFile(file);
    // Removed before the status is looked at, so a failed load leaves no file behind either.
    std::filesystem::remove(file);
    if (!s) {
      error = s.error();
      return;
    }
    // This tick comes before GameManager::instance is used: the pointer is dereferenced without a
    // check, so the manager must be in place by then.
    world->Tick(1.0f / 60);
    GameManager& gm = *GameManager::instance;
    gm.StartLevel();
    gm.EngageInDungeon();
    // The charge (2 s), then the two sides close in and trade blows.
    for (int i = 0; i < 6 * 60; ++i) world->Tick(1.0f / 60);
    // Reached only after the load and the warm-up; on the early return ok stays false and error
    // holds the reason.
    ok = true;
  }
};

void RunFight(benchmark::State& state, int allies, int guards) {
  Fight fight(allies, guards);
  if (!fight.ok) {
    state.SkipWithError(fight.error.c_str());
    return;
  }
  for (auto _ : state) fight.world->Tick(1.0f / 60);
  GameManager& gm = *GameManager::instance;
  int attacking = 0;
  // A snapshot after the last timed frame, not an average. Empty entries are skipped, and an ally
  // counts only if it has a chosen enemy and may no longer move to its engage point.
  for (auto& a : gm.allies) attacking += a && !a->canMoveToEngagePoint && a->chosenEnemy ? 1 : 0;
  state.counters["band"] = static_cast<double>(gm.allies.size());
  state.counters["guards"] = static_cast<double>(gm.enemyList.size());
  state.counters["alliesInReach"] = attacking;
}

// A fixed number of frames: the fight's cost changes as it goes (who still walks, who stands and
// strikes), so every run times the same stretch of it.

// The typical level's dungeon: the hero, twenty allies and ten guards.
void BM_FightFrameHero20Allies10Guards(benchmark::State& state) { RunFight(state, 20, 10); }
// At 1/60 s a frame, 3000 frames cover 50 s of the fight, following the 6 s of warm-up.
BENCHMARK(BM_FightFrameHero20Allies10Guards)->Iterations(3000)->Unit(benchmark::kMillisecond);

// A crowd: 250 allies against 250 guards.
void BM_FightFrame250Allies250Guards(benchmark::State& state) { RunFight(state, 250, 250); }
BENCHMARK(BM_FightFrame250Allies250Guards)->Iterations(600)->Unit(benchmark::kMillisecond);

}  // namespace

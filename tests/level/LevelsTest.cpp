#include <gtest/gtest.h>

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "characters/AlliesController.h"
#include "characters/Enemy_Base.h"
#include "characters/Enemy_Boss.h"
#include "characters/HealthScript.h"
#include "characters/PlayerController.h"
#include "game_flow/GameManager.h"
#include "game_flow/WaveController.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/Navigation.h"
#include "platform/rendering/Camera.h"
#include "platform/rendering/MeshRenderer.h"
#include "platform/cameras/VirtualCamera.h"
#include "platform/scene/SceneObject.h"
#include "platform/fields/Json.h"
#include "support/GameTestSupport.h"

using namespace rescue;
namespace fs = std::filesystem;

namespace {

const fs::path kAssets = RESCUE_SOURCE_ASSETS;

std::vector<std::string> LevelNames() {
  std::ifstream in(kAssets / "scenes/build.json");
  Json build = Json::parse(in);
  std::vector<std::string> out;
  for (const auto& s : build["scenes"])
    if (s.get<std::string>().rfind("Level ", 0) == 0) out.push_back(s);
  return out;
}

// Whether a walk over the mesh leads from one point to another (not just toward it).
bool Reachable(const NavMesh& mesh, Vec3 from, Vec3 to) {
  dtQueryFilter filter;
  const float extents[3] = {0.6f, 2.0f, 0.6f};
  dtPolyRef a = 0, b = 0;
  float pa[3], pb[3];
  const float fa[3] = {from.x, from.y, from.z}, fb[3] = {to.x, to.y, to.z};
  if (dtStatusFailed(mesh.query().findNearestPoly(fa, extents, &filter, &a, pa)) || !a) return false;
  if (dtStatusFailed(mesh.query().findNearestPoly(fb, extents, &filter, &b, pb)) || !b) return false;
  std::vector<dtPolyRef> path(4096);
  int count = 0;
  dtStatus s = mesh.query().findPath(a, b, pa, pb, &filter, path.data(), &count, static_cast<int>(path.size()));
  return !dtStatusFailed(s) && !(s & DT_PARTIAL_RESULT) && count > 0 && path[count - 1] == b;
}

// Whether the segment from a to b (in the renderer's own frame) passes through its bounds.
bool Crosses(const MeshRenderer& r, Vec3 worldA, Vec3 worldB) {
  const Vec3 a = r.transform().InverseTransformPoint(worldA), b = r.transform().InverseTransformPoint(worldB);
  const LocalBounds box = r.localBounds();
  float t0 = 0, t1 = 1;
  const float from[3] = {a.x, a.y, a.z}, to[3] = {b.x, b.y, b.z};
  const float lo[3] = {box.center.x - box.extents.x, box.center.y - box.extents.y, box.center.z - box.extents.z};
  const float hi[3] = {box.center.x + box.extents.x, box.center.y + box.extents.y, box.center.z + box.extents.z};
  for (int i = 0; i < 3; ++i) {
    const float d = to[i] - from[i];
    if (std::abs(d) < 1e-6f) {
      if (from[i] < lo[i] || from[i] > hi[i]) return false;
      continue;
    }
    float ta = (lo[i] - from[i]) / d, tb = (hi[i] - from[i]) / d;
    if (ta > tb) std::swap(ta, tb);
    t0 = std::max(t0, ta);
    t1 = std::min(t1, tb);
    if (t0 > t1) return false;
  }
  return true;
}

// Whether the object is part of a character or of what stands under the band's feet on the track.
bool PartOf(const SceneObject& o, const SceneObject* rewardBegin) {
  for (const Transform* t = &o.transform(); t; t = t->parent()) {
    if (t->object().Get<HealthScript>()) return true;
    if (&t->object() == rewardBegin) return true;
  }
  return false;
}

}  // namespace

// The game ships twenty levels, each in the build list after the loading scene.
TEST(Levels, TwentyLevelsFollowTheLoadingScene) {
  std::ifstream in(kAssets / "scenes/build.json");
  Json build = Json::parse(in);
  ASSERT_FALSE(build["scenes"].empty());
  EXPECT_EQ(build["scenes"][0], "Loading");
  auto names = LevelNames();
  ASSERT_EQ(names.size(), 20u);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(names[i], "Level " + std::to_string(i + 1));
}

// Every level holds together the way the game needs it to: what a broken level would get wrong.
TEST(Levels, EveryLevelIsPlayable) {
  for (const std::string& name : LevelNames()) {
    SCOPED_TRACE(name);
    auto gw = test::MakeGameWorld();
    Status loaded = gw->LoadSceneFile(kAssets / "scenes" / (name + ".json"));
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    // Where the file puts the characters: their agents step onto the nearest mesh point as they
    // load, which would hide a cage standing off the mesh.
    std::vector<std::pair<std::string, Vec3>> placed;
    {
      std::ifstream in(kAssets / "scenes" / (name + ".json"));
      Json scene = Json::parse(in);
      for (const Json& o : scene["objects"]) {
        std::string t = o.value("template", "");
        if (t != "templates/ally.json" && t != "templates/enemy.json" && t != "templates/boss.json") continue;
        const Json& p = o["position"];
        placed.emplace_back(o.value("name", t), Vec3{p[0].get<float>(), p[1].get<float>(), p[2].get<float>()});
      }
    }
    ASSERT_FALSE(placed.empty());
    (*gw)->Tick(1.0f / 60);  // the first frame builds the slot grid and lays out the reward track

    GameManager* gm = GameManager::instance.get();
    ASSERT_NE(gm, nullptr);
    ASSERT_NE(gm->player.get(), nullptr);
    const size_t n = gm->waves.size();
    ASSERT_GE(n, 3u) << "a level has at least one dungeon, the boss wave and the final stretch";

    int prisoners = 0;
    for (size_t w = 0; w < n; ++w) {
      SCOPED_TRACE("wave " + std::to_string(w + 1));
      WaveController* wave = gm->waves[w].get();
      ASSERT_NE(wave, nullptr);
      EXPECT_FALSE(wave->dungeonEntryPoint.empty()) << "a wave without entry points";
      for (auto& p : wave->dungeonEntryPoint) EXPECT_NE(p.get(), nullptr);
      if (w + 1 < n) {
        EXPECT_FALSE(wave->dungeonExitPoints.empty()) << "a dungeon with no way out";
        EXPECT_FALSE(wave->thisWaveEnemies.empty()) << "a dungeon with no guards";
        EXPECT_NE(wave->gateAnim.get(), nullptr);
        EXPECT_NE(wave->thisWaveEngageCamera.get(), nullptr);
      } else {
        EXPECT_TRUE(wave->thisWaveEnemies.empty() && wave->thisWavePrisoners.empty())
            << "the final stretch is a walk to the reward track";
        EXPECT_NE(wave->gateAnim.get(), nullptr) << "the boss's fall opens the last wave's gate";
      }
      for (size_t e = 0; e < wave->thisWaveEnemies.size(); ++e) {
        Enemy_Base* enemy = wave->thisWaveEnemies[e].get();
        ASSERT_NE(enemy, nullptr);
        const bool isBoss = dynamic_cast<Enemy_Boss*>(enemy) != nullptr;
        const bool shouldBe = w + 2 == n && e + 1 == wave->thisWaveEnemies.size();
        EXPECT_EQ(isBoss, shouldBe) << "the boss is the last enemy of the second-to-last wave, and only there";
      }
      prisoners += static_cast<int>(wave->thisWavePrisoners.size());
    }

    // One follower slot per prisoner of the level, and a reward point and label for each and the hero.
    EXPECT_EQ(static_cast<int>(gm->player->randomPositionForAllies.size()), prisoners);
    EXPECT_EQ(gm->thisLevelAlliesCount, prisoners);
    EXPECT_EQ(static_cast<int>(gm->rewardPoints.size()), prisoners + 1);
    WaveController* last = gm->waves.back().get();
    EXPECT_GE(static_cast<int>(last->rewardText.size()), prisoners + 1) << "reward labels fewer than the points";
    EXPECT_GT(gm->thisLevelPotionCount, 0);

    // The hero can walk to every cage and the whole road; no prisoner waits off the mesh.
    const Navigation* nav = (*gw)->Service<Navigation>();
    ASSERT_NE(nav, nullptr);
    ASSERT_NE(nav->mesh(), nullptr);
    const Vec3 start = gm->player->transform().position();
    for (auto& [who, at] : placed) EXPECT_TRUE(Reachable(*nav->mesh(), start, at)) << who << " cannot be reached";
    EXPECT_TRUE(Reachable(*nav->mesh(), start, last->rewardPointEnd->transform().position())) << "the end of the reward track";
  }
}

// Difficulty rises over the twenty: more guards and prisoners, stronger guards and bosses.
TEST(Levels, DifficultyRisesOverTheLevels) {
  struct Size {
    int guards = 0, prisoners = 0, waves = 0;
    float guardHealth = 0, bossHealth = 0;
  };
  std::vector<Size> sizes;
  for (const std::string& name : LevelNames()) {
    auto gw = test::MakeGameWorld();
    ASSERT_TRUE(gw->LoadSceneFile(kAssets / "scenes" / (name + ".json")).ok()) << name;
    GameManager* gm = GameManager::instance.get();
    Size s;
    s.waves = static_cast<int>(gm->waves.size());
    for (auto& w : gm->waves) {
      s.prisoners += static_cast<int>(w->thisWavePrisoners.size());
      for (auto& e : w->thisWaveEnemies) {
        if (dynamic_cast<Enemy_Boss*>(e.get())) s.bossHealth = e->object().Get<HealthScript>()->health;
        else {
          ++s.guards;
          s.guardHealth = std::max(s.guardHealth, e->object().Get<HealthScript>()->health);
        }
      }
    }
    sizes.push_back(s);
  }
  ASSERT_EQ(sizes.size(), 20u);
  for (size_t i = 1; i < sizes.size(); ++i) {
    SCOPED_TRACE("level " + std::to_string(i + 1));
    EXPECT_GE(sizes[i].guards, sizes[i - 1].guards);
    EXPECT_GE(sizes[i].prisoners, sizes[i - 1].prisoners);
    EXPECT_GE(sizes[i].guardHealth, sizes[i - 1].guardHealth);
    EXPECT_GT(sizes[i].bossHealth, sizes[i - 1].bossHealth);
    EXPECT_GE(sizes[i].waves, sizes[i - 1].waves);
  }
  EXPECT_EQ(sizes.front().waves, 3) << "level 1 is short";
  EXPECT_GT(sizes.back().guards, 2 * sizes.front().guards);
}

// Walking the first road of each theme, the top of the view looks above the horizon: the sky shows
// over the far end of the road.
TEST(Levels, TheSkyShowsOverTheRoad) {
  std::set<std::string> themes;
  for (const std::string& name : LevelNames()) {
    std::ifstream in(kAssets / "scenes" / (name + ".json"));
    Json scene = Json::parse(in);
    if (!themes.insert(scene["render"].dump()).second) continue;  // one level per look
    SCOPED_TRACE(name);
    auto gw = test::MakeGameWorld();
    ASSERT_TRUE(gw->LoadSceneFile(kAssets / "scenes" / (name + ".json")).ok());
    gw->Run(0.1f);
    gw->Call("GameManager.StartLevel");
    gw->Run(2.5f);
    ASSERT_TRUE(GameManager::instance->player->canRun) << "still on the first road";
    Camera* cam = Camera::main(**gw);
    ASSERT_NE(cam, nullptr);
    const float half = cam->fieldOfView * 0.5f * 3.14159265f / 180;
    const Vec3 top = cam->transform().rotation() * Vec3{0, std::tan(half), 1};
    EXPECT_GT(top.y / top.Magnitude(), std::sin(3 * 3.14159265f / 180)) << "the top of the view is below the horizon";
  }
  EXPECT_GE(themes.size(), 5u);
}

// When the reward run is over the reward camera looks at the whole band on its points: no piece of
// the level kit (the arch, the gate, scenery) may stand between the camera and any band member.
TEST(Levels, NothingHidesTheBandOnTheRewardTrack) {
  for (const std::string& name : LevelNames()) {
    SCOPED_TRACE(name);
    auto gw = test::MakeGameWorld();
    ASSERT_TRUE(gw->LoadSceneFile(kAssets / "scenes" / (name + ".json")).ok());
    (*gw)->Tick(1.0f / 60);  // lays out the reward points
    GameManager* gm = GameManager::instance.get();
    ASSERT_NE(gm->rewardPointCamera.get(), nullptr);
    // The end of the run: the hero on the point after the last ally, the reward camera live and settled.
    ASSERT_FALSE(gm->rewardPoints.empty());
    gm->player->transform().SetPosition(gm->rewardPoints.back()->transform().position());
    gm->rewardPointCamera->SetPriority(1000);
    gw->Run(4);
    const Vec3 eye = Camera::main(**gw)->transform().position();
    const SceneObject* begin = gm->waves.back()->rewardPointBegin.get();
    std::vector<MeshRenderer*> kit;
    for (MeshRenderer* r : (*gw)->FindAll<MeshRenderer>())
      if (!PartOf(r->object(), begin)) kit.push_back(r);
    ASSERT_FALSE(kit.empty());
    // Every point holds a band member at the end, the hero on the last: look at each one's chest.
    for (size_t i = 0; i < gm->rewardPoints.size(); ++i) {
      const Vec3 chest = gm->rewardPoints[i]->transform().position() + Vec3{0, 1.0f, 0};
      for (MeshRenderer* r : kit)
        EXPECT_FALSE(Crosses(*r, eye, chest)) << "\"" << r->object().name() << "\" (under \""
                                              << (r->transform().parent() ? r->transform().parent()->object().name() : "")
                                              << "\") hides the band member on point " << i;
    }
  }
}

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <unistd.h>
#include <string>

#include "platform/animation/Animator.h"
#include "platform/animation/PropMotion.h"
#include "platform/rendering/MeshRenderer.h"
#include "platform/scene/World.h"
#include "platform/fields/Json.h"
#include "platform/loading/SceneManager.h"
#include "support/TestWorld.h"

using namespace rescue;
namespace fs = std::filesystem;

namespace {

const fs::path kAssets = RESCUE_SOURCE_ASSETS;
const fs::path kKit = kAssets / "templates/kit";

Status LoadEngineOnly(World& world, const std::string& text) {
  fs::path file = fs::temp_directory_path() / ("rescue-kit-" + std::to_string(::getpid()) + ".json");
  std::ofstream(file) << text;
  Status s = world.scenes().LoadFile(file);
  fs::remove(file);
  return s;
}

std::set<std::string> KitFiles() {
  std::set<std::string> out;
  for (auto& e : fs::directory_iterator(kKit))
    if (e.path().extension() == ".json") out.insert("templates/kit/" + e.path().filename().string());
  return out;
}

}  // namespace

// Kit pieces are pure looks: each loads in a world that knows only the engine's components (so a
// gameplay component slipped into one fails here) and draws something.
TEST(KitTemplates, EveryPieceLoadsWithEngineComponentsAlone) {
  const auto files = KitFiles();
  ASSERT_GE(files.size(), 20u);
  for (const std::string& f : files) {
    SCOPED_TRACE(f);
    test::TestWorld world(WorldConfig{kAssets});
    Json scene = {{"format", 1}, {"name", "Piece"}, {"objects", Json::array({{{"template", f}, {"id", "piece"}}})}};
    Status s = LoadEngineOnly(world, scene.dump());
    ASSERT_TRUE(s.ok()) << s.error();
    EXPECT_FALSE(world.FindAll<MeshRenderer>().empty());
  }
}

// The catalogue scene shows every piece, so a new one cannot be left out of it.
TEST(KitTemplates, TheCatalogueSceneHoldsEveryPiece) {
  std::ifstream in(kAssets / "scenes/Kit.json");
  Json scene = Json::parse(in);
  std::set<std::string> shown;
  std::function<void(const Json&)> walk = [&](const Json& list) {
    for (auto& o : list) {
      if (o.contains("template")) shown.insert(o["template"].get<std::string>());
      if (o.contains("children")) walk(o["children"]);
    }
  };
  walk(scene["objects"]);
  for (const std::string& f : KitFiles()) EXPECT_TRUE(shown.count(f)) << f << " is missing from scenes/Kit.json";
  test::TestWorld world(WorldConfig{kAssets});
  Status s = world.scenes().LoadFile(kAssets / "scenes/Kit.json");
  EXPECT_TRUE(s.ok()) << s.error();
}

// Moving pieces name clips their controllers really have, and move when the trigger fires.
TEST(KitTemplates, MovingPiecesAnswerTheirAnimators) {
  struct Case {
    std::string piece, controller, trigger;
  };
  const Case cases[] = {{"gate", "animators/gate.json", "Open"},
                        {"castle_gate", "animators/gate.json", "Open"},
                        {"spikes", "animators/trap.json", "Active"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.piece);
    test::TestWorld world(WorldConfig{kAssets});
    Json scene = {{"format", 1},
                  {"name", "Moving"},
                  {"objects", Json::array({{{"id", "owner"},
                                            {"components", Json::array({{{"type", "Animator"}, {"controller", c.controller}}})},
                                            {"children", Json::array({{{"template", "templates/kit/" + c.piece + ".json"}}})}}})}};
    Status s = LoadEngineOnly(world, scene.dump());
    ASSERT_TRUE(s.ok()) << s.error();
    Animator* anim = world.FindFirst<Animator>();
    ASSERT_NE(anim, nullptr);
    std::vector<PropMotion*> posed;
    for (PropMotion* m : world.FindAll<PropMotion>())
      if (!m->poses.empty()) posed.push_back(m);
    ASSERT_FALSE(posed.empty());
    const AnimatorController* ctl = anim->controller.get();
    ASSERT_NE(ctl, nullptr);
    for (PropMotion* m : posed)
      for (const PropPose& p : m->poses) {
        bool known = false;
        for (auto& st : ctl->states) known = known || st.clip == p.clip;
        EXPECT_TRUE(known) << "pose for clip '" << p.clip << "' that " << c.controller << " never plays";
      }
    for (int i = 0; i < 30; ++i) world.Tick(1.0f / 60);
    std::vector<Vec3> before;
    for (PropMotion* m : posed) before.push_back(m->poseOffset() + m->poseRotation());
    anim->SetTrigger(c.trigger);
    bool moved = false;
    for (int i = 0; i < 90 && !moved; ++i) {
      world.Tick(1.0f / 60);
      for (size_t k = 0; k < posed.size(); ++k)
        moved = moved || (posed[k]->poseOffset() + posed[k]->poseRotation() - before[k]).Magnitude() > 0.1f;
    }
    EXPECT_TRUE(moved);
  }
}

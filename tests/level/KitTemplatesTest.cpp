/*
 * Checks the template files in the kit folder against the engine, the catalogue scene and their
 * animator controllers. KitFiles lists the folder at run time, so a new piece is covered by the
 * load and catalogue tests without being named here; the moving pieces are listed by hand. Scenes
 * are either the real scenes/Kit.json or small Json values that LoadEngineOnly passes through a
 * file. Worlds are built with the asset folder as their root, which is what template paths are
 * relative to.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <algorithm>
#include <set>
#include <string>

#include "platform/animation/Animator.h"
#include "platform/animation/PropMotion.h"
#include "platform/cameras/CameraTour.h"
#include "platform/rendering/Camera.h"
#include "platform/rendering/MeshRenderer.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/widgets/Canvas.h"
#include "platform/fields/Json.h"
#include "platform/loading/SceneManager.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

using namespace rescue;
namespace fs = std::filesystem;

namespace {

const fs::path kAssets = RESCUE_SOURCE_ASSETS;
const fs::path kKit = kAssets / "templates/kit";

// The limit to engine components comes from the world passed in, not from this function. The
// unnamed ofstream is destroyed at the end of its statement, so the text is flushed and closed
// before LoadFile reads it.
Status LoadEngineOnly(World& world, const std::string& text) {
  const TempDir scratch;
  const fs::path file = scratch.path() / "kit.json";
  std::ofstream(file) << text;
  Status s = world.scenes().LoadFile(file);
  return s;
}

// Paths are spelled exactly as a scene's "template" value, so the two can be compared as strings.
// Subfolders are not searched.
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
  // Keeps the loop from passing on a nearly empty folder.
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

// The catalogue scene's tour stops at every piece, so a new one cannot be left out of it.
TEST(KitTemplates, TheCatalogueTourHoldsEveryPiece) {
  std::ifstream in(kAssets / "scenes/Kit.json");
  Json scene = Json::parse(in);
  std::set<std::string> shown;
  // A std::function, because a lambda held in auto could not call itself by name. It collects
  // templates at every depth below the tour.
  std::function<void(const Json&)> walk = [&](const Json& list) {
    for (auto& o : list) {
      if (o.contains("template")) shown.insert(o["template"].get<std::string>());
      if (o.contains("children")) walk(o["children"]);
    }
  };
  // Only children of an object with a CameraTour count; a piece placed elsewhere in the scene is
  // still reported.
  for (const Json& o : scene["objects"])
    if (o.contains("components") && o["components"].dump().find("CameraTour") != std::string::npos) walk(o["children"]);
  for (const std::string& f : KitFiles()) EXPECT_TRUE(shown.count(f)) << f << " is not on the tour of scenes/Kit.json";
  test::TestWorld world(WorldConfig{kAssets});
  Status s = world.scenes().LoadFile(kAssets / "scenes/Kit.json");
  EXPECT_TRUE(s.ok()) << s.error();
}

// Each stop of the tour shows its piece whole and large on the logical screen, one after another,
// and the tour comes back to the first after the last.
TEST(KitTemplates, TheTourShowsEachPieceWholeInTurn) {
  test::TestWorld world(WorldConfig{kAssets});
  Status s = world.scenes().LoadFile(kAssets / "scenes/Kit.json");
  ASSERT_TRUE(s.ok()) << s.error();
  world.Tick(1.0f / 60);
  CameraTour* tour = world.FindFirst<CameraTour>();
  ASSERT_NE(tour, nullptr);
  const int stops = tour->stopCount();
  // Stop numbers are used as child indices below, which holds only if the two counts match.
  ASSERT_EQ(stops, tour->transform().childCount());
  const float dt = 1.0f / 30;
  float t = 0;
  // Runs one past the last stop to check the wrap: with 3 stops it expects 0, 1, 2, 0.
  for (int stop = 0; stop <= stops; ++stop) {
    // Past the glide into this stop, before the next.
    const float look = stop * tour->secondsPerStop + tour->glideSeconds + 0.2f;
    // With 3 s per stop and a 1 s glide, stop 2 would be looked at from 2 * 3 + 1 + 0.2 = 7.2 s.
    // Time carries over between stops, so the tour is never restarted.
    while (t < look) {
      world.Tick(dt);
      t += dt;
    }
    ASSERT_EQ(tour->stop(), stop % stops);
    const SceneObject& piece = tour->transform().GetChild(stop % stops)->object();
    SCOPED_TRACE(piece.name());
    const Camera& cam = *Camera::main(world);
    const DrawnBounds b = BoundsOfDrawn(piece);
    ASSERT_FALSE(b.empty);
    float x0 = 1e9f, x1 = -1e9f, y0 = 1e9f, y1 = -1e9f;
    for (int i = 0; i < 8; ++i) {
      // The bits of i choose the corner: 5 is binary 101 and gives max x, min y, max z.
      const Vec3 corner{i & 1 ? b.max.x : b.min.x, i & 2 ? b.max.y : b.min.y, i & 4 ? b.max.z : b.min.z};
      const Vec3 p = cam.WorldToScreenPoint(corner);
      // Screen coordinates of a point behind the camera would make the extremes below meaningless.
      ASSERT_GT(p.z, 0) << "a corner is behind the camera";
      x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
    }
    EXPECT_GE(x0, 0);
    EXPECT_LE(x1, Canvas::kScreenWidth);
    EXPECT_GE(y0, 0);
    EXPECT_LE(y1, Canvas::kScreenHeight);
    // Either measure will do, so a wide, low piece passes on width and a tall, narrow one on
    // height.
    EXPECT_TRUE(x1 - x0 > 0.5f * Canvas::kScreenWidth || y1 - y0 > 0.3f * Canvas::kScreenHeight) << "shown too small";
  }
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
    // PropMotions without poses have no clip to check and are left out.
    std::vector<PropMotion*> posed;
    for (PropMotion* m : world.FindAll<PropMotion>())
      if (!m->poses.empty()) posed.push_back(m);
    ASSERT_FALSE(posed.empty());
    const AnimatorController* ctl = anim->controller.get();
    ASSERT_NE(ctl, nullptr);
    for (PropMotion* m : posed)
      for (const PropPose& p : m->poses) {
        // A pose whose clip matches no state would never be reached.
        bool known = false;
        for (auto& st : ctl->states) known = known || st.clip == p.clip;
        EXPECT_TRUE(known) << "pose for clip '" << p.clip << "' that " << c.controller << " never plays";
      }
    // Half a second to settle, so that the start-up pose is not taken for the trigger's movement.
    for (int i = 0; i < 30; ++i) world.Tick(1.0f / 60);
    std::vector<Vec3> before;
    // Offset and rotation are added into one vector merely to detect change; the sum has no
    // meaning as a position.
    for (PropMotion* m : posed) before.push_back(m->poseOffset() + m->poseRotation());
    anim->SetTrigger(c.trigger);
    bool moved = false;
    // Allows 1.5 s and stops at the first part that moves.
    for (int i = 0; i < 90 && !moved; ++i) {
      world.Tick(1.0f / 60);
      for (size_t k = 0; k < posed.size(); ++k)
        moved = moved || (posed[k]->poseOffset() + posed[k]->poseRotation() - before[k]).Magnitude() > 0.1f;
    }
    EXPECT_TRUE(moved);
  }
}

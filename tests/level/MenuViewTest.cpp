#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "characters/HealthScript.h"
#include "game_flow/GameManager.h"
#include "characters/PlayerController.h"
#include "platform/rendering/Camera.h"
#include "platform/rendering/MeshRenderer.h"
#include "platform/scene/SceneObject.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/UiLayout.h"
#include "platform/widgets/UiRect.h"
#include "support/GameTestSupport.h"
#include "ui/UI_Manager.h"

using namespace rescue;
namespace fs = std::filesystem;

namespace {

const fs::path kAssets = RESCUE_SOURCE_ASSETS;

// Where a ray enters a renderer's box (in its object's frame, scale included), or infinity.
float RayEntersRenderer(const MeshRenderer& r, Vec3 origin, Vec3 direction) {
  const Transform& t = r.transform();
  const Vec3 s = t.lossyScale();
  if (s.x == 0 || s.y == 0 || s.z == 0) return std::numeric_limits<float>::infinity();
  const Vec3 o = t.InverseTransformPoint(origin);
  Vec3 d = t.InverseTransformDirection(direction);
  d = {d.x / s.x, d.y / s.y, d.z / s.z};
  const LocalBounds b = r.localBounds();
  float enter = 0, leave = std::numeric_limits<float>::infinity();
  for (int i = 0; i < 3; ++i) {
    const float lo = b.center[i] - b.extents[i], hi = b.center[i] + b.extents[i];
    if (std::abs(d[i]) < 1e-9f) {
      if (o[i] < lo || o[i] > hi) return std::numeric_limits<float>::infinity();
      continue;
    }
    float a = (lo - o[i]) / d[i], c = (hi - o[i]) / d[i];
    if (a > c) std::swap(a, c);
    enter = std::max(enter, a);
    leave = std::min(leave, c);
    if (enter > leave) return std::numeric_limits<float>::infinity();
  }
  return enter;
}

bool OnACharacter(const SceneObject& o) {
  for (const Transform* t = &o.transform(); t; t = t->parent())
    if (t->object().Get<HealthScript>()) return true;
  return false;
}

// The world ray through a logical-screen point of the camera.
Vec3 RayThrough(const Camera& cam, float sx, float sy) {
  const float tanV = std::tan(cam.fieldOfView * 0.5f * 3.14159265f / 180.0f);
  const float tanH = tanV * cam.aspect;
  const Vec3 local{(sx / Canvas::kScreenWidth * 2 - 1) * tanH, (sy / Canvas::kScreenHeight * 2 - 1) * tanV, 1};
  return (cam.transform().rotation() * local).Normalized();
}

// The first standing thing a ray through the menu's bands meets between the camera and the hero
// (or the ground) during the menu's first six seconds, or "" when there is none.
std::string FirstObstruction(test::GameWorld& gw) {
  std::vector<Rect> panels;
  for (const char* band : {"TitleBand", "PlayBand"}) {
    SceneObject* o = gw->FindObject(band);
    if (!o || !o->activeInHierarchy()) return std::string(band) + " is not shown";
    panels.push_back(UiLayout::ScreenRect(*o->Get<UiRect>()).value());
  }
  // Standing things only: flat ground, road and markings lie under every view.
  std::vector<const MeshRenderer*> standing;
  for (const MeshRenderer* r : gw->FindAll<MeshRenderer>()) {
    if (OnACharacter(r->object())) continue;
    const LocalBounds b = r->localBounds();
    const Vec3 top = r->transform().TransformPoint(b.center + Vec3{0, b.extents.y, 0});
    if (top.y > 0.3f) standing.push_back(r);
  }
  const Vec3 hero = GameManager::instance->player->transform().position();
  for (int step = 0; step < 30; ++step) {
    const Camera& cam = *Camera::main(*gw);
    const Vec3 eye = cam.transform().position();
    const float toHero = (hero - eye).Magnitude();
    for (const Rect& panel : panels) {
      for (int i = 0; i <= 8; ++i) {
        for (int j = 0; j <= 4; ++j) {
          const Vec3 dir = RayThrough(cam, panel.x + panel.width * i / 8, panel.y + panel.height * j / 4);
          float reach = toHero;
          if (dir.y < 0) reach = std::min(reach, -eye.y / dir.y);  // the ground
          for (const MeshRenderer* r : standing) {
            const float at = RayEntersRenderer(*r, eye, dir);
            if (at < reach)
              return r->object().name() + " under " + r->transform().parent()->object().name() + ", " +
                     std::to_string(at) + " m from the camera at " + std::to_string(gw->clock().time()) + " s";
          }
        }
      }
    }
    gw.Run(0.2f);
  }
  return "";
}

}  // namespace

// While the main menu is up, its camera settles from where the level starts to where the hero
// stands waiting; all that time, what shows through the menu's translucent bands between the
// camera and the hero is open ground: no scenery, prop or wall stands there to loom through them.
TEST(MenuView, NothingStandsBetweenTheMenuCameraAndTheHeroBehindThePanels) {
  for (int level = 1; level <= 20; ++level) {
    const std::string name = "Level " + std::to_string(level);
    SCOPED_TRACE(name);
    auto gw = test::MakeGameWorld();
    Status loaded = gw->LoadSceneFile(kAssets / "scenes" / (name + ".json"));
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    gw->Run(1.0f / 60);
    ASSERT_EQ(QV::UI::UI_Manager::instance->topPage(), "MenuPage");
    EXPECT_EQ(FirstObstruction(*gw), "");
  }
}

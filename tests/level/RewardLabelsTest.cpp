#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "characters/PlayerController.h"
#include "game_flow/GameManager.h"
#include "game_flow/WaveController.h"
#include "platform/rendering/Camera.h"
#include "platform/scene/SceneObject.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/Rect.h"
#include "platform/widgets/TextLabel.h"
#include "platform/widgets/UiLayout.h"
#include "platform/widgets/UiRect.h"
#include "support/GameTestSupport.h"

using namespace rescue;
namespace fs = std::filesystem;

namespace {

const fs::path kAssets = RESCUE_SOURCE_ASSETS;

// The default window is 450 x 870; the logical screen is 828 x 1600.
constexpr float kWindowToLogical = 1600.0f / 870.0f;

struct ShownLabel {
  std::string text;
  Rect screen;  // logical pixels
  float distance = 0;
};

bool Overlap(const Rect& a, const Rect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// Relative luminance of a colour given in the screen's curve, and the contrast of two of them.
float Luminance(Color c) {
  auto lin = [](float v) { return v <= 0.04045f ? v / 12.92f : std::pow((v + 0.055f) / 1.055f, 2.4f); };
  return 0.2126f * lin(c.r) + 0.7152f * lin(c.g) + 0.0722f * lin(c.b);
}
float Contrast(Color a, Color b) {
  const float la = Luminance(a), lb = Luminance(b);
  return (std::max(la, lb) + 0.05f) / (std::min(la, lb) + 0.05f);
}

bool OnScreen(const Rect& r) {
  return r.x < Canvas::kScreenWidth && r.x + r.width > 0 && r.y < Canvas::kScreenHeight && r.y + r.height > 0;
}
bool WhollyOnScreen(const Rect& r) {
  return r.x >= 0 && r.x + r.width <= Canvas::kScreenWidth && r.y >= 0 && r.y + r.height <= Canvas::kScreenHeight;
}

// The shown labels of the row as the main camera sees them now.
std::vector<ShownLabel> ShownLabels(World& world, const WaveController& lastWave) {
  const Camera* cam = Camera::main(world);
  EXPECT_NE(cam, nullptr);
  if (!cam) return {};
  std::vector<ShownLabel> out;
  for (const Ref<TextLabel>& label : lastWave.rewardText) {
    if (!label || !label->object().activeInHierarchy()) continue;
    UiRect* rect = label->object().Get<UiRect>();
    auto corners = rect ? UiLayout::WorldCorners(*rect, cam->transform().position()) : std::nullopt;
    EXPECT_TRUE(corners.has_value()) << label->text();
    if (!corners) continue;
    float x0 = 1e9f, y0 = 1e9f, x1 = -1e9f, y1 = -1e9f, z = 1e9f;
    for (Vec3 c : *corners) {
      Vec3 p = cam->WorldToScreenPoint(c);
      x0 = std::min(x0, p.x), x1 = std::max(x1, p.x), y0 = std::min(y0, p.y), y1 = std::max(y1, p.y);
      z = std::min(z, p.z);
    }
    out.push_back({label->text(), Rect(x0, y0, x1 - x0, y1 - y0), z});
  }
  return out;
}

}  // namespace

// When the win page opens, every multiplier in view reads on its own: the labels on screen stand
// apart, the hero's is wholly in view and tall enough to read at the default window, and each sits
// on a plate that keeps its type readable whatever the ground beneath. The hero's point depends on
// the band he brought, so he is stood on the first, a middle and the last point in turn, and the
// reward camera is made live and left to settle, as the won level's end does.
TEST(RewardLabels, TheLabelsInViewAtTheWinStandApartAndRead) {
  for (int level = 1; level <= 20; ++level) {
    const std::string name = "Level " + std::to_string(level);
    SCOPED_TRACE(name);
    auto gw = test::MakeGameWorld();
    Status loaded = gw->LoadSceneFile(kAssets / "scenes" / (name + ".json"));
    ASSERT_TRUE(loaded.ok()) << loaded.error();
    gw->Run(1.0f / 60);
    GameManager* gm = GameManager::instance.get();
    ASSERT_TRUE(gm && gm->player && gm->rewardPointCamera && !gm->waves.empty());
    const WaveController& last = *gm->waves.back();
    const int points = static_cast<int>(gm->rewardPoints.size());
    for (const Ref<TextLabel>& label : last.rewardText) {
      if (!label || !label->object().activeInHierarchy()) continue;
      const Image* plate = label->object().Get<Image>();
      ASSERT_TRUE(plate && plate->enabled()) << label->text() << " has no plate";
      EXPECT_GE(plate->color().a, 0.8f) << label->text();
      EXPECT_GE(Contrast(label->color(), plate->color()), 4.5f) << label->text();
    }
    gm->player->ChangeCamera(gm->rewardPointCamera);
    for (int at : {0, points / 2, points - 1}) {
      SCOPED_TRACE("hero on point " + std::to_string(at));
      gm->player->transform().SetPosition(gm->rewardPoints[at]->transform().position());
      gw->Run(2.0f);
      std::vector<ShownLabel> labels = ShownLabels(**gw, last);
      ASSERT_EQ(static_cast<int>(labels.size()), points);
      const ShownLabel& hers = labels[at];
      EXPECT_GT(hers.distance, 0);
      EXPECT_TRUE(WhollyOnScreen(hers.screen)) << hers.text;
      EXPECT_GE(hers.screen.height / kWindowToLogical, 28) << hers.text << " is too small to read";
      for (size_t i = 0; i < labels.size(); ++i) {
        const ShownLabel& a = labels[i];
        if (a.distance <= 0 || !OnScreen(a.screen)) continue;
        for (size_t j = i + 1; j < labels.size(); ++j) {
          if (labels[j].distance <= 0 || !OnScreen(labels[j].screen)) continue;
          EXPECT_FALSE(Overlap(a.screen, labels[j].screen)) << a.text << " and " << labels[j].text << " overlap";
        }
      }
    }
  }
}

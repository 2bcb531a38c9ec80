/*
 * Plays real levels with simulated touch input and checks what the camera shows. LevelRun loads a
 * level, starts it from the menu and feeds the pointer frame by frame. One test reaches the boss
 * fight and projects points on the hero and the boss to the screen, comparing them with the HUD
 * rectangles; the other measures the height of the hero's bubble caption. Since the levels are
 * played out, a change in balance or level data can fail these tests as well as a camera change.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "characters/Enemy_Boss.h"
#include "characters/PlayerController.h"
#include "game_flow/GameManager.h"
#include "platform/rendering/Camera.h"
#include "platform/scene/SceneObject.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/TextLabel.h"
#include "platform/widgets/UiLayout.h"
#include "platform/widgets/UiRect.h"
#include "support/GameTestSupport.h"
#include "ui/AlliesCount_Item.h"
#include "ui/BossHealthBar.h"
#include "ui/CoinBar_Item.h"
#include "ui/HUDPage.h"
#include "ui/MenuPage.h"

using namespace rescue;

namespace {

// Loop limits below are counted in these frames: 60 * 400 is 400 seconds of game time.
constexpr float kDt = 1.0f / 60;

// Plays a level as the autoplay's tapper does: holds while the hero walks, taps while he stands.
struct LevelRun {
  // The half second comes before the menu lookup, and the level is started by clicking the button,
  // as a player would. A missing menu is reported without being dereferenced.
  explicit LevelRun(const std::string& level) {
    Status s = gw->LoadSceneFile(std::filesystem::path(RESCUE_SOURCE_ASSETS) / "scenes" / (level + ".json"));
    EXPECT_TRUE(s.ok()) << (s.ok() ? "" : s.error());
    gw->Run(0.5f);
    MenuPage* menu = MenuPage::instance.get();
    EXPECT_TRUE(menu && menu->startButton);
    if (menu && menu->startButton) {
      EXPECT_TRUE(UiLayout::ClickButton(**gw, menu->startButton->object().name()).ok());
    }
    gw->Run(0.1f);
  }
  void Frame() {
    GameManager* gm = GameManager::instance.get();
    if (gm && gm->player) {
      if (gm->player->canRun) Press(true);
      else if (++tapFrames_ % 15 == 0) Press(!pressed_);
    }
    (*gw)->Tick(kDt);
  }
  // Queues an event only when the state changes, so holding through many frames sends a single
  // press. pressed_ must always match the last event queued.
  void Press(bool down) {
    if (pressed_ == down) return;
    pressed_ = down;
    (*gw)->input().QueuePointer(PointerEvent{0, Vec2{414, 800}, down});
  }
  std::unique_ptr<test::GameWorld> gw = test::MakeGameWorld();
  bool pressed_ = false;
  int tapFrames_ = 0;
};

// The HUD's corners, in logical screen pixels: everything the fight must stay clear of.
std::vector<std::pair<std::string, Rect>> HudCorners(World& world) {
  // Elements that are missing or have no screen rectangle are skipped, so the list may come out
  // short; the caller checks its size.
  std::vector<std::pair<std::string, Rect>> out;
  auto add = [&](const std::string& name, SceneObject* o) {
    if (!o) return;
    if (UiRect* r = o->Get<UiRect>())
      if (auto rect = UiLayout::ScreenRect(*r)) out.emplace_back(name, *rect);
  };
  HUDPage* hud = HUDPage::instance.get();
  if (!hud) return out;
  if (hud->pauseBtn) add("pause button", &hud->pauseBtn->object());
  // Takes the rectangle of the label's parent, so the area around the text counts too.
  if (hud->levelNameText)
    if (Transform* pill = hud->levelNameText->object().transform().parent()) add("dungeon name", &pill->object());
  add("super-power button", hud->superPowerBtnParent.get());
  add("tap prompt", hud->tapFast.get());
  if (auto* coins = world.FindFirst<CoinBar_Item>()) add("coin counter", &coins->object());
  if (auto* band = world.FindFirst<AlliesCount_Item>()) add("band counter", &band->object());
  if (auto* boss = world.FindFirst<BossHealthBar>()) add("boss bar", boss->bar.get());
  return out;
}

// Plays to the boss fight of the level and checks, every half second of it, that the hero and the
// boss stand in the view and clear of the HUD's corners.
void ExpectBossFightFramed(const std::string& level) {
  // Names the level in each failure. A failed ASSERT below leaves only this function, so the
  // caller still goes on to its next level.
  SCOPED_TRACE(level);
  LevelRun run(level);
  World& world = **run.gw;
  GameManager* gm = GameManager::instance.get();
  ASSERT_TRUE(gm && gm->player);
  Enemy_Boss* boss = gm->BossOfTheLevel().get();
  ASSERT_TRUE(boss) << "no boss in the second-to-last wave";
  // The fight lasts as long as this very boss is in the manager's enemy list; the same test marks
  // its start and its end.
  auto fighting = [&] {
    return std::any_of(gm->enemyList.begin(), gm->enemyList.end(), [&](const Ref<Enemy_Base>& e) { return e.get() == boss; });
  };
  for (int i = 0; i < 60 * 400 && !fighting(); ++i) {
    run.Frame();
    ASSERT_TRUE(gm->player->isAlive) << "the band fell before the boss";
  }
  ASSERT_TRUE(fighting()) << "the boss fight never began";
  const auto corners = HudCorners(world);
  // Seven elements can be listed. Without this check a HUD that was not found would let the
  // overlap test pass with nothing to compare.
  ASSERT_GE(corners.size(), 6u);

  int samples = 0;
  for (int frame = 1; fighting() && gm->player->isAlive && frame < 60 * 180; ++frame) {
    run.Frame();
    // Samples every 30th frame, but each frame is still played.
    if (frame % 30 != 0) continue;
    ++samples;
    Camera* camera = Camera::main(world);
    ASSERT_TRUE(camera);
    const float t = frame * kDt;
    for (SceneObject* who : {&gm->player->object(), &boss->object()}) {
      const Vec3 feet = who->transform().position();
      Canvas* canvas = who == &boss->object() ? boss->playerCanvas.get() : gm->player->playerCanvas.get();
      // The height of the character's canvas above its feet, or 2 m without one. With 2 m the
      // points tested are at 0, 1 and 2 m.
      const float top = canvas ? canvas->transform().position().y - feet.y : 2.0f;
      for (float h : {0.0f, top * 0.5f, top}) {
        const Vec3 s = camera->WorldToScreenPoint(feet + Vec3{0, h, 0});
        const std::string where = who->name() + " at " + std::to_string(h) + " m, " + std::to_string(t) + " s into the fight";
        // Checked before x and y, because a point behind the camera has no meaningful place on the
        // screen.
        ASSERT_GT(s.z, 0) << where << ": behind the camera";
        EXPECT_TRUE(s.x >= 0 && s.x <= Canvas::kScreenWidth && s.y >= 0 && s.y <= Canvas::kScreenHeight)
            << where << ": off the screen at " << s.x << ", " << s.y;
        for (const auto& [name, rect] : corners)
          EXPECT_FALSE(rect.Contains({s.x, s.y})) << where << ": under the " << name << " at " << s.x << ", " << s.y;
      }
    }
  }
  // Four samples mean the fight lasted at least 120 frames, or two seconds.
  EXPECT_GE(samples, 4) << "the boss fight was over too soon to tell";
}

}  // namespace

TEST(DungeonFraming, TheBossAndTheHeroStayInViewAndClearOfTheHudThroughTheBossFight) {
  ExpectBossFightFramed("Level 20");
  ExpectBossFightFramed("Level 16");
}

// At the default window (450 x 870) the hero's bubble reads wherever the camera stands: every time
// it shows in a level, its caption is at least 20 pixels high on the window.
TEST(EmoteBubble, TheCaptionStaysReadableAtTheDefaultWindowThroughALevel) {
  LevelRun run("Level 20");
  World& world = **run.gw;
  GameManager* gm = GameManager::instance.get();
  ASSERT_TRUE(gm && gm->player && gm->player->emoteText && gm->player->emoteImg);
  TextLabel& caption = *gm->player->emoteText;
  Canvas* canvas = caption.object().GetInParent<Canvas>();
  // The measurement projects the caption through the camera, which makes sense only for a canvas
  // standing in the world.
  ASSERT_TRUE(canvas && !canvas->isScreenSpace());
  constexpr float kWindowHeight = 870;
  int shown = 0;
  float smallest = 1e9f;
  // Stops after 300 seconds, at the hero's death or once a multiplier is reached, whichever comes
  // first.
  for (int i = 0; i < 60 * 300 && gm->player->isAlive && gm->reachedMultiplier <= 0; ++i) {
    run.Frame();
    if (!gm->player->emoteImg->object().activeInHierarchy()) continue;
    ++shown;
    Camera* camera = Camera::main(world);
    ASSERT_TRUE(camera);
    // The caption's letters: its font size in canvas units, drawn at the canvas's scale.
    const Vec3 at = caption.transform().position();
    // A font size of 20 at a canvas scale of 0.01 and a draw scale of 1.5, for example, gives
    // letters 0.3 m high.
    const float letters = caption.fontSize() * canvas->transform().lossyScale().y * canvas->DrawScale(camera->transform().position());
    const Vec3 low = camera->WorldToScreenPoint(at), high = camera->WorldToScreenPoint(at + Vec3{0, letters, 0});
    // Converts from logical screen height to the window's: letters filling one fortieth of the
    // screen come to 870 / 40 = 21.75 pixels and pass.
    const float pixels = (high.y - low.y) * kWindowHeight / Canvas::kScreenHeight;
    smallest = std::min(smallest, pixels);
  }
  // Requires a full second of visible frames in total. If the bubble never appeared, smallest
  // would keep its huge starting value and the next check would pass on its own.
  EXPECT_GE(shown, 60) << "the hero's bubble was hardly ever seen";
  EXPECT_GE(smallest, 20) << "the caption shrank to " << smallest << " px";
}

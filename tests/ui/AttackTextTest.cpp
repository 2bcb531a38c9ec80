/*
 * Tests the pool of short texts that appear where the player presses while the hero is hitting. A
 * tap lands on the full-screen play area, the hero's canAttack decides whether it counts, and the
 * pool then gives its first hidden text, which is placed at the pointer. After two seconds the
 * text hides itself, and being hidden is what makes it free for the next press. The pool has a
 * fixed size, so a press that finds no free text shows nothing. The fixture builds its scene from
 * JSON, with the pool component supplied by each test.
 */
#include <gtest/gtest.h>

#include <string>

#include "characters/PlayerController.h"
#include "game_flow/GameManager.h"
#include "platform/input/Input.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/widgets/TextLabel.h"
#include "platform/widgets/UiLayout.h"
#include "platform/widgets/UiRect.h"
#include "support/GameTestSupport.h"
#include "ui/AttackPlusText.h"
#include "ui/ObjectPool.h"

namespace rescue {
namespace {

constexpr float kDt = 1.0f / 60;

// A hero, a full-screen play area and the game's attack-text pool on its own screen canvas.
std::string Scene(const std::string& pool, const std::string& extra = "") {
  // The extra text goes in front of the first object, so it must be empty or end with a comma. The
  // pool goes on the same object as the Canvas, which is why mainCanvas is expected to be the
  // pool's own object.
  return R"({ "format": 1, "name": "Attack texts", "objects": [)" + extra + R"(
  { "id": "save", "name": "Save", "components": [ { "type": "SaveOrLoadManager" } ] },
  { "id": "hero", "name": "Hero", "tag": "Player", "components": [ { "type": "PlayerController" } ] },
  { "id": "gm", "name": "GameManager", "components": [ { "type": "GameManager", "player": { "ref": "hero" }, "waves": [] } ] },
  { "id": "hud", "name": "HUD", "components": [ { "type": "Canvas" } ], "children": [
      { "id": "playArea", "name": "PlayArea", "components": [
          { "type": "UiRect", "anchorMin": [0, 0], "anchorMax": [1, 1] },
          { "type": "Image", "color": [1, 1, 1, 0], "raycastTarget": true }, { "type": "TouchControl" } ] } ] },
  { "id": "texts", "name": "AttackTextCanvas", "components": [ { "type": "Canvas", "sortOrder": 5 }, )" +
         pool + R"( ] } ] })";
}
// No amountToPool is given, so the tests using this get the default of 20 texts.
const std::string kPool = R"({ "type": "ObjectPool", "objectToPool": "templates/attackText.json" })";

class AttackTextTest : public ::testing::Test {
 protected:
  void Load(const std::string& pool = kPool, const std::string& extra = "") {
    Status s = game->LoadSceneText(Scene(pool, extra));
    ASSERT_TRUE(s.ok()) << (s.ok() ? "" : s.error());
    (*game)->Tick(kDt);
    hero = (*game)->FindFirst<PlayerController>();
    pool_ = ObjectPool::instance.get();
  }
  // A finger goes down and up again on the play area, as on the phone.
  void Tap(Vec2 at) {
    (*game)->input().QueuePointer(PointerEvent{0, at, true});
    (*game)->input().QueuePointer(PointerEvent{0, at, false});
    (*game)->Tick(kDt);
  }
  int Shown() const {
    int n = 0;
    for (auto& t : pool_->pooledObjects) n += t->object().activeInHierarchy() ? 1 : 0;
    return n;
  }

  std::unique_ptr<test::GameWorld> game = test::MakeGameWorld();
  // Both pointers refer into the scene held by game. They are null until Load runs, and a test
  // that replaces game has to call Load again before using them.
  PlayerController* hero = nullptr;
  ObjectPool* pool_ = nullptr;
};

TEST_F(AttackTextTest, ThePoolMakesTwentyHiddenCopiesOfTheTemplateUnderItself) {
  Load();
  ASSERT_EQ(pool_->pooledObjects.size(), 20u);
  for (auto& t : pool_->pooledObjects) {
    ASSERT_TRUE(t);
    EXPECT_EQ(t->transform().parent(), &pool_->transform());
    EXPECT_FALSE(t->object().activeSelf());
    EXPECT_TRUE(t->object().Get<AttackPlusText>());
    EXPECT_EQ(t->object().GetInChildren<TextLabel>(true)->PlainText(), "ATTACK+");
  }
  EXPECT_EQ(pool_->mainCanvas.get(), &pool_->object());
  // All the texts are hidden at this point, so all are free and the first in the list is the one
  // given.
  EXPECT_EQ(pool_->GetPooledObjects(), pool_->pooledObjects[0].get()) << "the first free one, in creation order";
}

TEST_F(AttackTextTest, APressShowsATextAtThePointerOnlyWhileTheHeroIsHitting) {
  Load();
  // The same press is made twice in this test, so the flag is the only thing that differs between
  // no text and one.
  hero->canAttack = false;  // walking, charging or closing in
  Tap({600, 1000});
  EXPECT_EQ(Shown(), 0);

  hero->canAttack = true;
  Tap({600, 1000});
  ASSERT_EQ(Shown(), 1);
  UiRect& text = *pool_->pooledObjects[0];
  // Anchored positions count from the centre of the canvas, here (414, 800), so a press at (600,
  // 1000) becomes (186, 200). The tolerance leaves room for the drift of the first frame.
  EXPECT_NEAR(text.anchoredPosition().x, 600 - 414, 0.1f);
  EXPECT_NEAR(text.anchoredPosition().y, 1000 - 800, 0.1f);
  auto onScreen = UiLayout::ScreenRect(text);
  ASSERT_TRUE(onScreen);
  EXPECT_NEAR(onScreen->center().x, 600, 1);
  EXPECT_NEAR(onScreen->center().y, 1000, 1);

  // Shown for 2 s, then free again.
  game->Run(1.9f, kDt);
  // The text is still there 1.9 s after the press and gone at 2.05 s, which brackets the two
  // seconds.
  EXPECT_EQ(Shown(), 1);
  game->Run(0.15f, kDt);
  EXPECT_EQ(Shown(), 0);
}

TEST_F(AttackTextTest, TheTwentyFirstPressWithinTwoSecondsShowsNoneAndAFreedTextIsReused) {
  Load();
  hero->canAttack = true;
  // Each tap takes one frame, so all twenty take a third of a second and the first text is still
  // showing when the last one appears.
  for (int i = 0; i < 20; ++i) Tap({414, 800});
  EXPECT_EQ(Shown(), 20);
  EXPECT_EQ(pool_->GetPooledObjects(), nullptr);
  Tap({100, 100});
  EXPECT_EQ(Shown(), 20);
  // A text moved to the press at y 100 would stand at 100 - 800 = -700. The texts were placed at
  // 0, and 1.5 allows for their slow drift.
  for (auto& t : pool_->pooledObjects) EXPECT_NEAR(t->anchoredPosition().y, 0, 1.5f) << "none moved to the 21st press";
  EXPECT_EQ(pool_->pooledObjects.size(), 20u) << "the pool never grows";

  // The first text frees itself 2 s after its press and takes the next one.
  int frames = 0;
  // The limit of 300 frames, or 5 s, ends the loop if no text ever hides.
  while (Shown() == 20 && frames < 300) {
    (*game)->Tick(kDt);
    ++frames;
  }
  // The 21 taps above took one frame each and count toward the first text's time, so about 99 more
  // frames make up the 120 of two seconds.
  EXPECT_NEAR((frames + 21) * kDt, 2.0f, 2 * kDt);
  EXPECT_EQ(Shown(), 19);
  EXPECT_FALSE(pool_->pooledObjects[0]->object().activeSelf());
  // Nineteen texts are still showing, so the first is the only free one. Its new height is 1500 -
  // 800 = 700.
  Tap({100, 1500});
  EXPECT_TRUE(pool_->pooledObjects[0]->object().activeSelf());
  EXPECT_NEAR(pool_->pooledObjects[0]->anchoredPosition().y, 700, 0.1f);
}

TEST_F(AttackTextTest, ATextDriftsAboutOneUnitASecondTowardATargetItKeepsForEveryShowing) {
  Load();
  hero->canAttack = true;
  Tap({514, 800});
  // Probe reads the target as JSON. Only its x varies, between -0.5 and 0.5; y and z are 0.
  Json target = game->Probe("AttackText/AttackPlusText.randPos");
  ASSERT_TRUE(target.is_array());
  EXPECT_GE(target[0].get<float>(), -0.5f);
  EXPECT_LE(target[0].get<float>(), 0.5f);
  EXPECT_EQ(target[1].get<float>(), 0);
  EXPECT_EQ(target[2].get<float>(), 0);

  UiRect& text = *pool_->pooledObjects[0];
  float x0 = text.anchoredPosition().x;  // 100 px right of the centre, the target near the centre
  game->Run(1.0f, kDt);
  // The text starts at 514 - 414 = 100 and the target is within half a unit of 0, so after one
  // second it is near 99, still far from arriving. A speed that grew with the distance would fail
  // here.
  EXPECT_NEAR(x0 - text.anchoredPosition().x, 1.0f, 2 * kDt);

  game->Run(1.5f, kDt);
  ASSERT_EQ(Shown(), 0);
  Tap({514, 800});
  // An exact match shows that the target is not drawn again when a text is reused.
  EXPECT_EQ(game->Probe("AttackText/AttackPlusText.randPos"), target);
}

TEST_F(AttackTextTest, APoolWithoutAUsableTemplateMakesNothingAndPressesShowNothing) {
  // The first pool names no template; the second names one that the pool cannot use, and any copy
  // made while finding that out has to be removed again.
  for (const std::string& pool : {std::string(R"({ "type": "ObjectPool" })"),
                                  std::string(R"({ "type": "ObjectPool", "objectToPool": "templates/wave.json" })")}) {
    SCOPED_TRACE(pool);
    game = test::MakeGameWorld();
    Load(pool);
    EXPECT_TRUE(pool_->pooledObjects.empty());
    EXPECT_EQ(pool_->object().transform().childCount(), 0u) << "nothing left behind";
    hero->canAttack = true;
    Tap({414, 800});
    // The press above has already met this null result, so it must be handled as a press that
    // shows nothing.
    EXPECT_EQ(pool_->GetPooledObjects(), nullptr);
  }
}

TEST_F(AttackTextTest, ThePageManagersAttackTextIsTheTemplateWhenTheSceneHasOne) {
  // This pool has no objectToPool of its own, so the path checked below can come only from the
  // page manager's attackText. The amount of 3 replaces the default of 20.
  Load(R"({ "type": "ObjectPool", "amountToPool": 3 })",
       R"({ "id": "pages", "name": "Pages", "components": [ { "type": "UI_Manager", "attackText": "templates/attackText.json" } ] },)");
  ASSERT_EQ(pool_->pooledObjects.size(), 3u);
  EXPECT_EQ(pool_->objectToPool.path(), "templates/attackText.json");
  EXPECT_TRUE(pool_->pooledObjects[0]->object().Get<AttackPlusText>());
}

}  // namespace
}  // namespace rescue

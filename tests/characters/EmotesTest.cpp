#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "characters/AlliesController.h"
#include "characters/EnemyController.h"
#include "characters/PlayerController.h"
#include "platform/scene/SceneObject.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/TextLabel.h"
#include "support/GameTestSupport.h"

namespace rescue {
namespace {

constexpr float kDt = 0.05f;

// The game's own character templates, each with its bubble and emote table.
const char* kScene = R"({ "format": 1, "name": "Emotes",
  "objects": [
    { "id": "save", "name": "SaveStore", "components": [ { "type": "SaveOrLoadManager" } ] },
    { "template": "templates/hero.json", "id": "hero", "position": [0, 0, 0], "rotation": [0, 90, 0] },
    { "template": "templates/ally.json", "id": "ally", "name": "Prisoner", "position": [10, 0, 2] },
    { "template": "templates/enemy.json", "id": "guard", "name": "Guard", "position": [12, 0, 0] },
    { "id": "gm", "name": "GameManager",
      "components": [ { "type": "GameManager", "player": { "ref": "hero" }, "waves": [] } ] } ] })";

// What a test needs of one character's bubble, whichever class carries it.
struct Bubble {
  std::string who;
  Image* image = nullptr;
  TextLabel* caption = nullptr;
  std::function<void(EmoteType, int)> start;  // starts ChangeEmotes on the character
  std::function<void(EmoteType)> play;
};

class EmotesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Status s = game->LoadSceneText(kScene);
    ASSERT_TRUE(s.ok()) << (s.ok() ? "" : s.error());
    game->Run(kDt, kDt);  // first frames: the bubbles are found and hidden
  }

  template <class C>
  Bubble Of(const std::string& who, C& c) {
    return {who, c.emoteImg.get(), c.emoteText.get(),
            [&c](EmoteType t, int n) { c.StartRoutine(c.ChangeEmotes(t, n)); }, [&c](EmoteType t) { c.PlayEmote(t); }};
  }
  std::vector<Bubble> All() {
    World& w = **game;
    return {Of("hero", *w.FindFirst<PlayerController>()), Of("ally", *w.FindObject("Prisoner")->Get<AlliesController>()),
            Of("guard", *w.FindObject("Guard")->Get<EnemyController>())};
  }
  bool Shown(const Bubble& b) { return b.image->object().activeInHierarchy(); }
  // Steps frame by frame until a frame ends with the bubble hidden; the seconds it stayed shown.
  float ShownFor(const Bubble& b, float limit = 10) {
    float t = 0;
    while (Shown(b) && t < limit) {
      (*game)->Tick(kDt);
      t += kDt;
    }
    return t;
  }

  std::unique_ptr<test::GameWorld> game = test::MakeGameWorld();
};

TEST_F(EmotesTest, OneAttackShowsTheAttackSpriteAndCaptionForOneAndAHalfSecondsOnEveryCharacter) {
  for (Bubble& b : All()) {
    SCOPED_TRACE(b.who);
    ASSERT_TRUE(b.image && b.caption);
    EXPECT_FALSE(Shown(b)) << "hidden from the first frame";
    b.start(EmoteType::Attack, 1);
    EXPECT_TRUE(Shown(b));
    EXPECT_EQ(b.image->sprite(), "bubble_attack");
    EXPECT_EQ(b.caption->PlainText(), "Attack");
    EXPECT_NEAR(ShownFor(b), 1.5f, kDt + 1e-4f);
    EXPECT_FALSE(Shown(b));
  }
}

TEST_F(EmotesTest, RepeatsKeepTheBubbleUpInOneStretchAndZeroShowsNothing) {
  Bubble hero = All()[0];
  hero.start(EmoteType::Happy, 3);
  // ShownFor stops at the first frame that ends hidden, so a flicker between repeats would cut it short.
  EXPECT_NEAR(ShownFor(hero), 4.5f, kDt + 1e-4f);
  EXPECT_EQ(hero.caption->PlainText(), "Happy");
  EXPECT_EQ(hero.image->sprite(), "bubble_happy");

  for (int n : {0, -2}) {
    hero.start(EmoteType::Attack, n);
    EXPECT_FALSE(Shown(hero)) << n;
    EXPECT_EQ(hero.caption->PlainText(), "Happy") << n;
  }
}

TEST_F(EmotesTest, TheLastMatchingRowWinsAndAMissingKindKeepsThePreviousLook) {
  PlayerController& heroC = *(*game)->FindFirst<PlayerController>();
  heroC.emotesData = {{EmoteType::Attack, "emote_charge"}, {EmoteType::Happy, "emote_happy"},
                      {EmoteType::Attack, "emote_attack"}};
  Bubble hero = All()[0];
  hero.play(EmoteType::Attack);
  EXPECT_EQ(hero.image->sprite(), "emote_attack");
  EXPECT_FALSE(Shown(hero)) << "PlayEmote alone does not show the bubble";

  hero.start(EmoteType::Help, 1);
  EXPECT_TRUE(Shown(hero));
  EXPECT_EQ(hero.image->sprite(), "emote_attack");
  EXPECT_EQ(hero.caption->PlainText(), "Attack");
}

TEST_F(EmotesTest, TwoRoutinesShareTheBubbleAndTheFirstToHideHidesItForBoth) {
  Bubble ally = All()[1];
  ally.start(EmoteType::Help, 2);
  game->Run(1.0f, kDt);
  ally.start(EmoteType::Happy, 1);
  EXPECT_EQ(ally.caption->PlainText(), "Happy");
  // The first routine hides it at 1.5 s and shows Help again in the same step; the second hides it at 2.5 s.
  game->Run(0.75f, kDt);
  EXPECT_TRUE(Shown(ally));
  EXPECT_EQ(ally.caption->PlainText(), "Help");
  game->Run(0.8f, kDt);
  EXPECT_FALSE(Shown(ally));
}

TEST_F(EmotesTest, AGuardWithoutABubbleShowsNothingAndDoesNotFail) {
  EnemyController& guard = *(*game)->FindObject("Guard")->Get<EnemyController>();
  SceneObject& bubble = guard.emoteImg->object();
  guard.emoteImg.reset();
  guard.StartRoutine(guard.ChangeEmotes(EmoteType::Attack, 2));
  guard.PlayEmote(EmoteType::Attack);
  game->Run(0.5f, kDt);
  EXPECT_FALSE(bubble.activeInHierarchy());
}

}  // namespace
}  // namespace rescue

/*
 * Plays the fixture level frame by frame and checks what a blow shows on screen: a flash on the
 * guard's body and a rising number taken from a fixed pool. Each test builds a Level, which loads
 * the scene and runs it for half a second, then deals damage directly or lets a whole fight play.
 * Numbers are read from the scene objects themselves, so a pooled number counts as shown only
 * while its label has alpha. The last test compares world checksums from runs with and without the
 * feedback.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "characters/EnemyController.h"
#include "characters/HealthScript.h"
#include "characters/PlayerController.h"
#include "game_flow/GameManager.h"
#include "platform/rendering/MeshRenderer.h"
#include "platform/widgets/Canvas.h"
#include "platform/scene/SceneObject.h"
#include "platform/widgets/TextLabel.h"
#include "platform/widgets/UiRect.h"
#include "support/GameTestSupport.h"
#include "ui/FightFeedback.h"

using namespace rescue;

namespace {

constexpr float kDt = 1.0f / 60;
const std::filesystem::path kLevel = std::filesystem::path(RESCUE_TEST_FIXTURES) / "game" / "level.json";

struct Level {
  explicit Level(bool feedback = true) {
    Status s = gw->LoadSceneFile(kLevel);
    EXPECT_TRUE(s.ok()) << (s.ok() ? "" : s.error());
    feedback_ = (*gw)->FindFirst<FightFeedback>();
    EXPECT_TRUE(feedback_) << "the hero comes without his fight feedback";
    // Switched off before the half second below, so a run without feedback has none in any of
    // those frames either.
    if (feedback_ && !feedback) feedback_->SetEnabled(false);
    gw->Run(0.5f);
  }
  // Gives every pooled number, shown or clear, and an empty list when the scene has no
  // DamageNumbers root.
  std::vector<SceneObject*> Numbers() {
    std::vector<SceneObject*> out;
    if (SceneObject* root = (*gw)->FindObject("DamageNumbers"))
      for (Transform* t : root->transform().children()) out.push_back(&t->object());
    return out;
  }
  // A number shows while its label has colour; free ones stay in the scene, clear.
  static TextLabel* LabelOf(SceneObject& number) {
    for (Transform* t : number.transform().children())
      if (t->object().name() == "Label") return t->object().Get<TextLabel>();
    return nullptr;
  }
  std::vector<SceneObject*> ShownNumbers() {
    std::vector<SceneObject*> out;
    for (SceneObject* o : Numbers())
      if (TextLabel* l = LabelOf(*o); l && l->color().a > 0) out.push_back(o);
    return out;
  }
  // Member initialisers run before the constructor body, so the world exists by the time the scene
  // is loaded into it. feedback_ points into that world and is good only as long as gw lives.
  std::unique_ptr<test::GameWorld> gw = test::MakeGameWorld();
  FightFeedback* feedback_ = nullptr;
};

}  // namespace

TEST(FightFeedback, ABlowFlashesTheBodyAndRaisesItsNumberWhichThenGoes) {
  Level level;
  World& world = **level.gw;
  EnemyController* guard = world.FindFirst<EnemyController>();
  ASSERT_TRUE(guard && guard->health && guard->rootMesh);
  MeshRenderer* body = guard->rootMesh->Get<MeshRenderer>();
  ASSERT_TRUE(body);
  ASSERT_TRUE(level.ShownNumbers().empty());

  guard->health->ApplyDamage(20);
  EXPECT_FLOAT_EQ(body->flash, 1);
  auto shown = level.ShownNumbers();
  ASSERT_EQ(shown.size(), 1u);
  // This reference stays usable through the runs below because a spent number is cleared, not
  // destroyed.
  SceneObject& number = *shown[0];
  EXPECT_EQ(Level::LabelOf(number)->text(), "20");
  const Vec3 head = guard->playerCanvas->transform().position();
  EXPECT_GT(number.transform().position().y, head.y) << "the number starts below the head";
  const float startY = number.transform().position().y;

  // The runs add up: at 0.06 s the flash is partly faded, at 0.16 s it is gone while the number
  // still rises, and at 0.86 s the number is gone too.
  level.gw->Run(0.06f);
  EXPECT_GT(body->flash, 0);
  EXPECT_LT(body->flash, 1);
  level.gw->Run(0.1f);
  EXPECT_FLOAT_EQ(body->flash, 0) << "the flash outlasted its time";
  EXPECT_GT(number.transform().position().y, startY + 0.3f) << "the number does not rise";
  EXPECT_EQ(level.ShownNumbers().size(), 1u);
  level.gw->Run(0.7f);
  EXPECT_TRUE(level.ShownNumbers().empty()) << "the number stayed";
  EXPECT_EQ(guard->health->currentHealth, guard->health->health - 20) << "the feedback touched the fight";
}

TEST(FightFeedback, ThePoolNeverGrowsAndABlowWithNoFreeNumberShowsNone) {
  Level level;
  World& world = **level.gw;
  FightFeedback& feedback = *level.feedback_;
  const size_t pool = level.Numbers().size();
  ASSERT_EQ(pool, static_cast<size_t>(feedback.poolSize));
  EnemyController* guard = world.FindFirst<EnemyController>();
  // No frame runs between the blows, so no number can come free: the first poolSize blows use up
  // the pool and the last five find nothing.
  for (int i = 0; i < feedback.poolSize + 5; ++i) guard->health->ApplyDamage(0.5f);
  EXPECT_EQ(level.ShownNumbers().size(), pool);
  EXPECT_EQ(feedback.freeNumbers(), 0);
  EXPECT_EQ(level.Numbers().size(), pool);
  level.gw->Run(1.0f);
  EXPECT_EQ(feedback.freeNumbers(), feedback.poolSize);
}

// The same fight with and without the feedback: the same world, frame after frame.
TEST(FightFeedback, IsPurelyVisualTheFightPlaysTheSameWithoutIt) {
  auto play = [](bool feedback) {
    Level level(feedback);
    World& world = **level.gw;
    GameManager::instance->StartLevel();
    std::vector<uint64_t> sums;
    int hits = 0;
    for (int frame = 0; frame < 60 * 40; ++frame) {
      // The last field alternates every quarter second, true at frames 0 and 30, false at 15 and
      // 45, and both runs get identical input.
      if (frame % 15 == 0) world.input().QueuePointer(PointerEvent{0, Vec2{414, 800}, frame % 30 == 0});
      world.Tick(kDt);
      // One sum per 60 frames makes 40 in all, so an index in the comparison below is also the
      // second at which it was taken.
      if (frame % 60 == 0) sums.push_back(world.Checksum());
      // A number that stays up over several samples is counted each time; only whether the total
      // is above zero matters.
      if (feedback && frame % 10 == 0) hits += static_cast<int>(level.ShownNumbers().size());
    }
    EXPECT_TRUE(!feedback || hits > 0) << "no blow was shown: the comparison proves nothing";
    return sums;
  };
  const auto with = play(true);
  const auto without = play(false);
  ASSERT_EQ(with.size(), without.size());
  for (size_t i = 0; i < with.size(); ++i) EXPECT_EQ(with[i], without[i]) << "the runs part at " << i << " s";
}

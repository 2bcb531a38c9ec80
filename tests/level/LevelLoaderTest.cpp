#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <string>

#include "level/GameData.h"
#include "level/LevelLoaderManager.h"
#include "platform/core/Log.h"
#include "platform/save/SaveService.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/loading/SceneManager.h"
#include "platform/widgets/Slider.h"
#include "platform/widgets/TextLabel.h"
#include "platform/widgets/UiLayout.h"
#include "progression/SaveOrLoadManager.h"
#include "support/GameTestSupport.h"

using namespace rescue;

namespace {

const std::string kAssets = std::string(RESCUE_TEST_FIXTURES) + "/level";
const char* kLevelKey = "Data.txt?tag=CURRENT_LEVEL";
constexpr float kDt = 1.0f / 60;

// The fixture's loading scene with a saved level number (nullopt: a first run).
struct Loading {
  std::unique_ptr<test::GameWorld> gw = test::MakeGameWorld(kAssets);
  World& w = **gw;
  explicit Loading(std::optional<int> saved) {
    if (saved) {
      EXPECT_TRUE(w.Service<SaveService>()->store().Save(kLevelKey, *saved).ok());
    }
    Status s = w.scenes().LoadNow("Loading");
    EXPECT_TRUE(s.ok()) << (s.ok() ? "" : s.error());
  }
  int saved() { return w.Service<SaveService>()->store().LoadInt(kLevelKey); }
  // Frames until the level scene replaced the loading scene.
  void RunUntilLoaded() {
    for (int i = 0; i < 60 && w.scenes().activeSceneName() == "Loading"; ++i) w.Tick(1.0f / 60);
  }
};

}  // namespace

TEST(LevelLoader, LoadsTheSavedLevelAndWrapsPastTheLastOne) {
  struct Case {
    std::optional<int> saved;
    const char* scene;
    int savedAfter;
  };
  for (Case c : {Case{std::nullopt, "Level 1", 1}, Case{2, "Level 2", 2}, Case{20, "Level 20", 20}, Case{21, "Level 1", 1}}) {
    SCOPED_TRACE(c.scene);
    Loading l(c.saved);
    l.RunUntilLoaded();
    EXPECT_EQ(l.w.scenes().activeSceneName(), c.scene);
    EXPECT_NE(l.w.FindObject(std::string("Marker ") + (c.scene + 6)), nullptr);
    EXPECT_EQ(l.saved(), c.savedAfter);
    EXPECT_NE(SaveOrLoadManager::instance.get(), nullptr) << "the store came along";
  }
}

// The bar and the label follow the load's real progress, frame by frame, ending full.
TEST(LevelLoader, TheBarAndPercentageFollowTheLoad) {
  EXPECT_EQ(LevelLoaderManager::PercentText(0.5f), "%50");
  EXPECT_EQ(LevelLoaderManager::PercentText(0), "%0");
  EXPECT_EQ(LevelLoaderManager::PercentText(1), "%100");
  EXPECT_EQ(LevelLoaderManager::PercentText(0.334f), "%33");

  Loading l(1);
  Slider* bar = l.w.FindObject("Bar")->Get<Slider>();
  TextLabel* percent = l.w.FindObject("Percent")->Get<TextLabel>();
  ASSERT_EQ(LevelLoaderManager::instance->slider.get(), bar) << "the first slider of the scene, when none is set";
  std::vector<float> seen;
  for (int i = 0; i < 60 && l.w.scenes().activeSceneName() == "Loading"; ++i) {
    l.w.Tick(1.0f / 60);
    if (l.w.scenes().activeSceneName() != "Loading") break;
    seen.push_back(bar->value());
    EXPECT_EQ(percent->text(), LevelLoaderManager::PercentText(bar->value()));
  }
  ASSERT_GE(seen.size(), 2u);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_GT(seen.back(), seen.front()) << "the bar moves";
  EXPECT_EQ(l.w.scenes().activeSceneName(), "Level 1");
}

TEST(LevelLoader, VersionLabelIsVVersionAndModeInParentheses) {
  Loading l(1);
  l.w.Tick(1.0f / 60);
  EXPECT_EQ(l.w.FindObject("Version")->Get<TextLabel>()->text(), "v1.4(Developement)");
  GameData* data = GameData::instance.get();
  ASSERT_NE(data, nullptr);
  data->versionMode = VersionModes::Release;
  EXPECT_EQ(data->VersionLabel(), "v1.4(Release)");
}

// The first GameData lives on; the one in a later loading scene removes its whole object.
TEST(LevelLoader, ASecondGameDataDestroysItself) {
  Loading l(1);
  GameData* first = GameData::instance.get();
  ASSERT_NE(first, nullptr);
  first->version = "9.9";
  l.RunUntilLoaded();
  ASSERT_TRUE(l.w.scenes().LoadNow("Loading").ok());
  l.w.Tick(1.0f / 60);
  EXPECT_EQ(GameData::instance.get(), first);
  EXPECT_EQ(l.w.FindAll<GameData>(true).size(), 1u);
  EXPECT_EQ(first->version, "9.9");
  EXPECT_EQ(l.w.FindObject("Version")->Get<TextLabel>()->text(), "v9.9(Developement)");
}

// A loader with no level at all reports it instead of wrapping forever.
TEST(LevelLoader, NoLevelsIsReportedNotLoopedOn) {
  Loading l(1);
  LevelLoaderManager::instance->levelsCount = 0;
  testing::internal::CaptureStderr();
  l.w.Tick(1.0f / 60);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("levelsCount"), std::string::npos) << err;
  EXPECT_EQ(l.w.scenes().activeSceneName(), "Loading");
}

// A loading screen held for a minimum time: the level comes once both it is loaded and the time is
// up, and the bar fills with the lesser of the two, ending full.
TEST(LevelLoader, AMinimumTimeHoldsTheLoadingScreenAndPacesTheBar) {
  Loading l(2);
  LevelLoaderManager::instance->minimumSeconds = 0.5f;
  Slider* bar = l.w.FindObject("Bar")->Get<Slider>();
  const double start = l.w.clock().unscaledTime();
  float last = 0;
  int frames = 0;
  while (l.w.scenes().activeSceneName() == "Loading" && frames < 120) {
    l.w.Tick(kDt);
    ++frames;
    if (l.w.scenes().activeSceneName() != "Loading") break;
    EXPECT_GE(bar->value(), last);
    EXPECT_LE(bar->value(), (l.w.clock().unscaledTime() - start) / 0.5 + 1e-4);
    last = bar->value();
  }
  EXPECT_EQ(l.w.scenes().activeSceneName(), "Level 2");
  const double held = l.w.clock().unscaledTime() - start;
  EXPECT_GE(held, 0.5);
  EXPECT_LT(held, 0.6);
  EXPECT_GT(last, 0.8f) << "the bar was nearly full before the switch";
}

// A saved level that is not there (0, left by an older game) does not leave the player on the
// loading screen: it says which level cannot load, on screen and in the log, and its button goes
// back to level 1.
TEST(LevelLoader, ALevelThatCannotLoadIsSaidSoAndTheButtonGoesBackToLevelOne) {
  Loading l(0);
  LogCapture log;
  for (int i = 0; i < 10; ++i) l.w.Tick(kDt);
  EXPECT_EQ(l.w.scenes().activeSceneName(), "Loading");
  EXPECT_EQ(LevelLoaderManager::instance->loadFailure(), "Cannot load Level 0");
  EXPECT_EQ(l.w.FindObject("LoadingText")->Get<TextLabel>()->text(), "Cannot load Level 0");
  EXPECT_TRUE(l.w.FindObject("Failure")->activeSelf());
  EXPECT_TRUE(log.Contains("Cannot load Level 0")) << log.text();
  EXPECT_EQ(l.saved(), 0) << "nothing changes until the player asks";

  ASSERT_TRUE(UiLayout::ClickButton(l.w, "BackButton").ok());
  l.RunUntilLoaded();
  EXPECT_EQ(l.w.scenes().activeSceneName(), "Level 1");
  EXPECT_EQ(l.saved(), 1);
}

#pragma once
#include <string>

#include "platform/routines/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/fields/Fields.h"

namespace rescue {

class Button;
class SceneObject;
class Slider;
class TextLabel;

// Lives in the loading scene: at its first frame it loads the level whose number is saved,
// wrapping to level 1 past the last one, and shows the progress and the version meanwhile.
// A level that cannot be loaded is said so on screen and in the log, and the failure panel
// offers to go back to level 1.
class LevelLoaderManager : public Component {
 public:
  static Ref<LevelLoaderManager> instance;

  Ref<Slider> slider;
  Ref<TextLabel> loadingPercent;
  Ref<TextLabel> versionName;
  std::string levelScenesKey;
  std::string loadingSceneKey;
  int levelsCount = 0;
  // The loading screen stays at least this long (unscaled seconds), so it does not just flash; the
  // bar then never runs ahead of the time either. 0: the level comes as soon as it is loaded.
  float minimumSeconds = 0;
  // The "Loading..." line, which names the level that cannot be loaded; the panel shown then, and
  // its button back to level 1.
  Ref<TextLabel> loadingText;
  Ref<SceneObject> failurePanel;
  Ref<Button> backToFirstLevelButton;

  void OnCreate() override;
  void OnFirstFrame() override;

  void LoadLevel(int level);
  Routine LoadScenesAsync(int level);
  void LoadLoadingScene();
  bool HasNextLevel(int i);
  // Saves level 1 as the level to play and loads it; what the failure panel's button does.
  void BackToFirstLevel();
  // Why the last load failed ("Cannot load Level 0"); empty while none did.
  const std::string& loadFailure() const { return loadFailure_; }

  // The scene name of level k: prefix, one blank, number.
  std::string LevelSceneName(int level) const { return levelScenesKey + " " + std::to_string(level); }
  // "%" followed by the whole percentage of a load progress 0..1.
  static std::string PercentText(float progress);

  static void Describe(Fields<LevelLoaderManager>& f);

 private:
  void ShowLoadFailure(const std::string& message);

  RoutineHandle loadCorutine{};
  std::string loadFailure_;
};

}  // namespace rescue

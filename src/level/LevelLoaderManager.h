#pragma once
#include <string>

#include "platform/routines/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/fields/Fields.h"

namespace rescue {

class Slider;
class TextLabel;

// Lives in the loading scene: at its first frame it loads the level whose number is saved,
// wrapping to level 1 past the last one, and shows the progress and the version meanwhile.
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

  void OnCreate() override;
  void OnFirstFrame() override;

  void LoadLevel(int level);
  Routine LoadScenesAsync(int level);
  void LoadLoadingScene();
  bool HasNextLevel(int i);

  // The scene name of level k: prefix, one blank, number.
  std::string LevelSceneName(int level) const { return levelScenesKey + " " + std::to_string(level); }
  // "%" followed by the whole percentage of a load progress 0..1.
  static std::string PercentText(float progress);

  static void Describe(Fields<LevelLoaderManager>& f);

 private:
  RoutineHandle loadCorutine{};
};

}  // namespace rescue

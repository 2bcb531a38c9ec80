#pragma once
#include <string>

#include "platform/fields/Fields.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace rescue {

class SceneObject;
class Slider;
class TextLabel;

// The boss at the top of the HUD: from the start of his intro until he falls, a bar that empties as
// he is hit, and for the length of the intro his title across the screen. It only watches the game
// manager and the boss, and changes nothing in the fight.
class BossHealthBar : public Component {
 public:
  static void Describe(Fields<BossHealthBar>& f);

  Ref<SceneObject> bar;         // shown while the boss is staged or fights
  Ref<Slider> barSlider;        // his remaining share of health
  Ref<SceneObject> titleCard;   // shown for the length of the intro
  Ref<TextLabel> titleText;     // the title on the card and on the bar take `title`
  Ref<TextLabel> barCaption;
  std::string title = "THE WARDEN";
  float holdEmptyTime = 1.0f;  // seconds the emptied bar stays after his fall

  void OnFirstFrame() override;
  void OnFrame() override;
  bool looksOnly() const override { return true; }

 private:
  float sinceFall_ = 0;
};

}  // namespace rescue

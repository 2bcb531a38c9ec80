#pragma once
#include "platform/scene/Ref.h"
#include "platform/fields/Fields.h"
#include "ui/QV_Page.h"

namespace rescue {

class Button;
class TextLabel;

// The main menu: its start button starts the level.
class MenuPage : public QV::UI::QV_Page {
 public:
  static Ref<MenuPage> instance;

  Ref<Button> startButton;
  Ref<TextLabel> levelNameText;  // which dungeon the play button starts

  void SetValues() override;
  void SetValuesOnSceneLoad() override;

  static void Describe(Fields<MenuPage>& f);
};

}  // namespace rescue

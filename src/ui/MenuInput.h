#pragma once
#include <vector>

#include "platform/fields/Fields.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace rescue {

class Button;
class UiRect;

namespace QV::UI {
class QV_Page;
}

// The pages' keys and controller buttons. On a page other than the HUD the arrow keys and the
// d-pad move a focus over its buttons (in the page's own order, then its items'), and Enter or A
// presses the focused one: down shows it pressed, up clicks it, as a finger would. On the HUD,
// Y presses the super-power button and Start the pause button; on the pause page Start resumes.
// The focus ring shows only while the keyboard or a controller was used last.
class MenuInput : public Component {
 public:
  Ref<UiRect> focusRing;  // drawn over the focused button, a little larger
  float ringMargin = 14;  // pixels of ring around the button on each side

  void OnFrame() override;

  // The focused button's object name, or an empty text (for probes).
  std::string focused() const;

  static void Describe(Fields<MenuInput>& f);

 private:
  std::vector<Button*> Focusable(QV::UI::QV_Page& page) const;
  void Move(const std::vector<Button*>& buttons, int step);
  void PlaceRing(bool show);
  // Follows the open page: a new one starts on its first button. Returns it (null when none).
  QV::UI::QV_Page* Sync();

  Ref<QV::UI::QV_Page> page_;  // the page the focus belongs to
  Ref<Button> focus_;
  Ref<Button> pressing_;       // held down by Enter or A, clicked on release
};

}  // namespace rescue

/*
 * Lets keys and a gamepad work the pages' buttons. Each frame Sync matches the focus to the top
 * page; then the HUD takes its direct buttons, while other pages take moves, a press and its
 * release. The actions go through the buttons' own Click, so their listeners decide what happens.
 * Sync runs again after a click or a step back, because either may have changed the top page. The
 * ring is placed last, from the focus that results.
 */
#include "ui/MenuInput.h"

#include <algorithm>

#include "platform/input/Input.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/UiLayout.h"
#include "platform/widgets/UiRect.h"
#include "tutorials/FirstSceneTutorial.h"
#include "ui/HUDPage.h"
#include "ui/PausePage.h"
#include "ui/UI_Manager.h"

namespace rescue {

namespace {

bool AnyDown(const Input& in, std::initializer_list<Key> keys, std::initializer_list<PadButton> buttons) {
  return std::any_of(keys.begin(), keys.end(), [&](Key k) { return in.KeyDown(k); }) ||
         std::any_of(buttons.begin(), buttons.end(), [&](PadButton b) { return in.ButtonDown(b); });
}

bool AnyUp(const Input& in, std::initializer_list<Key> keys, std::initializer_list<PadButton> buttons) {
  return std::any_of(keys.begin(), keys.end(), [&](Key k) { return in.KeyUp(k); }) ||
         std::any_of(buttons.begin(), buttons.end(), [&](PadButton b) { return in.ButtonUp(b); });
}

// The button's own flags aren't enough: one under a hidden parent must not take the focus either.
bool Usable(const Button& b) {
  return b.enabled() && b.interactable() && b.object().activeInHierarchy() && !b.object().isDestroyed();
}

}  // namespace

// The order of this list is the order the focus moves in, with the page's own buttons before those
// of its items.
std::vector<Button*> MenuInput::Focusable(QV::UI::QV_Page& page) const {
  std::vector<Button*> out;
  for (Button* b : page.object().GetAllInChildren<Button>())
    if (Usable(*b)) out.push_back(b);
  for (const auto& item : page.items)
    if (item)
      for (Button* b : item->object().GetAllInChildren<Button>())
        if (Usable(*b)) out.push_back(b);
  return out;
}

// Wraps round at both ends; adding n keeps the sum from going negative, so with 4 buttons a step
// of -1 from 0 gives 3 % 4 = 3. When the focused button isn't in the list, a step either way lands
// on the first.
void MenuInput::Move(const std::vector<Button*>& buttons, int step) {
  if (buttons.empty()) return;
  auto at = std::find(buttons.begin(), buttons.end(), focus_.get());
  int n = static_cast<int>(buttons.size());
  int i = at == buttons.end() ? 0 : (static_cast<int>(at - buttons.begin()) + step + n) % n;
  focus_ = Ref<Button>(buttons[i]);
}

// Returns the top page, or null when none is open, after dropping focus and press if the page has
// changed.
QV::UI::QV_Page* MenuInput::Sync() {
  QV::UI::UI_Manager* ui = QV::UI::UI_Manager::instance.get();
  QV::UI::QV_Page* page = nullptr;
  if (ui && !ui->openPages().empty()) page = ui->openPages().back().get();
  if (page != page_.get()) {
    // A press begun on the old page is dropped.
    page_ = Ref<QV::UI::QV_Page>(page);
    focus_ = Ref<Button>();
    // Ends the pressed look without a click.
    if (pressing_) pressing_->PressEnded();
    pressing_ = Ref<Button>();
  }
  // The HUD gets no focus, since its buttons answer to fixed gamepad buttons.
  if (page && !dynamic_cast<HUDPage*>(page)) {
    std::vector<Button*> buttons = Focusable(*page);
    // A focused button that has since become unusable gives way to the first usable one.
    if (focus_ && std::find(buttons.begin(), buttons.end(), focus_.get()) == buttons.end()) focus_ = Ref<Button>();
    if (!focus_ && !buttons.empty()) focus_ = Ref<Button>(buttons.front());
  }
  return page;
}

void MenuInput::OnFrame() {
  QV::UI::UI_Manager* ui = QV::UI::UI_Manager::instance.get();
  const Input& in = world().input();
  QV::UI::QV_Page* page = Sync();
  if (!page) {
    PlaceRing(false);
    return;
  }

  if (auto* hud = dynamic_cast<HUDPage*>(page)) {
    PlaceRing(false);
    // The on-screen buttons do the work, so the gauge and the listeners decide as for a finger.
    if (in.ButtonDown(PadButton::Y) && hud->superPowerBtn) {
      // A lesson pointing at the button ends on Y as on a finger's press; the gauge decides the rest.
      if (FirstSceneTutorial* tutorial = FirstSceneTutorial::instance.get(); tutorial && tutorial->tutIsPlaying)
        tutorial->StopTutorial();
      hud->superPowerBtn->Click();
    }
    else if (in.ButtonDown(PadButton::Start) && hud->pauseBtn) hud->pauseBtn->Click();
    Sync();
    return;
  }
  if (dynamic_cast<PausePage*>(page) && in.ButtonDown(PadButton::Start)) {
    // The page came from the manager, so ui can't be null here.
    ui->OnBackPressed();
    Sync();
    return;
  }

  std::vector<Button*> buttons = Focusable(*page);

  if (AnyDown(in, {Key::Down, Key::Right, Key::Tab}, {PadButton::DpadDown, PadButton::DpadRight})) Move(buttons, 1);
  else if (AnyDown(in, {Key::Up, Key::Left}, {PadButton::DpadUp, PadButton::DpadLeft})) Move(buttons, -1);

  // A press keeps its own reference because the focus may move while the key is held. A second key
  // going down can't start another press until this one ends.
  if (AnyDown(in, {Key::Return}, {PadButton::A}) && focus_ && !pressing_) {
    pressing_ = focus_;
    pressing_->PressBegan();
  } else if (AnyUp(in, {Key::Return}, {PadButton::A}) && pressing_) {
    Ref<Button> pressed = pressing_;
    // Cleared before the click, so that if the click changes the page, the Sync below finds no
    // press to end a second time.
    pressing_ = Ref<Button>();
    pressed->PressEnded();
    // Moving away before letting go cancels the press, as sliding a finger off does.
    if (pressed.get() == focus_.get()) pressed->Click();
    Sync();
  }
  InputDevice device = in.lastDevice();
  // With the pointer in use the ring hides but the focus stays, so the next key press carries on
  // from there.
  PlaceRing(device != InputDevice::Pointer);
}

// Hides the ring when it isn't wanted, nothing has focus or the focused button has no rect.
void MenuInput::PlaceRing(bool show) {
  if (!focusRing) return;
  SceneObject& ring = focusRing->object();
  std::optional<Rect> at;
  if (show && focus_)
    if (UiRect* r = focus_->object().Get<UiRect>()) at = UiLayout::ScreenRect(*r);
  if (!at) {
    if (ring.activeSelf()) ring.SetActive(false);
    return;
  }
  // With both anchors in one corner and the pivot in the middle, the position is the ring's centre
  // and the size its full size. A button at x 100, 200 wide, with a margin of 8 gives a centre of
  // 200 and a width of 216.
  focusRing->SetAnchors({0, 0}, {0, 0});
  focusRing->SetPivot({0.5f, 0.5f});
  focusRing->SetAnchoredPosition({at->x + at->width / 2, at->y + at->height / 2});
  focusRing->SetSizeDelta({at->width + 2 * ringMargin, at->height + 2 * ringMargin});
  if (!ring.activeSelf()) ring.SetActive(true);
}

std::string MenuInput::focused() const { return focus_ ? focus_->object().name() : std::string(); }

void MenuInput::Describe(Fields<MenuInput>& f) {
  f.Field("focusRing", &MenuInput::focusRing).Field("ringMargin", &MenuInput::ringMargin).ReadOnly("focused", &MenuInput::focused);
}

}  // namespace rescue

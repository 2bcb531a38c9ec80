#include "game_flow/TouchControl.h"

#include <algorithm>
#include <array>

#include "game_flow/GameManager.h"
#include "game_flow/PlayScreen.h"
#include "platform/input/Input.h"
#include "platform/scene/World.h"

namespace rescue {

namespace {

constexpr std::array kRunKeys = {Key::Up, Key::W, Key::Return};
constexpr std::array kRunButtons = {PadButton::A, PadButton::RightTrigger};

// The keys reach the play area when a finger would: no page covers it but the HUD.
bool PlayAreaOpen() { return PlayScreen::Get().PlayAreaOpen(); }

void Press(GameManager& gm) {
  gm.MouseHolded();
  gm.RiseAttackSpeedOnTap();
  gm.ShowAttacktext();
}

}  // namespace

void TouchControl::OnPointerDown(const PointerEvent&) {
  if (GameManager* gm = GameManager::instance.get()) Press(*gm);
}

void TouchControl::OnPointerUp(const PointerEvent&) {
  if (GameManager* gm = GameManager::instance.get()) gm->MouseReleased();
}

void TouchControl::OnFrame() {
  GameManager* gm = GameManager::instance.get();
  if (!gm) return;
  const Input& in = world().input();
  if (PlayAreaOpen()) {
    int presses = 0;
    for (Key k : kRunKeys) presses += in.KeyDown(k) ? 1 : 0;
    for (PadButton b : kRunButtons) presses += in.ButtonDown(b) ? 1 : 0;
    for (int i = 0; i < presses; ++i) Press(*gm);
    if (presses > 0) holding_ = true;
  }
  // The release is the play area's wherever the press began: a page opened meanwhile does not
  // leave the band running.
  bool held = std::any_of(kRunKeys.begin(), kRunKeys.end(), [&](Key k) { return in.KeyHeld(k); }) ||
              std::any_of(kRunButtons.begin(), kRunButtons.end(), [&](PadButton b) { return in.ButtonHeld(b); });
  if (holding_ && !held) {
    holding_ = false;
    gm->MouseReleased();
  }
}

}  // namespace rescue

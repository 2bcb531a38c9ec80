#include "game_flow/TouchControl.h"

#include "game_flow/GameManager.h"

namespace rescue {

void TouchControl::OnPointerDown(const PointerEvent&) {
  GameManager* gm = GameManager::instance.get();
  if (!gm) return;
  gm->MouseHolded();
  gm->RiseAttackSpeedOnTap();
  gm->ShowAttacktext();
}

void TouchControl::OnPointerUp(const PointerEvent&) {
  if (GameManager* gm = GameManager::instance.get()) gm->MouseReleased();
}

}  // namespace rescue

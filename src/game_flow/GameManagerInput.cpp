/*
 * Turns presses and releases on the play area into running and walking for the hero and his band,
 * and shows a floating text for an attack tap. A press calls MouseHolded, RiseAttackSpeedOnTap and
 * ShowAttacktext in that order; a release calls MouseReleased alone. Both movement handlers change
 * speed, animation and run particles together, and leave all three as they are while the hero's
 * canRun is off.
 */
#include "characters/AlliesController.h"
#include "characters/CharacterAnimation.h"
#include "characters/PlayerController.h"
#include "game_flow/GameManager.h"
#include "game_flow/PlayScreen.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/widgets/UiRect.h"
#include "tutorials/FirstSceneTutorial.h"

namespace rescue {

void GameManager::MouseHolded() {
  // Any touch ends a showing lesson, whatever the hero is doing.
  if (FirstSceneTutorial* tutorial = FirstSceneTutorial::instance.get(); tutorial && tutorial->tutIsPlaying)
    tutorial->StopTutorial();
  if (!player || !player->canRun) return;
  PlayerController& hero = *player;
  hero.ChangeSpeed(hero.normalSpeed, hero.runSpeed);
  if (hero.anim) hero.anim->PlayRunAnim();
  hero.PlayRunParticles(true);
  for (auto& ally : allies) {
    if (!ally) continue;
    if (ally->anim) ally->anim->PlayRunAnim();
    ally->PlayRunParticles(true);
  }
}

void GameManager::MouseReleased() {
  if (!player || !player->canRun) return;
  PlayerController& hero = *player;
  hero.ChangeSpeed(hero.runSpeed, hero.normalSpeed);
  if (hero.anim) hero.anim->PlayWalkAnim();
  hero.PlayRunParticles(false);
  for (auto& ally : allies) {
    if (!ally) continue;
    if (ally->anim) ally->anim->PlayWalkAnim();
    ally->PlayRunParticles(false);
  }
}

void GameManager::RiseAttackSpeedOnTap() { TapBoost::Press(attackSpeedBoostTimer); }

void GameManager::ShowAttacktext() {
  // The boost has no such test: a tap while the hero cannot attack still restarts its timer, and
  // only the text is left out.
  if (!player || !player->canAttack) return;
  UiRect* text = PlayScreen::Get().TakeAttackText();
  if (!text) return;  // no pool, or all of its texts are in use
  Vec2 pointer = world().input().pointerPosition();
  text->SetAnchoredPosition({pointer.x + mouseOffset.x, pointer.y + mouseOffset.y});
  StartRoutine(ActiveAttackPlus(text));
}

Routine GameManager::ActiveAttackPlus(Ref<UiRect> rectTransform) {
  if (!rectTransform) co_return;
  rectTransform->object().SetActive(true);
  co_await Wait(2);
  // Tested again because the text may have gone during the two seconds.
  if (rectTransform) rectTransform->object().SetActive(false);
}

}  // namespace rescue

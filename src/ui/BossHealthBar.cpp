/*
 * Works out each frame, from the game manager and the boss, whether the health bar and the title
 * card should show, and switches an object only when its state differs. The one thing carried
 * between frames is the time since the boss fell, which keeps the emptied bar up a little longer.
 */
#include "ui/BossHealthBar.h"

#include <algorithm>

#include "characters/Enemy_Boss.h"
#include "characters/HealthScript.h"
#include "game_flow/GameManager.h"
#include "platform/scene/Clock.h"
#include "platform/scene/SceneObject.h"
#include "platform/widgets/Slider.h"
#include "platform/widgets/TextLabel.h"

namespace rescue {

void BossHealthBar::Describe(Fields<BossHealthBar>& f) {
  f.Field("bar", &BossHealthBar::bar)
      .Field("barSlider", &BossHealthBar::barSlider)
      .Field("titleCard", &BossHealthBar::titleCard)
      .Field("titleText", &BossHealthBar::titleText)
      .Field("barCaption", &BossHealthBar::barCaption)
      .Field("title", &BossHealthBar::title)
      .Field("holdEmptyTime", &BossHealthBar::holdEmptyTime);
}

void BossHealthBar::OnFirstFrame() {
  if (titleText) titleText->SetText(title);
  if (barCaption) barCaption->SetText(title);
}

void BossHealthBar::OnFrame() {
  GameManager* gm = GameManager::instance.get();
  Enemy_Boss* boss = gm ? gm->BossOfTheLevel().get() : nullptr;
  HealthScript* health = boss ? boss->health.get() : nullptr;
  const bool staged = gm && gm->isBossplayed && boss && health;
  const bool alive = staged && health->alive;
  // The intro ends when the fight begins, and the fight begins with the boss on the fight's list.
  const bool fighting = staged && std::any_of(gm->enemyList.begin(), gm->enemyList.end(),
                                              [boss](const Ref<Enemy_Base>& e) { return e.get() == boss; });
  // The count runs only while a staged boss is dead and starts again from 0 whenever he is alive.
  if (alive) sinceFall_ = 0;
  else if (staged) sinceFall_ += clock().deltaTime();
  const bool showBar = staged && (alive || sinceFall_ < holdEmptyTime);
  if (bar && bar->activeSelf() != showBar) bar->SetActive(showBar);
  // A shown bar means the boss is staged, so health isn't null here. The test on the full health
  // prevents a division by zero, and the floor keeps overkill at empty: 30 of 120 gives 0.25, -10
  // of 120 gives 0.
  if (showBar && barSlider && health->health > 0) barSlider->SetValue(std::max(0.0f, health->currentHealth / health->health));
  const bool showTitle = alive && !fighting;
  if (titleCard && titleCard->activeSelf() != showTitle) titleCard->SetActive(showTitle);
}

}  // namespace rescue

#pragma once
#include "characters/Enemy_Base.h"

namespace rescue {

// The guard of the last dungeon. Unlike an ordinary guard it halts its agent on arrival, stands
// its ground while striking (it still turns), swings on every blow, turns to a new target only
// after a full wait, and its death opens the gate of the level's last wave.
class Enemy_Boss : public Enemy_Base {
 public:
  Enemy_Boss() { isAlive = true; }

  Routine TakeDamage() override;
  void OnFrame() override;
  void Die() override;
  void ChooseTarget() override;

  // The intro's roar: the first clip of its own sound player.
  void PlayBossSfx();

  static void Describe(Fields<Enemy_Boss>& f);
};

}  // namespace rescue

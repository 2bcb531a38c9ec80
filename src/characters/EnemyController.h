/*
 * Fills in the ordinary guard's attack and death on top of what Enemy_Base does.
 */
#pragma once
#include "characters/Enemy_Base.h"

namespace rescue {

// The ordinary guard.
class EnemyController : public Enemy_Base {
 public:
  EnemyController() { isAlive = true; }

  Routine TakeDamage() override;
  void Die() override;

  static void Describe(Fields<EnemyController>& f);
};

}  // namespace rescue

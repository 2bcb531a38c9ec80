#pragma once

namespace rescue {

// Animator parameter names every character controller offers. "Run" and "Walk" are bools even
// though their constants carry the trigger suffix; the others are triggers.
struct AnimationTags {
  static constexpr const char* RUN_TRIGGER = "Run";
  static constexpr const char* IDLE_TRIGGER = "Idle";
  static constexpr const char* WALK_TRIGGER = "Walk";
  static constexpr const char* CHEER_UP_TRIGGER = "Happiness";
  static constexpr const char* CHARGE_TRIGGER = "Attack Command";
  static constexpr const char* ATTACK_TRIGGER = "Attack";
  static constexpr const char* SUPER_POWER_TRIGGER = "SuperPower1";
  static constexpr const char* RAGE_TRIGGER = "Rage";
  static constexpr const char* INTRO_TRIGGER = "Intro";
  // Kept for the controllers; no gesture fires them.
  static constexpr const char* HIT_TRIGGER = "Hit";
  static constexpr const char* DEATH_TRIGGER = "Death";
};

}  // namespace rescue

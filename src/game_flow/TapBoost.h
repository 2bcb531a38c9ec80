#pragma once

namespace rescue {

// The tap boost, the one rule behind a press on the play area: each press gives the hero one
// second in which his hit timer runs twice as fast and his attack animation plays at 1.5 times its
// speed. The time left lives in GameManager::attackSpeedBoostTimer (a scene field and probe path);
// everything that sets, counts down or reads it goes through here.
struct TapBoost {
  static constexpr float kSeconds = 1;

  static void Press(float& timeLeft) { timeLeft = kSeconds; }
  // It may end slightly below zero and stays there until the next press.
  static void CountDown(float& timeLeft, float dt) {
    if (timeLeft > 0) timeLeft -= dt;
  }
  static bool Active(float timeLeft) { return timeLeft > 0; }
  // How far the hero's hit timer runs down this frame.
  static float HitTimerStep(float timeLeft, float dt) { return Active(timeLeft) ? 2 * dt : dt; }
  static float AttackAnimationSpeed(float timeLeft) { return Active(timeLeft) ? 1.5f : 1.0f; }
};

}  // namespace rescue

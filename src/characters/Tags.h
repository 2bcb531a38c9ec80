#pragma once

namespace rescue {

// Object tags the game compares against. The hero carries PLAYER_TAG, allies ALLIES_TAG and
// enemies ENEMY_TAG.
struct Tags {
  static constexpr const char* GROUND_TAG = "Ground";
  static constexpr const char* PLAYER_TAG = "Player";
  static constexpr const char* ALLIES_TAG = "Ally";
  static constexpr const char* ENEMY_TAG = "Enemy";
  static constexpr const char* POTION_TAG = "Potion";
  static constexpr const char* UNTAGGED_TAG = "Untagged";
  static constexpr const char* MAIN_CAMERA_TAG = "MainCamera";
  static constexpr const char* HEALTH_UI = "HealthUI";
};

}  // namespace rescue

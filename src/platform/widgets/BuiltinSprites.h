#pragma once
#include <array>
#include <string_view>

namespace rescue {

// Sprites the window draws itself at start-up; an image may name them without a file in assets/ui.
inline constexpr std::array<std::string_view, 36> kBuiltinSprites = {
    "white", "panel", "circle", "ring", "bubble", "potion", "band", "pause", "superpower", "star", "heart",
    "emote_charge", "emote_attack", "emote_help", "emote_happy", "arrow",
    "bubble_charge", "bubble_attack", "bubble_help", "bubble_happy",
    "play", "settings", "sound", "music", "coin", "replay", "next", "back", "skull", "button", "glow", "hand",
    "key", "key_up", "pad_button", "focus"};

inline bool IsBuiltinSprite(std::string_view name) {
  for (auto s : kBuiltinSprites)
    if (s == name) return true;
  return false;
}

}  // namespace rescue

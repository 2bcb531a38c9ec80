#pragma once
#include <filesystem>

#include "platform/core/Result.h"
#include "platform/scene/WorldService.h"

namespace rescue {

class World;

// The player's accessibility switches, kept in <data dir>/settings.json under "accessibility"
// beside the sound switches; every default is the game's usual look. The one place game code asks
// "colour-safe sides?", "reduced motion?" or "larger text?"; `version` grows with every change so
// what shows a setting can follow it at once.
class AccessibilitySettings : public WorldService {
 public:
  // The world's settings, made (with the defaults) when the world has none yet.
  static AccessibilitySettings& Of(World& world);

  static constexpr float kLargerTextScale = 1.25f;
  static constexpr float kReducedParticles = 0.35f;  // the share of particles reduced motion keeps

  ServiceStage stage() const override { return ServiceStage::Widgets; }

  // Reads the switches kept there (a missing or malformed entry keeps the defaults); changes are
  // written back there from now on.
  void UseSettingsDirectory(const std::filesystem::path& dataDir);

  bool colourSafe() const { return colourSafe_; }
  bool reducedMotion() const { return reducedMotion_; }
  bool largerText() const { return largerText_; }
  float textScale() const { return largerText_ ? kLargerTextScale : 1.0f; }
  int version() const { return version_; }

  // Each applies at once and is saved; a save that fails is reported and the switch still holds.
  Status SetColourSafe(bool on);
  Status SetReducedMotion(bool on);
  Status SetLargerText(bool on);

 private:
  explicit AccessibilitySettings(World& world) : world_(world) {}
  Status Changed();
  void ApplyToEngine();

  World& world_;
  std::filesystem::path dir_;
  bool colourSafe_ = false;
  bool reducedMotion_ = false;
  bool largerText_ = false;
  int version_ = 0;
};

}  // namespace rescue

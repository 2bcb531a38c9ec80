/*
 * Loads three switches from the settings file, keeps them as a world service and writes them back
 * when they change. A successful load and each setter end the same way: raise version_, then push
 * the particle density to the engine. Until UseSettingsDirectory has supplied a directory, changes
 * live in memory only and still report Ok.
 */
#include "progression/AccessibilitySettings.h"

#include <memory>

#include "platform/app/SettingsFile.h"
#include "platform/core/Log.h"
#include "platform/particles/ParticleService.h"
#include "platform/scene/World.h"

namespace rescue {

namespace {
constexpr const char* kKey = "accessibility";
}  // namespace

AccessibilitySettings& AccessibilitySettings::Of(World& world) {
  if (auto* s = world.Service<AccessibilitySettings>()) return *s;
  return world.AddService(std::unique_ptr<AccessibilitySettings>(new AccessibilitySettings(world)));
}

void AccessibilitySettings::UseSettingsDirectory(const std::filesystem::path& dataDir) {
  // Set before the read, so later changes are still written here when the read fails. That early
  // return leaves the switches, version_ and the particles as they were.
  dir_ = dataDir;
  auto file = SettingsFile::Read(dataDir);
  if (!file.ok()) {
    Log::Warning("accessibility settings: " + file.error() + "; the usual look is used");
    return;
  }
  const Json& all = file.value();
  // Each entry is checked on its own: a non-boolean such as "true" in quotes leaves that switch
  // alone while the others still load.
  if (all.contains(kKey) && all[kKey].is_object()) {
    const Json& j = all[kKey];
    auto read = [&](const char* name, bool& out) {
      if (j.contains(name) && j[name].is_boolean()) out = j[name].get<bool>();
    };
    read("colourSafe", colourSafe_);
    read("reducedMotion", reducedMotion_);
    read("largerText", largerText_);
  }
  ++version_;
  ApplyToEngine();
}

Status AccessibilitySettings::SetColourSafe(bool on) {
  colourSafe_ = on;
  return Changed();
}

Status AccessibilitySettings::SetReducedMotion(bool on) {
  reducedMotion_ = on;
  return Changed();
}

Status AccessibilitySettings::SetLargerText(bool on) {
  largerText_ = on;
  return Changed();
}

Status AccessibilitySettings::Changed() {
  ++version_;
  ApplyToEngine();
  if (dir_.empty()) return Status::Ok();
  return SettingsFile::WriteKey(dir_, kKey,
                                {{"colourSafe", colourSafe_}, {"reducedMotion", reducedMotion_}, {"largerText", largerText_}});
}

void AccessibilitySettings::ApplyToEngine() {
  if (auto* particles = world_.Service<ParticleService>()) particles->SetDensity(reducedMotion_ ? kReducedParticles : 1.0f);
}

}  // namespace rescue

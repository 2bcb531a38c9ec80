/*
 * Sets the look at creation and again whenever the settings' version number changes, so a frame
 * without a change costs only one comparison.
 */
#include "characters/SideLook.h"

#include "platform/rendering/MeshRenderer.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "progression/AccessibilitySettings.h"

namespace rescue {

void SideLook::OnCreate() { Apply(); }

void SideLook::OnFrame() {
  if (Settings().version() != version_) Apply();
}

const AccessibilitySettings& SideLook::Settings() {
  if (!settings_) settings_ = &AccessibilitySettings::Of(world());
  return *settings_;
}

void SideLook::Apply() {
  const AccessibilitySettings& settings = Settings();
  version_ = settings.version();
  if (body) {
    // The authored colour is read once, before the first overwrite; a later read could take the
    // colour-safe colour for the original.
    if (!haveAuthored_) {
      authored_ = body->color;
      haveAuthored_ = true;
    }
    body->color = settings.colourSafe() ? colourSafeColor : authored_;
  }
  if (mark) mark->SetActive(settings.colourSafe());
}

void SideLook::Describe(Fields<SideLook>& f) {
  f.Field("body", &SideLook::body).Field("colourSafeColor", &SideLook::colourSafeColor).Field("mark", &SideLook::mark);
}

}  // namespace rescue

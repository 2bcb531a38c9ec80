/*
 * Compares the settings' version each frame and passes the text scale on to the screen canvases
 * only when it has changed.
 */
#include "ui/TextScale.h"

#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/widgets/Canvas.h"
#include "progression/AccessibilitySettings.h"

namespace rescue {

void TextScale::OnFrame() {
  if (AccessibilitySettings::Of(world()).version() != version_) Apply();
}

void TextScale::Apply() {
  const AccessibilitySettings& settings = AccessibilitySettings::Of(world());
  // Remembered so that OnFrame stays idle until the next change; a canvas added in between is not
  // scaled before then.
  version_ = settings.version();
  scale_ = settings.textScale();
  for (Canvas* canvas : object().GetAllInChildren<Canvas>(true))
    if (canvas->isScreenSpace()) canvas->SetTextScale(scale_);
}

void TextScale::Describe(Fields<TextScale>& f) { f.ReadOnly("scale", &TextScale::scale); }

}  // namespace rescue

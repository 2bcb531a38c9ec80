/*
 * Checks that an image's sprite can be found on disk and keeps its fill amount usable. OnCreate
 * runs the first check and SetSprite repeats it once the widget is created, so a name set earlier
 * waits for OnCreate. The outcome goes into spriteMissing_, and reportedSprite_ keeps repeated
 * checks of one name from filling the log.
 */
#include "platform/widgets/Image.h"

#include "platform/widgets/BuiltinSprites.h"

#include <algorithm>
#include <cmath>
#include <system_error>

#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/loading/TemplateCache.h"

namespace rescue {
namespace {
// NaN is tested first because std::clamp would hand it back unchanged.
float ClampFill(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }
}  // namespace

void Image::SetSprite(std::string sprite) {
  sprite_ = std::move(sprite);
  if (created()) CheckSprite();
}

void Image::SetFillAmount(float amount) { fillAmount_ = ClampFill(amount); }

std::filesystem::path Image::SpritePath(const std::filesystem::path& assets, const std::string& sprite) {
  // Names come from scene files: they never reach outside the ui folder.
  std::string name = sprite;
  // "gauge" becomes "gauge.png", but "v1.2" already counts as having an extension and stays as it
  // is.
  if (!std::filesystem::path(name).has_extension()) name += ".png";
  auto file = ResolveInside(assets / "ui", name);
  return file.ok() ? file.value() : std::filesystem::path();
}

void Image::OnCreate() {
  Widget::OnCreate();
  CheckSprite();
}

void Image::CheckSprite() {
  spriteMissing_ = false;
  if (sprite_.empty() || IsBuiltinSprite(sprite_) || world().assets().empty()) return;
  // With the error code, a file system failure reads as a missing file instead of throwing.
  std::error_code ec;
  std::filesystem::path path = SpritePath(world().assets(), sprite_);
  if (!path.empty() && std::filesystem::is_regular_file(path, ec)) return;
  spriteMissing_ = true;
  // Only the last reported name is kept, so switching between two missing sprites logs at each
  // switch.
  if (reportedSprite_ == sprite_) return;
  reportedSprite_ = sprite_;
  if (path.empty()) {
    Log::Error("image on '" + object().name() + "': sprite '" + sprite_ +
               "' is not a file inside the ui folder; drawn as a plain rectangle");
    return;
  }
  Log::Error("image on '" + object().name() + "': sprite file " + path.string() +
             " not found; drawn as a plain rectangle");
}

void Image::Describe(Fields<Image>& f) {
  f.Field("sprite", &Image::sprite_)
      .Field("color", &Image::color_)
      .Field("imageType", &Image::type_)
      .Property("fillAmount", &Image::fillAmount, &Image::SetFillAmount)
      .Field("fillMethod", &Image::fillMethod_)
      .Field("fillOrigin", &Image::fillOrigin_)
      .Field("fillClockwise", &Image::fillClockwise_)
      .Field("raycastTarget", &Image::raycastTarget_)
      .Field("preserveAspect", &Image::preserveAspect_)
      .ReadOnly("spriteMissing", &Image::spriteMissing);
}

}  // namespace rescue

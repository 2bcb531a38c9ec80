#pragma once
#include <filesystem>
#include <string>

#include "platform/core/Color.h"
#include "platform/fields/Fields.h"
#include "platform/widgets/Widget.h"

namespace rescue {

enum class ImageType { Simple, Filled };
RESCUE_ENUM_NAMES(ImageType, {ImageType::Simple, "Simple"}, {ImageType::Filled, "Filled"})

enum class FillMethod { Horizontal, Vertical, Radial };
RESCUE_ENUM_NAMES(FillMethod, {FillMethod::Horizontal, "Horizontal"}, {FillMethod::Vertical, "Vertical"},
                  {FillMethod::Radial, "Radial"})

// A sprite (or a plain rectangle when the sprite is empty) tinted by a colour, filling its UiRect.
// Sprites are PNG files in the assets' ui folder: sprite "gauge" is assets/ui/gauge.png (a name with
// an extension is taken as it is). A sprite that is not there is reported once and the image is
// drawn as a plain rectangle of its colour (spriteMissing()).
//
// The component field is "imageType" (a scene component's "type" names its class).
// A Filled image shows fillAmount (always within 0..1) of itself:
// - Horizontal: fillOrigin 0 fills from the left, 1 from the right;
// - Vertical: fillOrigin 0 from the bottom, 1 from the top;
// - Radial: a sweep starting at fillOrigin 0 bottom, 1 right, 2 top, 3 left, clockwise or not.
// Only images with raycastTarget are hit by the pointer (whatever their colour: a fully transparent
// image still catches presses, which is how an invisible touch area is made).
class Image : public Widget {
 public:
  WidgetKind widgetKind() const override { return WidgetKind::Image; }

  const std::string& sprite() const { return sprite_; }
  void SetSprite(std::string sprite);
  Color color() const { return color_; }
  void SetColor(Color c) { color_ = c; }
  ImageType type() const { return type_; }
  void SetType(ImageType t) { type_ = t; }
  float fillAmount() const { return fillAmount_; }
  // Clamped into 0..1 (NaN counts as 0).
  void SetFillAmount(float amount);
  FillMethod fillMethod() const { return fillMethod_; }
  void SetFillMethod(FillMethod m) { fillMethod_ = m; }
  int fillOrigin() const { return fillOrigin_; }
  void SetFillOrigin(int origin) { fillOrigin_ = origin; }
  bool fillClockwise() const { return fillClockwise_; }
  void SetFillClockwise(bool cw) { fillClockwise_ = cw; }
  bool raycastTarget() const { return raycastTarget_; }
  void SetRaycastTarget(bool on) { raycastTarget_ = on; Touch(); }
  bool preserveAspect() const { return preserveAspect_; }
  void SetPreserveAspect(bool on) { preserveAspect_ = on; }

  bool spriteMissing() const { return spriteMissing_; }
  // The file a sprite name stands for under an assets folder; empty for a name that leaves the ui folder.
  static std::filesystem::path SpritePath(const std::filesystem::path& assets, const std::string& sprite);

  void OnCreate() override;

  static void Describe(Fields<Image>& f);

 private:
  void CheckSprite();

  std::string sprite_;
  Color color_ = Color::White();
  ImageType type_ = ImageType::Simple;
  float fillAmount_ = 1;
  FillMethod fillMethod_ = FillMethod::Horizontal;
  int fillOrigin_ = 0;
  bool fillClockwise_ = true;
  bool raycastTarget_ = true;
  bool preserveAspect_ = false;
  bool spriteMissing_ = false;
  std::string reportedSprite_;
};

}  // namespace rescue

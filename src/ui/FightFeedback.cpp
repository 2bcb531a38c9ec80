#include "ui/FightFeedback.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "characters/HealthScript.h"
#include "platform/rendering/MeshRenderer.h"
#include "platform/scene/Clock.h"
#include "platform/scene/LooksOnly.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/TextLabel.h"
#include "platform/widgets/UiRect.h"
#include "progression/AccessibilitySettings.h"

namespace rescue {

namespace {

// Where a number starts: just above the struck character's canvas (its bar), or above its body.
Vec3 AboveHead(const HealthScript& struck) {
  const SceneObject& o = struck.object();
  if (const Canvas* canvas = o.GetInChildren<Canvas>()) return canvas->transform().position() + Vec3{0, 0.35f, 0};
  return o.transform().position() + Vec3{0, 2.4f, 0};
}

}  // namespace

Ref<FightFeedback> FightFeedback::instance;

void FightFeedback::Describe(Fields<FightFeedback>& f) {
  f.Field("poolSize", &FightFeedback::poolSize)
      .Field("flashTime", &FightFeedback::flashTime)
      .Field("numberTime", &FightFeedback::numberTime)
      .Field("numberRise", &FightFeedback::numberRise)
      .Field("fontSize", &FightFeedback::fontSize)
      .Field("keepSizeBeyond", &FightFeedback::keepSizeBeyond)
      .Field("bandColor", &FightFeedback::bandColor)
      .Field("guardColor", &FightFeedback::guardColor)
      .ReadOnly("freeNumbers", &FightFeedback::freeNumbers)
      .ReadOnly("flashing", &FightFeedback::flashing);
}

void FightFeedback::OnCreate() { instance = Ref<FightFeedback>(this); }

// The numbers are world canvases that stay shown: a free one is clear, and a number moves by its
// transform. Showing, hiding or moving a UI element lays out every canvas of the scene again, which in
// a crowd's fight would cost more than the whole fight; colours and transforms cost nothing.
void FightFeedback::OnFirstFrame() {
  SceneObject& root = world().Create("DamageNumbers");
  root.Add<LooksOnly>();
  root_ = Ref<SceneObject>(&root);
  for (int i = 0; i < poolSize; ++i) {
    SceneObject& o = world().Create("DamageNumber");
    o.transform().SetParent(&root.transform(), false);
    Canvas& canvas = o.Add<Canvas>();
    canvas.SetMode(CanvasMode::World);
    canvas.SetFaceCamera(true);
    canvas.SetKeepSizeBeyond(keepSizeBeyond);
    o.Add<UiRect>().SetSizeDelta({fontSize * 4, fontSize * 1.5f});
    Number n;
    n.object = Ref<SceneObject>(&o);
    // A dark copy a little down and right reads as an outline on any ground.
    for (int layer = 0; layer < 2; ++layer) {
      SceneObject& t = world().Create(layer == 0 ? "Shadow" : "Label");
      t.transform().SetParent(&o.transform(), false);
      UiRect& r = t.Add<UiRect>();
      r.SetAnchors({0, 0}, {1, 1});
      r.SetSizeDelta({0, 0});
      r.SetAnchoredPosition(layer == 0 ? Vec2{fontSize * 0.07f, -fontSize * 0.09f} : Vec2{0, 0});
      TextLabel& label = t.Add<TextLabel>();
      label.SetFontSize(fontSize);
      label.SetAlignment(TextAlignment::MiddleCenter);
      label.SetRichText(false);
      label.SetColor(Color::Clear());
      (layer == 0 ? n.shadow : n.label) = Ref<TextLabel>(&label);
    }
    numbers_.push_back(std::move(n));
  }
}

int FightFeedback::freeNumbers() const {
  return static_cast<int>(std::count_if(numbers_.begin(), numbers_.end(), [](const Number& n) { return !n.shown; }));
}

void FightFeedback::Hit(HealthScript& struck, float damage) {
  if (FightFeedback* self = instance.get(); self && self->isActiveAndEnabled()) self->Show(struck, damage);
}

void FightFeedback::Show(HealthScript& struck, float damage) {
  MeshRenderer* body = struck.object().GetInChildren<MeshRenderer>();
  if (body && !AccessibilitySettings::Of(world()).reducedMotion()) {  // no flashing for a calmer screen
    auto it = std::find_if(flashes_.begin(), flashes_.end(), [body](const Flash& f) { return f.body.get() == body; });
    if (it == flashes_.end()) flashes_.push_back({Ref<MeshRenderer>(body), flashTime});
    else it->left = flashTime;
    body->flash = 1;
  }
  if (!(damage > 0)) return;
  auto free = std::find_if(numbers_.begin(), numbers_.end(), [](const Number& n) { return n.object && !n.shown; });
  if (free == numbers_.end()) return;
  Number& n = *free;
  n.from = AboveHead(struck);
  n.age = 0;
  n.color = struck.chooseCharacter == ChooseCharacter::ENEMY ? guardColor : bandColor;
  const std::string text = std::to_string(static_cast<int>(std::lround(damage)));
  if (n.label) n.label->SetText(text);
  if (n.shadow) n.shadow->SetText(text);
  n.shown = true;
  Place(n);
}

// Rises quickly, then slows; fades over the last third.
void FightFeedback::Place(Number& n) {
  const float t = std::clamp(n.age / std::max(numberTime, 1e-3f), 0.0f, 1.0f);
  const float rise = numberRise * (1 - (1 - t) * (1 - t));
  const float alpha = !n.shown ? 0.0f : t < 2.0f / 3 ? 1.0f : (1 - t) * 3;
  if (n.object) n.object->transform().SetPosition(n.from + Vec3{0, rise, 0});
  if (n.label) n.label->SetColor({n.color.r, n.color.g, n.color.b, n.color.a * alpha});
  if (n.shadow) n.shadow->SetColor({0.1f, 0.04f, 0.04f, 0.85f * alpha});
}

void FightFeedback::OnAfterFrame() {
  const float dt = clock().deltaTime();
  if (dt <= 0) return;
  for (auto& f : flashes_) {
    f.left -= dt;
    if (MeshRenderer* body = f.body.get()) body->flash = std::max(0.0f, f.left / std::max(flashTime, 1e-3f));
  }
  std::erase_if(flashes_, [](const Flash& f) { return f.left <= 0 || !f.body; });
  for (auto& n : numbers_) {
    if (!n.shown) continue;
    n.age += dt;
    if (n.age >= numberTime) n.shown = false;
    Place(n);
  }
}

}  // namespace rescue

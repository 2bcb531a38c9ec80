#include "ui/FightFeedback.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "characters/HealthScript.h"
#include "platform/rendering/Camera.h"
#include "platform/rendering/MeshRenderer.h"
#include "platform/scene/Clock.h"
#include "platform/scene/LooksOnly.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/widgets/Canvas.h"
#include "platform/widgets/TextLabel.h"
#include "platform/widgets/UiRect.h"
#include "ui/AccessibilitySettings.h"

namespace rescue {

namespace {

// Under the pages (sort order 10), above the world.
constexpr int kNumbersSortOrder = 5;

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
      .Field("bandColor", &FightFeedback::bandColor)
      .Field("guardColor", &FightFeedback::guardColor)
      .ReadOnly("freeNumbers", &FightFeedback::freeNumbers)
      .ReadOnly("flashing", &FightFeedback::flashing);
}

void FightFeedback::OnCreate() { instance = Ref<FightFeedback>(this); }

void FightFeedback::OnFirstFrame() {
  SceneObject& root = world().Create("DamageNumbers");
  root.Add<LooksOnly>();
  Canvas& canvas = root.Add<Canvas>();
  canvas.SetMode(CanvasMode::Screen);
  canvas.SetSortOrder(kNumbersSortOrder);
  root_ = Ref<SceneObject>(&root);
  for (int i = 0; i < poolSize; ++i) {
    SceneObject& o = world().Create("DamageNumber");
    o.transform().SetParent(&root.transform(), false);
    UiRect& rect = o.Add<UiRect>();
    rect.SetAnchors({0, 0}, {0, 0});
    rect.SetSizeDelta({240, fontSize * 1.5f});
    Number n;
    n.object = Ref<SceneObject>(&o);
    n.rect = Ref<UiRect>(&rect);
    // A dark copy a little down and right reads as an outline on any ground.
    for (int layer = 0; layer < 2; ++layer) {
      SceneObject& t = world().Create(layer == 0 ? "Shadow" : "Label");
      t.transform().SetParent(&o.transform(), false);
      UiRect& r = t.Add<UiRect>();
      r.SetAnchors({0, 0}, {1, 1});
      r.SetSizeDelta({0, 0});
      r.SetAnchoredPosition(layer == 0 ? Vec2{3, -4} : Vec2{0, 0});
      TextLabel& label = t.Add<TextLabel>();
      label.SetFontSize(fontSize);
      label.SetAlignment(TextAlignment::MiddleCenter);
      label.SetRichText(false);
      (layer == 0 ? n.shadow : n.label) = Ref<TextLabel>(&label);
    }
    o.SetActive(false);
    numbers_.push_back(std::move(n));
  }
}

int FightFeedback::freeNumbers() const {
  return static_cast<int>(std::count_if(numbers_.begin(), numbers_.end(), [](const Number& n) { return n.object && !n.object->activeSelf(); }));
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
  if (!camera_) camera_ = Ref<Camera>(Camera::main(world()));
  auto free = std::find_if(numbers_.begin(), numbers_.end(), [](const Number& n) { return n.object && !n.object->activeSelf(); });
  if (free == numbers_.end()) return;
  Number& n = *free;
  n.from = AboveHead(struck);
  n.age = 0;
  n.color = struck.chooseCharacter == ChooseCharacter::ENEMY ? guardColor : bandColor;
  const std::string text = std::to_string(static_cast<int>(std::lround(damage)));
  if (n.label) n.label->SetText(text);
  if (n.shadow) n.shadow->SetText(text);
  Place(n);
  n.object->SetActive(true);
}

// Rises quickly, then slows; fades over the last third.
void FightFeedback::Place(Number& n) {
  const float t = std::clamp(n.age / std::max(numberTime, 1e-3f), 0.0f, 1.0f);
  const float rise = numberRise * (1 - (1 - t) * (1 - t));
  const float alpha = t < 2.0f / 3 ? 1.0f : (1 - t) * 3;
  Vec2 at{-1000, -1000};  // off the screen when there is no camera or it is behind
  if (Camera* camera = camera_.get()) {
    Vec3 s = camera->WorldToScreenPoint(n.from + Vec3{0, rise, 0});
    if (s.z > 0) at = {s.x, s.y};
  }
  if (n.rect) n.rect->SetAnchoredPosition(at);
  if (n.label) n.label->SetColor({n.color.r, n.color.g, n.color.b, n.color.a * alpha});
  if (n.shadow) n.shadow->SetColor({0.1f, 0.04f, 0.04f, 0.85f * alpha});
}

void FightFeedback::OnAfterFrame() {
  // Looked up once a frame: a search of the scene per number would cost more than the numbers.
  if (!camera_ || !camera_->isActiveAndEnabled()) camera_ = Ref<Camera>(Camera::main(world()));
  const float dt = clock().deltaTime();
  if (dt <= 0) return;
  for (auto& f : flashes_) {
    f.left -= dt;
    if (MeshRenderer* body = f.body.get()) body->flash = std::max(0.0f, f.left / std::max(flashTime, 1e-3f));
  }
  std::erase_if(flashes_, [](const Flash& f) { return f.left <= 0 || !f.body; });
  for (auto& n : numbers_) {
    if (!n.object || !n.object->activeSelf()) continue;
    n.age += dt;
    if (n.age >= numberTime) n.object->SetActive(false);
    else Place(n);
  }
}

}  // namespace rescue

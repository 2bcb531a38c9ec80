#pragma once
#include "platform/core/Color.h"
#include "platform/fields/Fields.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"

namespace rescue {

class AccessibilitySettings;
class MeshRenderer;
class SceneObject;

// A character's side at a glance. With the colour-safe setting on, the body takes `colourSafeColor`
// (the band blue or cyan, the guards orange: apart for every kind of colour vision) and `mark`
// shows (a guard's spiked helmet), so the sides differ in shape too; off, the authored look returns.
class SideLook : public Component {
 public:
  Ref<MeshRenderer> body;
  Color colourSafeColor{0.15f, 0.75f, 0.9f, 1};
  Ref<SceneObject> mark;  // optional; shown only with the colour-safe setting

  void OnCreate() override;
  void OnFrame() override;

  static void Describe(Fields<SideLook>& f);

 private:
  void Apply();
  // The world's settings, looked up once: every character polls them every frame.
  const AccessibilitySettings& Settings();
  const AccessibilitySettings* settings_ = nullptr;
  Color authored_{};
  bool haveAuthored_ = false;
  int version_ = -1;
};

}  // namespace rescue

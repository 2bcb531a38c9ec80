#pragma once
#include <string>
#include <vector>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/fields/Fields.h"

namespace rescue {

class ComponentRegistry;
class Animator;
class VirtualCamera;
class TextLabel;
class Image;
class Slider;

// The sample scenes' own components (Showcase and Sandbox: the engine on its own); the game never
// uses them.
void RegisterSampleComponents(ComponentRegistry& registry);

// Steps its object's animator through a list of parameters, one every `interval` seconds: a bool
// parameter is switched on (the other listed bools off), a trigger is set (listed bools off).
class ClipCycler : public Component {
 public:
  std::vector<std::string> steps;
  float interval = 2.5f;
  float offset = 0;  // seconds into the cycle at the start, so several rigs play different clips
  int stepIndex = -1;

  void OnFirstFrame() override;
  void OnFrame() override;
  static void Describe(Fields<ClipCycler>& f);

 private:
  void Apply(int index);
  float elapsed_ = 0;
};

// Makes the next of its virtual cameras the highest priority every `interval` seconds; the camera
// brain blends between them.
class CameraSwitcher : public Component {
 public:
  std::vector<Ref<VirtualCamera>> cameras;
  float interval = 4;
  int liveIndex = 0;

  void OnFirstFrame() override;
  void OnFrame() override;
  static void Describe(Fields<CameraSwitcher>& f);

 private:
  void Raise(int index);
  float elapsed_ = 0;
};

// On a button: counts its clicks into a label ("Clicks: 3").
class ClickCounter : public Component {
 public:
  Ref<TextLabel> label;
  std::string prefix = "Clicks: ";
  int count = 0;

  void OnCreate() override;
  static void Describe(Fields<ClickCounter>& f);

 private:
  void Show();
};

// Sweeps an image's fill amount and a slider's value back and forth over `period` seconds.
class ValueSweep : public Component {
 public:
  Ref<Image> image;
  Ref<Slider> slider;
  float period = 4;
  float low = 0.15f, high = 1;

  void OnFrame() override;
  static void Describe(Fields<ValueSweep>& f);

 private:
  float time_ = 0;
};

}  // namespace rescue

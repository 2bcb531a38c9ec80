/*
 * Registers the sample components with the registry by name and implements four of them;
 * SandboxMover comes from its own header. ClipCycler and CameraSwitcher follow one scheme: the
 * first frame puts a starting entry in place, then OnFrame collects delta time and moves one entry
 * on, wrapping at the end, once the interval has passed. ClickCounter does nothing per frame and
 * is driven by a button listener. ValueSweep keeps only a running time and computes its output
 * from that.
 */
#include "app/sandbox/SampleComponents.h"

#include "app/sandbox/SandboxMover.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "platform/animation/Animator.h"
#include "platform/cameras/VirtualCamera.h"
#include "platform/core/Log.h"
#include "platform/scene/Clock.h"
#include "platform/scene/SceneObject.h"
#include "platform/fields/ComponentRegistry.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/Image.h"
#include "platform/widgets/Slider.h"
#include "platform/widgets/TextLabel.h"

namespace rescue {

void RegisterSampleComponents(ComponentRegistry& registry) {
  registry.Register<SandboxMover>("SandboxMover");
  registry.Register<ClipCycler>("ClipCycler");
  registry.Register<CameraSwitcher>("CameraSwitcher");
  registry.Register<ClickCounter>("ClickCounter");
  registry.Register<ValueSweep>("ValueSweep");
}

// --- ClipCycler

void ClipCycler::Describe(Fields<ClipCycler>& f) {
  f.Field("steps", &ClipCycler::steps)
      .Field("interval", &ClipCycler::interval)
      .Field("offset", &ClipCycler::offset)
      .Field("stepIndex", &ClipCycler::stepIndex);
}

void ClipCycler::OnFirstFrame() {
  if (steps.empty() || interval <= 0) return;
  // The offset is wrapped into one full cycle, then split into a step and the time already spent
  // in it. With 3 steps of 2.5 s and an offset of 6, start is 6, elapsed_ is 1 and the step is 2.
  // A negative offset counts as 0.
  float start = std::fmod(std::max(offset, 0.0f), interval * float(steps.size()));
  elapsed_ = std::fmod(start, interval);
  Apply(int(start / interval));
}

void ClipCycler::OnFrame() {
  if (steps.empty() || interval <= 0) return;
  elapsed_ += clock().deltaTime();
  if (elapsed_ < interval) return;
  // Subtracting the interval instead of zeroing keeps the overshoot, so the average pace holds. At
  // most one step is taken per frame.
  elapsed_ -= interval;
  Apply((stepIndex + 1) % int(steps.size()));
}

void ClipCycler::Apply(int index) {
  // Stored before the animator is checked, so the cycle advances even while there is no animator
  // or controller.
  stepIndex = index;
  Animator* animator = object().Get<Animator>();
  if (!animator || !animator->controller) return;
  const AnimatorController& c = *animator->controller.get();
  auto isBool = [&](const std::string& name) {
    int p = c.FindParameter(name);
    return p >= 0 && c.parameters[p].kind == AnimatorParameterKind::Bool;
  };
  const std::string& step = steps[index];
  // The bools are settled first, switching on the current step's and clearing the rest. A step
  // that is no bool parameter matches none of them, so they are all off by the time it is sent as
  // a trigger.
  for (const std::string& s : steps)
    if (isBool(s)) animator->SetBool(s, s == step);
  if (!isBool(step)) animator->SetTrigger(step);
}

// --- CameraSwitcher

void CameraSwitcher::Describe(Fields<CameraSwitcher>& f) {
  f.Field("cameras", &CameraSwitcher::cameras).Field("interval", &CameraSwitcher::interval).Field("liveIndex", &CameraSwitcher::liveIndex);
}

void CameraSwitcher::OnFirstFrame() {
  // A liveIndex outside the list is pulled to its nearest end.
  if (!cameras.empty()) Raise(std::clamp(liveIndex, 0, int(cameras.size()) - 1));
}

void CameraSwitcher::OnFrame() {
  if (cameras.size() < 2 || interval <= 0) return;
  elapsed_ += clock().deltaTime();
  if (elapsed_ < interval) return;
  elapsed_ -= interval;
  Raise((liveIndex + 1) % int(cameras.size()));
}

void CameraSwitcher::Raise(int index) {
  liveIndex = index;
  // Every camera gets its priority again, so exactly one index holds 20. An empty reference is
  // skipped but still takes its turn in the cycle.
  for (int i = 0; i < int(cameras.size()); ++i)
    if (cameras[i]) cameras[i]->SetPriority(i == index ? 20 : 10);
}

// --- ClickCounter

void ClickCounter::Describe(Fields<ClickCounter>& f) {
  f.Field("label", &ClickCounter::label).Field("prefix", &ClickCounter::prefix).Field("count", &ClickCounter::count);
}

void ClickCounter::OnCreate() {
  Button* button = object().Get<Button>();
  if (!button) {
    Log::Error("ClickCounter on '" + object().name() + "' needs a Button on the same object");
    return;
  }
  // The listener holds a Ref, which it tests on each click, because the button may still call it
  // after this component is gone.
  Ref<ClickCounter> self(this);
  button->AddListener([self] {
    if (!self) return;
    self->count++;
    self->Show();
  });
  Show();
}

void ClickCounter::Show() {
  if (label) label->SetText(prefix + std::to_string(count));
}

// --- ValueSweep

void ValueSweep::Describe(Fields<ValueSweep>& f) {
  f.Field("image", &ValueSweep::image)
      .Field("slider", &ValueSweep::slider)
      .Field("period", &ValueSweep::period)
      .Field("low", &ValueSweep::low)
      .Field("high", &ValueSweep::high);
}

void ValueSweep::OnFrame() {
  time_ += clock().deltaTime();
  // The cosine gives a smooth 0 to 1 to 0 over one period. With the defaults, 1 s in, phase is 0.5
  // and v is 0.575; at 2 s v peaks at 1. A period of 0 or less holds the value at high.
  float phase = period > 0 ? 0.5f - 0.5f * std::cos(2 * std::numbers::pi_v<float> * time_ / period) : 1.0f;
  float v = low + (high - low) * phase;
  if (image) image->SetFillAmount(v);
  if (slider) slider->SetNormalizedValue(v);
}

}  // namespace rescue

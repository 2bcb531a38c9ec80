#pragma once
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "platform/animation/AnimatorController.h"
#include "platform/scene/Component.h"
#include "platform/fields/Fields.h"

namespace rescue {

template <>
struct ValueTraits<AnimatorControllerRef> {
  // A path inside the assets folder; the file is read and checked here so a bad one fails the load.
  static Status Load(const Json& j, AnimatorControllerRef& out, LoadContext& ctx);
  static Json ToJson(const AnimatorControllerRef& c) { return c ? Json(c->path) : Json(nullptr); }
  static Result<Json> Probe(AnimatorControllerRef& v, std::span<const std::string> rest) { return ProbeLeaf(v, rest); }
};

// A state machine over clips, driven by bool and trigger parameters. The animation service advances it
// in game time after the frame; the renderer's rig samples the clips of the current and previous state.
class Animator : public Component {
 public:
  static void Describe(Fields<Animator>& f);

  float speed = 1;
  AnimatorControllerRef controller;

  // Replaces the controller by a file inside the assets folder; a bad file is reported once and the
  // animator falls back to a single "Fallback" state with no clip (the rig shows its rest pose).
  void SetController(const std::string& path);
  void SetController(std::shared_ptr<const AnimatorController> c);

  void SetBool(std::string_view name, bool value);
  bool GetBool(std::string_view name) const;
  void SetTrigger(std::string_view name);
  void ResetTrigger(std::string_view name);
  bool IsTriggerSet(std::string_view name) const;
  bool HasParameter(std::string_view name) const;
  // Names of the bools that are true and the triggers that are set, in file order (probes, debugging).
  std::vector<std::string> setParameters() const;

  // --- playback, for the renderer and probes
  const std::string& currentState() const;
  const std::string& currentClip() const;
  // Seconds of the current state's clip over its length; counts past 1 (a loop's whole part is its
  // repeat count), the rig wraps loops and holds one-shots at their end.
  float normalizedTime() const;
  // The state being faded out, empty when none.
  const std::string& previousState() const;
  const std::string& previousClip() const;
  float previousNormalizedTime() const;
  // Weight of the current state in the cross-fade, 1 when none is running.
  float blendWeight() const;
  bool usingFallback() const { return fallback_; }
  // Whole state changes since creation.
  int transitionCount() const { return transitionCount_; }

  // Advances by dt game seconds (times speed); the animation service calls it.
  void Advance(float dt);
  // Jumps to a state at once, without a fade (scene setup, tests).
  bool Play(std::string_view state);

  void OnCreate() override;

 private:
  struct Param {
    bool value = false;
    uint64_t setOrder = 0;  // triggers: when set, 0 when clear
  };
  void Reset();
  int ParamIndex(std::string_view name, AnimatorParameterKind kind, const char* use) const;
  bool Passes(const AnimatorTransitionDef& t) const;
  // Whether the transition can be taken from the state.
  static bool Leaves(const AnimatorTransitionDef& t, int state);
  uint64_t TriggerOrder(const AnimatorTransitionDef& t) const;
  void Enter(const AnimatorTransitionDef& t);
  const AnimatorStateDef* StateDef(int index) const;

  std::shared_ptr<const AnimatorController> active_;  // what runs: the controller, or none
  std::vector<Param> params_;
  // Indices into the controller's transitions of those that can leave each state, in file order:
  // state s has candidates_[candidatesFrom_[s] .. candidatesFrom_[s + 1]).
  std::vector<uint32_t> candidates_, candidatesFrom_;
  int state_ = -1;
  int previous_ = -1;
  float time_ = 0, previousTime_ = 0;
  float fade_ = 0, fadeDuration_ = 0;
  uint64_t nextOrder_ = 1;
  int transitionCount_ = 0;
  bool fallback_ = false;
  bool registered_ = false;
  mutable std::set<std::string, std::less<>> warned_;
};

// Plays one clip from its start; the service advances it in game time.
class LegacyAnimation : public Component {
 public:
  static void Describe(Fields<LegacyAnimation>& f);

  std::string clip;
  float length = 1;  // seconds
  bool loop = false;
  bool playOnCreate = false;

  void Play();
  void Stop();
  bool IsPlaying() const { return playing_; }
  float time() const { return time_; }
  float normalizedTime() const { return length > 0 ? time_ / length : 1; }
  int playCount() const { return playCount_; }

  void Advance(float dt);
  void OnCreate() override;

 private:
  bool playing_ = false;
  float time_ = 0;
  int playCount_ = 0;
  bool registered_ = false;
};

}  // namespace rescue

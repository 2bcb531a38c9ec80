/*
 * Plays a controller's states: callers set bools and triggers by name, and Advance moves the
 * clock, ends a finished fade, then takes at most one transition whose conditions pass.
 * SetController installs a controller and Reset rebuilds what depends on it, so params_ runs
 * parallel to the controller's parameters and the candidate table to its states. With no
 * controller, state_ is -1 and the accessors return neutral values. LegacyAnimation is a separate
 * single-clip timer that shares only the service registration.
 */
#include "platform/animation/Animator.h"

#include <cmath>
#include <limits>

#include "platform/animation/AnimationService.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/loading/TemplateCache.h"

namespace rescue {

// A null value is accepted and means no controller; a value that is not a string, or a file that
// fails to load or parse, fails the load through ctx.
Status ValueTraits<AnimatorControllerRef>::Load(const Json& j, AnimatorControllerRef& out, LoadContext& ctx) {
  if (j.is_null()) { out = {}; return {}; }
  if (!j.is_string()) return ctx.Fail("expected an animator controller path");
  auto c = LoadAnimatorController(ctx.templates().assets(), j.get<std::string>());
  if (!c.ok()) return ctx.Fail(c.error());
  out = AnimatorControllerRef(c.value());
  return {};
}

namespace {
// The name accessors return references, so the names used when there is no state need storage that
// outlives the call.
const std::string kEmpty;
const std::string kFallback = "Fallback";
}  // namespace

void Animator::Describe(Fields<Animator>& f) {
  f.Field("speed", &Animator::speed)
      .Field("controller", &Animator::controller)
      .ReadOnly("currentState", &Animator::currentState)
      .ReadOnly("normalizedTime", &Animator::normalizedTime)
      .ReadOnly("previousState", &Animator::previousState)
      .ReadOnly("blendWeight", &Animator::blendWeight)
      .ReadOnly("usingFallback", &Animator::usingFallback)
      .ReadOnly("setParameters", &Animator::setParameters);
}

void Animator::OnCreate() {
  // Resets only when something changed. If SetController already ran, active_ equals the
  // controller field and parameters set since then survive. After a failed path both are null but
  // fallback_ is true, so the fallback stays in force. With no controller and no failure, the call
  // just puts the playback fields in their empty state.
  if (active_ != controller.shared() || (!active_ && !fallback_)) SetController(controller.shared());
  // registered_ keeps a repeated OnCreate from adding this animator to the service twice, which
  // would advance it twice per frame.
  if (!registered_) {
    if (auto* s = world().Service<AnimationService>()) s->Add(*this);
    registered_ = true;
  }
}

void Animator::SetController(const std::string& path) {
  auto c = LoadAnimatorController(world().assets(), path);
  if (!c.ok()) {
    Log::Error("animator on '" + object().name() + "': " + c.error() + "; using the fallback pose");
    controller = {};
    // active_ must be empty before Reset, which then leaves no parameters and state_ at -1.
    active_.reset();
    fallback_ = true;
    Reset();
    return;
  }
  SetController(c.value());
}

void Animator::SetController(std::shared_ptr<const AnimatorController> c) {
  // The field takes a copy before c is moved into active_, so both share one controller.
  controller = AnimatorControllerRef(c);
  active_ = std::move(c);
  fallback_ = false;
  Reset();
}

// Playback and parameters start over, but nextOrder_, transitionCount_ and warned_ carry on across
// controllers.
void Animator::Reset() {
  params_.clear();
  previous_ = -1;
  time_ = previousTime_ = fade_ = fadeDuration_ = 0;
  candidates_.clear();
  candidatesFrom_.clear();
  if (!active_) {
    state_ = -1;
    return;
  }
  for (auto& p : active_->parameters) params_.push_back({p.kind == AnimatorParameterKind::Bool && p.defaultValue, 0});
  state_ = active_->defaultState;
  // Each state's candidates in file order, so a step looks only at the transitions that can leave it.
  const size_t states = active_->states.size();
  // One extra slot marks the end of the last state's range. If three states have 2, 0 and 1
  // candidates, candidatesFrom_ becomes 0, 2, 2, 3, and state 1 has the empty range 2 to 2. An
  // any-state transition is listed under each state it can leave.
  candidatesFrom_.assign(states + 1, 0);
  for (size_t s = 0; s < states; ++s) {
    candidatesFrom_[s] = uint32_t(candidates_.size());
    for (size_t i = 0; i < active_->transitions.size(); ++i)
      if (Leaves(active_->transitions[i], int(s))) candidates_.push_back(uint32_t(i));
  }
  candidatesFrom_[states] = uint32_t(candidates_.size());
}

// A named source must match exactly, and canTransitionToSelf plays no part there. An any-state
// transition leaves every state except its own target, and that one too when canTransitionToSelf
// is set.
bool Animator::Leaves(const AnimatorTransitionDef& t, int state) {
  return t.from >= 0 ? t.from == state : !(t.to == state && !t.canTransitionToSelf);
}

int Animator::ParamIndex(std::string_view name, AnimatorParameterKind kind, const char* use) const {
  // After a bad controller file only that file's error is shown; parameters go nowhere quietly.
  if (fallback_) return -1;
  int i = active_ ? active_->FindParameter(name) : -1;
  const char* problem = nullptr;
  if (i < 0) problem = "has no parameter";
  else if (active_->parameters[static_cast<size_t>(i)].kind != kind)
    problem = kind == AnimatorParameterKind::Bool ? "has a trigger, not a bool, named" : "has a bool, not a trigger, named";
  if (!problem) return i;
  // The set is keyed by name alone, so a name warns once per animator, whichever call used it and
  // whatever the problem was. This keeps a per-frame SetBool from flooding the log.
  if (warned_.insert(std::string(name)).second) {
    std::string where = active_ ? active_->path : std::string("no controller");
    Log::Warning("animator on '" + object().name() + "' (" + where + ") " + problem +
                 " '" + std::string(name) + "'; " + use + " ignored");
  }
  return -1;
}

void Animator::SetBool(std::string_view name, bool value) {
  if (int i = ParamIndex(name, AnimatorParameterKind::Bool, "SetBool"); i >= 0) params_[static_cast<size_t>(i)].value = value;
}

bool Animator::GetBool(std::string_view name) const {
  int i = ParamIndex(name, AnimatorParameterKind::Bool, "GetBool");
  return i >= 0 && params_[static_cast<size_t>(i)].value;
}

void Animator::SetTrigger(std::string_view name) {
  int i = ParamIndex(name, AnimatorParameterKind::Trigger, "SetTrigger");
  if (i < 0) return;
  Param& p = params_[static_cast<size_t>(i)];
  // Setting a trigger that is still set keeps its place in the queue.
  if (!p.value) {
    p.value = true;
    // nextOrder_ starts at 1 and only grows, so 0 stays free to mean a clear trigger.
    p.setOrder = nextOrder_++;
  }
}

void Animator::ResetTrigger(std::string_view name) {
  if (int i = ParamIndex(name, AnimatorParameterKind::Trigger, "ResetTrigger"); i >= 0)
    params_[static_cast<size_t>(i)] = {};
}

bool Animator::IsTriggerSet(std::string_view name) const {
  int i = ParamIndex(name, AnimatorParameterKind::Trigger, "IsTriggerSet");
  return i >= 0 && params_[static_cast<size_t>(i)].value;
}

bool Animator::HasParameter(std::string_view name) const { return active_ && active_->FindParameter(name) >= 0; }

std::vector<std::string> Animator::setParameters() const {
  std::vector<std::string> out;
  for (size_t i = 0; i < params_.size(); ++i)
    if (params_[i].value) out.push_back(active_->parameters[i].name);
  return out;
}

// Only a negative index is caught; an index past the end is not, so state_ and previous_ must come
// from the active controller.
const AnimatorStateDef* Animator::StateDef(int index) const {
  if (!active_ || index < 0) return nullptr;
  return &active_->states[static_cast<size_t>(index)];
}

const std::string& Animator::currentState() const {
  if (fallback_) return kFallback;
  auto* s = StateDef(state_);
  return s ? s->name : kEmpty;
}

const std::string& Animator::currentClip() const {
  auto* s = StateDef(state_);
  return s ? s->clip : kEmpty;
}

float Animator::normalizedTime() const {
  auto* s = StateDef(state_);
  // The parser admits only lengths above 0, so the division is sound. With 3 seconds on a clip of
  // length 2 this gives 1.5.
  return s ? time_ / s->length : 0;
}

const std::string& Animator::previousState() const {
  auto* s = StateDef(previous_);
  return s ? s->name : kEmpty;
}

const std::string& Animator::previousClip() const {
  auto* s = StateDef(previous_);
  return s ? s->clip : kEmpty;
}

float Animator::previousNormalizedTime() const {
  auto* s = StateDef(previous_);
  return s ? previousTime_ / s->length : 0;
}

// A fade of 0.1 seconds that has run for 0.05 gives the current state weight 0.5.
float Animator::blendWeight() const {
  if (previous_ < 0 || fadeDuration_ <= 0) return 1;
  return std::min(1.0f, fade_ / fadeDuration_);
}

// All conditions must hold. An empty list passes, so a transition with only an exit time fires as
// soon as that time is reached.
bool Animator::Passes(const AnimatorTransitionDef& t) const {
  if (t.hasExitTime && normalizedTime() < t.exitTime) return false;
  for (const auto& c : t.conditions) {
    const Param& p = params_[static_cast<size_t>(c.parameter)];
    if (active_->parameters[static_cast<size_t>(c.parameter)].kind == AnimatorParameterKind::Trigger) {
      if (!p.value) return false;
    } else if (p.value != c.equals) {
      return false;
    }
  }
  return true;
}

// Takes the earliest set trigger among the conditions. Without a trigger the result is the maximum
// value, which ranks bool and exit-time transitions behind triggered ones. Advance asks only after
// Passes, so the triggers read here are set and their order is not 0.
uint64_t Animator::TriggerOrder(const AnimatorTransitionDef& t) const {
  uint64_t order = std::numeric_limits<uint64_t>::max();
  for (const auto& c : t.conditions) {
    if (active_->parameters[static_cast<size_t>(c.parameter)].kind != AnimatorParameterKind::Trigger) continue;
    order = std::min(order, params_[static_cast<size_t>(c.parameter)].setOrder);
  }
  return order;
}

void Animator::Enter(const AnimatorTransitionDef& t) {
  // Only the triggers of the transition taken are used up; others stay set and can fire in a later
  // step.
  for (const auto& c : t.conditions)
    if (active_->parameters[static_cast<size_t>(c.parameter)].kind == AnimatorParameterKind::Trigger)
      params_[static_cast<size_t>(c.parameter)] = {};
  // The old state and its time must be saved before state_ and time_ are overwritten. A duration
  // of 0 means a hard cut with no previous state. When a fade is still running, its outgoing state
  // is dropped and the current one takes its place.
  previous_ = t.duration > 0 ? state_ : -1;
  previousTime_ = time_;
  state_ = t.to;
  time_ = 0;
  fade_ = 0;
  fadeDuration_ = t.duration;
  ++transitionCount_;
}

void Animator::Advance(float dt) {
  if (!active_) return;
  // A negative dt or speed counts as 0, so time never runs backwards. The state's own speed scales
  // clip time but not the fade: with dt 0.1, speed 2 and a state speed of 0.5, the clip advances
  // 0.1 seconds and the fade 0.2.
  float d = std::max(0.0f, dt * std::max(0.0f, speed));
  if (auto* s = StateDef(state_)) time_ += d * s->speed;
  if (previous_ >= 0) {
    previousTime_ += d * StateDef(previous_)->speed;
    fade_ += d;
    if (fade_ >= fadeDuration_) previous_ = -1;
  }

  // One transition per step. Triggers are served in the order they were set, so two gestures sent in
  // one frame both play, the first one first; among the rest, any-state transitions come first, then
  // file order.
  const AnimatorTransitionDef* best = nullptr;
  uint64_t bestOrder = 0;
  int bestRank = 0;
  auto consider = [&](const AnimatorTransitionDef& t) {
    if (!Passes(t)) return;
    uint64_t order = TriggerOrder(t);
    int rank = t.from < 0 ? 0 : 1;
    // Strict comparisons let the earlier candidate win a full tie, which is what keeps file order.
    // A transition on a trigger with order 4 beats one with order 7, even if the latter comes from
    // any state.
    if (!best || order < bestOrder || (order == bestOrder && rank < bestRank)) {
      best = &t;
      bestOrder = order;
      bestRank = rank;
    }
  };
  if (state_ >= 0 && size_t(state_) + 1 < candidatesFrom_.size()) {
    for (uint32_t k = candidatesFrom_[size_t(state_)]; k < candidatesFrom_[size_t(state_) + 1]; ++k)
      consider(active_->transitions[candidates_[k]]);
  } else {
    for (const auto& t : active_->transitions)
      if (Leaves(t, state_)) consider(t);
  }
  // Entering waits until the scan is over, because Enter clears triggers and changes the state
  // that the scan reads.
  if (best) Enter(*best);
}

// Bools and set triggers are left alone, so a waiting trigger can still move the animator on at
// the next Advance. Clearing previous_ is enough to end a fade, since blendWeight then returns 1.
bool Animator::Play(std::string_view state) {
  int i = active_ ? active_->FindState(state) : -1;
  if (i < 0) {
    Log::Warning("animator on '" + object().name() + "' has no state '" + std::string(state) + "'");
    return false;
  }
  state_ = i;
  previous_ = -1;
  time_ = 0;
  return true;
}

// ---------------------------------------------------------------- legacy animation

void LegacyAnimation::Describe(Fields<LegacyAnimation>& f) {
  f.Field("clip", &LegacyAnimation::clip)
      .Field("length", &LegacyAnimation::length)
      .Field("loop", &LegacyAnimation::loop)
      .Field("playOnCreate", &LegacyAnimation::playOnCreate)
      .ReadOnly("isPlaying", &LegacyAnimation::IsPlaying)
      .Operation("Play", &LegacyAnimation::Play)
      .Operation("Stop", &LegacyAnimation::Stop);
}

void LegacyAnimation::OnCreate() {
  if (!registered_) {
    if (auto* s = world().Service<AnimationService>()) s->Add(*this);
    registered_ = true;
  }
  // Runs on each OnCreate, unlike the registration above.
  if (playOnCreate) Play();
}

void LegacyAnimation::Play() {
  playing_ = true;
  time_ = 0;
  ++playCount_;
}

void LegacyAnimation::Stop() {
  playing_ = false;
  time_ = 0;
}

void LegacyAnimation::Advance(float dt) {
  if (!playing_) return;
  time_ += std::max(0.0f, dt);
  // A clip without length cannot be divided into repeats: it ends on its first step, or keeps
  // playing at time 0 when looping. This also keeps zero away from fmod below.
  if (length <= 0) {
    playing_ = loop;
    time_ = 0;
  } else if (time_ >= length) {
    // The overshoot carries into the next round, so 2.5 seconds on a length of 1 leaves 0.5.
    // Without loop the time holds at length, so normalizedTime reads 1 until Stop or Play.
    if (loop) time_ = std::fmod(time_, length);
    else {
      time_ = length;
      playing_ = false;
    }
  }
}

}  // namespace rescue

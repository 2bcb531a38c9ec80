#pragma once
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "platform/core/Result.h"
#include "platform/fields/Json.h"

namespace rescue {

enum class AnimatorParameterKind { Bool, Trigger };

struct AnimatorParameterDef {
  std::string name;
  AnimatorParameterKind kind = AnimatorParameterKind::Bool;
  bool defaultValue = false;  // bools only
};

struct AnimatorStateDef {
  std::string name;
  std::string clip;
  bool loop = true;
  float length = 1;  // clip seconds at speed 1
  float speed = 1;
};

struct AnimatorCondition {
  int parameter = -1;  // index into parameters
  bool equals = true;  // bools: the value that passes; triggers: always true
};

struct AnimatorTransitionDef {
  int from = -1;  // -1: from any state
  int to = -1;
  std::vector<AnimatorCondition> conditions;
  bool hasExitTime = false;
  float exitTime = 1;  // normalized time of the source state
  float duration = 0.1f;  // cross-fade seconds
  bool canTransitionToSelf = false;  // any-state transitions only
};

// A parsed controller file (assets/animators/*.json):
// { "format": 1, "parameters": [ { "name": "Walk", "type": "bool" }, { "name": "Attack", "type": "trigger" } ],
//   "defaultState": "Idle",
//   "states": [ { "name": "Idle", "clip": "idle", "loop": true, "length": 2 } ],
//   "transitions": [ { "from": "any", "to": "Attack", "conditions": [ { "param": "Attack" } ] },
//                    { "from": "Attack", "to": "Idle", "exitTime": 0.9 } ] }
struct AnimatorController {
  std::string path;  // as named in the scene file
  std::vector<AnimatorParameterDef> parameters;
  std::vector<AnimatorStateDef> states;
  std::vector<AnimatorTransitionDef> transitions;
  int defaultState = 0;

  int FindParameter(std::string_view name) const;
  int FindState(std::string_view name) const;
};

// Checks a parsed file; every error names the file.
Result<std::shared_ptr<const AnimatorController>> ParseAnimatorController(const Json& json, const std::string& shownName);
// Reads `relative` inside the assets folder; a file read before and unchanged since is not read again.
Result<std::shared_ptr<const AnimatorController>> LoadAnimatorController(const std::filesystem::path& assets,
                                                                         const std::string& relative);

// A controller named by a field ("controller": "animators/hero.json"), checked when the scene loads.
class AnimatorControllerRef {
 public:
  AnimatorControllerRef() = default;
  explicit AnimatorControllerRef(std::shared_ptr<const AnimatorController> c) : controller_(std::move(c)) {}
  const AnimatorController* get() const { return controller_.get(); }
  const AnimatorController* operator->() const { return controller_.get(); }
  explicit operator bool() const { return controller_ != nullptr; }
  const std::shared_ptr<const AnimatorController>& shared() const { return controller_; }

 private:
  std::shared_ptr<const AnimatorController> controller_;
};

}  // namespace rescue

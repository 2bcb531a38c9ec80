#pragma once
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/Result.h"
#include "platform/fields/Json.h"

namespace rescue {

class World;

// What a script can reach beyond the world itself; empty hooks make their steps fail clearly.
struct ScriptHooks {
  std::function<Status(World&, const std::string& buttonName)> click;
  std::function<Status(const std::string& key, const Json& value)> setSave;
  std::function<Json(const std::string& key)> readSave;  // null when missing
  // Told of the calls and scene loads the script makes between frames (a recorder of the run).
  std::function<void(Json action)> noteAction;
};

struct Script {
  std::vector<Json> steps;
};

// Checks every step before anything runs; the error names the step.
Result<Script> ParseScript(const Json& json);
Result<Script> LoadScript(const std::string& file);

// Runs a script one frame at a time: BeforeFrame does every step it can and says whether the world
// should tick once more. Waits and timeouts count unscaled game time, so the same script drives the
// headless loop and the window's. Probe lines go to `out`, one JSON line each.
class ScriptRun {
 public:
  ScriptRun(const Script& script, ScriptHooks hooks, std::ostream& out);
  // False once the script has ended (every step done, or one that ends the run failed).
  bool BeforeFrame(World& world);
  // 0 when every step held, 1 when one did not (an until timed out, a probe or call failed), 2 when
  // a scene failed to load.
  int status() const { return status_; }

 private:
  enum class Next { Continue, Tick, End };
  Next Step(World& world, const Json& step);
  void Fail(const std::string& why);
  void Line(World& world, const std::string& path, const Json& value, const std::string& error = "");

  const Script& script_;
  ScriptHooks hooks_;
  std::ostream& out_;
  size_t index_ = 0;
  bool stepStarted_ = false;
  double stepUntil_ = 0;  // unscaled time at which a wait ends or an until gives up
  int status_ = 0;
};

// Runs a script headless at a fixed dt; returns its status.
int RunScript(World& world, const Script& script, float dt, const ScriptHooks& hooks, std::ostream& out);

}  // namespace rescue

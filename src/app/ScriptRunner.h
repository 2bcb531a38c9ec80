#pragma once
#include <functional>
#include <ostream>
#include <string>
#include <vector>

#include "platform/core/Result.h"
#include "platform/scenes/Json.h"

namespace rescue {

class World;

// What a script can reach beyond the world itself; empty hooks make their steps fail clearly.
struct ScriptHooks {
  std::function<Status(World&, const std::string& buttonName)> click;
  std::function<Status(const std::string& key, const Json& value)> setSave;
  std::function<Json(const std::string& key)> readSave;  // null when missing
};

struct Script {
  std::vector<Json> steps;
};

// Checks every step before anything runs; the error names the step.
Result<Script> ParseScript(const Json& json);
Result<Script> LoadScript(const std::string& file);

// Runs the steps at a fixed dt, printing one JSON line per probe. Returns the exit status:
// 0 when every step held, 1 when one did not (an until timed out, a probe or call failed), 2 when a
// scene failed to load.
int RunScript(World& world, const Script& script, float dt, const ScriptHooks& hooks, std::ostream& out);

}  // namespace rescue

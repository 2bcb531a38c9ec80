/*
 * Turns a controller's JSON into an immutable AnimatorController shared through a process-wide
 * cache. Loading resolves the path, tries the cache, and otherwise reads and parses the file.
 * Parsing stops at the first error and replaces the names in transitions and conditions by
 * indices, which the animator then uses without range checks. That is why parameters and states
 * are read before the default state and the transitions that refer to them.
 */
#include "platform/animation/AnimatorController.h"

#include <map>
#include <mutex>
#include <system_error>

#include "platform/loading/TemplateCache.h"

namespace rescue {

// The parser also calls this on the half-filled list, where -1 means the name is still free.
int AnimatorController::FindParameter(std::string_view name) const {
  for (size_t i = 0; i < parameters.size(); ++i)
    if (parameters[i].name == name) return static_cast<int>(i);
  return -1;
}

int AnimatorController::FindState(std::string_view name) const {
  for (size_t i = 0; i < states.size(); ++i)
    if (states[i].name == name) return static_cast<int>(i);
  return -1;
}

namespace {

constexpr const char* kAnyState = "any";

Error Fail(const std::string& file, const std::string& where, const std::string& what) {
  return Error{file + ": " + where + ": " + what};
}

// A missing key counts as success and leaves out untouched, so the default set by the caller
// stays; false means the key is there with the wrong type. ReadBool works the same way.
bool ReadFloat(const Json& o, const char* key, float& out) {
  if (!o.contains(key)) return true;
  if (!o[key].is_number()) return false;
  out = o[key].get<float>();
  return true;
}

bool ReadBool(const Json& o, const char* key, bool& out) {
  if (!o.contains(key)) return true;
  if (!o[key].is_boolean()) return false;
  out = o[key].get<bool>();
  return true;
}

// Stops at the first key not in the list and hands it back for the error text, so a misspelled key
// fails the load instead of silently leaving a default in place.
bool OnlyKeys(const Json& o, std::initializer_list<const char*> keys, std::string& unknown) {
  for (auto it = o.begin(); it != o.end(); ++it) {
    bool known = false;
    for (const char* k : keys) known = known || it.key() == k;
    if (!known) { unknown = it.key(); return false; }
  }
  return true;
}

}  // namespace

Result<std::shared_ptr<const AnimatorController>> ParseAnimatorController(const Json& j, const std::string& file) {
  if (!j.is_object()) return Error{file + ": an animator controller is a JSON object"};
  // The format key may be left out; only a value other than 1 is refused.
  if (j.contains("format") && j["format"] != 1) return Error{file + ": unknown format " + j["format"].dump()};
  std::string unknown;
  if (!OnlyKeys(j, {"format", "parameters", "states", "transitions", "defaultState"}, unknown))
    return Error{file + ": unknown key '" + unknown + "'"};

  auto c = std::make_shared<AnimatorController>();
  c->path = file;

  // A missing list reads as an empty one, so a controller may do without parameters.
  const Json params = j.value("parameters", Json::array());
  if (!params.is_array()) return Error{file + ": 'parameters' must be a list"};
  for (size_t i = 0; i < params.size(); ++i) {
    const Json& p = params[i];
    std::string where = "parameters[" + std::to_string(i) + "]";
    if (!p.is_object() || !p.contains("name") || !p["name"].is_string() || p["name"].get<std::string>().empty())
      return Fail(file, where, "a parameter needs a name");
    if (!OnlyKeys(p, {"name", "type", "default"}, unknown)) return Fail(file, where, "unknown key '" + unknown + "'");
    AnimatorParameterDef def;
    def.name = p["name"].get<std::string>();
    std::string type = p.contains("type") && p["type"].is_string() ? p["type"].get<std::string>() : "";
    if (type == "bool") def.kind = AnimatorParameterKind::Bool;
    else if (type == "trigger") def.kind = AnimatorParameterKind::Trigger;
    else return Fail(file, where, "type must be \"bool\" or \"trigger\"");
    if (!ReadBool(p, "default", def.defaultValue)) return Fail(file, where, "default must be true or false");
    // The key itself is refused, even with the value false, because a trigger starts clear.
    if (def.kind == AnimatorParameterKind::Trigger && p.contains("default"))
      return Fail(file, where, "a trigger has no default");
    // The check comes before the push, or the parameter would find itself.
    if (c->FindParameter(def.name) >= 0) return Fail(file, where, "parameter '" + def.name + "' is defined twice");
    c->parameters.push_back(std::move(def));
  }

  // At least one state is needed because defaultState stays at index 0 when the file names none.
  if (!j.contains("states") || !j["states"].is_array() || j["states"].empty())
    return Error{file + ": 'states' must be a list of at least one state"};
  const Json& states = j["states"];
  for (size_t i = 0; i < states.size(); ++i) {
    const Json& s = states[i];
    std::string where = "states[" + std::to_string(i) + "]";
    if (!s.is_object() || !s.contains("name") || !s["name"].is_string() || s["name"].get<std::string>().empty())
      return Fail(file, where, "a state needs a name");
    if (!OnlyKeys(s, {"name", "clip", "loop", "length", "speed"}, unknown))
      return Fail(file, where, "unknown key '" + unknown + "'");
    AnimatorStateDef def;
    def.name = s["name"].get<std::string>();
    // As a state name it could never be meant by a transition's 'from', which reads it as any
    // state.
    if (def.name == kAnyState) return Fail(file, where, "'any' names every state and cannot be a state");
    // A state without a clip key plays the clip of its own name.
    def.clip = def.name;
    if (s.contains("clip")) {
      if (!s["clip"].is_string()) return Fail(file, where, "clip must be a string");
      def.clip = s["clip"].get<std::string>();
    }
    if (!ReadBool(s, "loop", def.loop)) return Fail(file, where, "loop must be true or false");
    // The length later divides the state's time in normalizedTime, so 0 must not get through.
    // Writing the test as a negated comparison also rejects NaN. A missing key passes with the
    // default of 1.
    if (!ReadFloat(s, "length", def.length) || !(def.length > 0))
      return Fail(file, where, "length must be a number of seconds above 0");
    // Speed 0 is allowed and freezes the state's time, so an exit time above 0 is then never
    // reached from its start.
    if (!ReadFloat(s, "speed", def.speed) || !(def.speed >= 0)) return Fail(file, where, "speed must be 0 or more");
    if (c->FindState(def.name) >= 0) return Fail(file, where, "state '" + def.name + "' is defined twice");
    c->states.push_back(std::move(def));
  }

  if (j.contains("defaultState")) {
    if (!j["defaultState"].is_string()) return Error{file + ": defaultState must be a state name"};
    c->defaultState = c->FindState(j["defaultState"].get<std::string>());
    if (c->defaultState < 0) return Error{file + ": defaultState: unknown state '" + j["defaultState"].get<std::string>() + "'"};
  }

  const Json transitions = j.value("transitions", Json::array());
  if (!transitions.is_array()) return Error{file + ": 'transitions' must be a list"};
  for (size_t i = 0; i < transitions.size(); ++i) {
    const Json& t = transitions[i];
    std::string where = "transitions[" + std::to_string(i) + "]";
    if (!t.is_object()) return Fail(file, where, "a transition is an object");
    if (!OnlyKeys(t, {"from", "to", "conditions", "exitTime", "duration", "canTransitionToSelf"}, unknown))
      return Fail(file, where, "unknown key '" + unknown + "'");
    AnimatorTransitionDef def;
    if (!t.contains("from") || !t["from"].is_string()) return Fail(file, where, "'from' must be a state name or \"any\"");
    if (!t.contains("to") || !t["to"].is_string()) return Fail(file, where, "'to' must be a state name");
    std::string from = t["from"].get<std::string>(), to = t["to"].get<std::string>();
    // For any state, from keeps its initial -1, the value that Leaves and the ranking in Advance
    // test for.
    if (from != kAnyState) {
      def.from = c->FindState(from);
      if (def.from < 0) return Fail(file, where, "unknown state '" + from + "'");
    }
    def.to = c->FindState(to);
    if (def.to < 0) return Fail(file, where, "unknown state '" + to + "'");

    const Json conds = t.value("conditions", Json::array());
    if (!conds.is_array()) return Fail(file, where, "'conditions' must be a list");
    // Remembers whether a trigger takes part, which decides the default for canTransitionToSelf
    // below.
    bool hasTrigger = false;
    for (size_t k = 0; k < conds.size(); ++k) {
      const Json& cj = conds[k];
      std::string cwhere = where + ".conditions[" + std::to_string(k) + "]";
      if (!cj.is_object() || !cj.contains("param") || !cj["param"].is_string())
        return Fail(file, cwhere, "a condition names a parameter with 'param'");
      if (!OnlyKeys(cj, {"param", "equals"}, unknown)) return Fail(file, cwhere, "unknown key '" + unknown + "'");
      AnimatorCondition cond;
      std::string name = cj["param"].get<std::string>();
      cond.parameter = c->FindParameter(name);
      if (cond.parameter < 0) return Fail(file, cwhere, "unknown parameter '" + name + "'");
      const auto& p = c->parameters[static_cast<size_t>(cond.parameter)];
      if (p.kind == AnimatorParameterKind::Bool) {
        // A bool condition has to spell out its value, though the struct has a default of true.
        if (!cj.contains("equals") || !cj["equals"].is_boolean())
          return Fail(file, cwhere, "a bool condition needs \"equals\": true or false");
        cond.equals = cj["equals"].get<bool>();
      } else {
        if (cj.contains("equals")) return Fail(file, cwhere, "a trigger condition has no 'equals'");
        hasTrigger = true;
      }
      def.conditions.push_back(cond);
    }
    // Only the presence of the key turns the exit time on; the struct's default of 1 alone has no
    // effect.
    if (t.contains("exitTime")) {
      if (!ReadFloat(t, "exitTime", def.exitTime) || def.exitTime < 0)
        return Fail(file, where, "exitTime must be a normalized time of 0 or more");
      // This relies on from being resolved already, since -1 marks any state here.
      if (def.from < 0) return Fail(file, where, "a transition from any state has no exit time");
      def.hasExitTime = true;
    }
    // Passes accepts an empty condition list, so a transition with neither would fire on the first
    // step in its source state.
    if (def.conditions.empty() && !def.hasExitTime)
      return Fail(file, where, "a transition needs a condition or an exit time");
    if (!ReadFloat(t, "duration", def.duration) || def.duration < 0)
      return Fail(file, where, "duration must be 0 or more seconds");
    // A trigger may restart its own state (a second attack); a bool alone would restart it every frame.
    def.canTransitionToSelf = hasTrigger;
    // An explicit value overrides the default in either direction. It matters only for any-state
    // transitions: for one named source, Leaves does not look at it, so a transition from a state
    // to itself works with the flag false.
    if (!ReadBool(t, "canTransitionToSelf", def.canTransitionToSelf))
      return Fail(file, where, "canTransitionToSelf must be true or false");
    c->transitions.push_back(std::move(def));
  }
  return std::shared_ptr<const AnimatorController>(std::move(c));
}

Result<std::shared_ptr<const AnimatorController>> LoadAnimatorController(const std::filesystem::path& assets,
                                                                         const std::string& relative) {
  // Resolving comes first, so a path that is refused never reaches the cache or the disk read.
  auto file = ResolveInside(assets, relative);
  if (!file.ok()) return Error{file.error()};

  struct Entry {
    std::filesystem::file_time_type time;
    std::uintmax_t size;
    std::shared_ptr<const AnimatorController> controller;
  };
  // The lock covers only lookups and stores, not reading and parsing. Two threads that miss at
  // once both parse the file, and the later store replaces the earlier; each caller still holds a
  // valid controller.
  static std::mutex mutex;
  static std::map<std::string, Entry> cache;

  // A failed time or size query only turns the cache off for this call; the read below still runs
  // and reports its own error.
  std::error_code ec;
  // Time and size are taken before the content is read. If the file changes in between, the entry
  // keeps the older stamp and the next load sees a mismatch and reads again.
  auto time = std::filesystem::last_write_time(file.value(), ec);
  auto size = ec ? 0 : std::filesystem::file_size(file.value(), ec);
  const std::string key = file.value().lexically_normal().string();
  if (!ec) {
    std::lock_guard lock(mutex);
    // The key is the normalized path, but the controller also carries the spelling it was asked
    // for. A second spelling of the same file therefore misses, is parsed under its own name and
    // takes over the entry.
    if (auto it = cache.find(key); it != cache.end() && it->second.time == time && it->second.size == size &&
                                   it->second.controller->path == relative)
      return it->second.controller;
  }
  auto json = ReadJsonFile(file.value(), FileKind::Animator, relative);
  if (!json.ok()) return Error{json.error()};
  auto parsed = ParseAnimatorController(json.value(), relative);
  if (!parsed.ok()) return parsed;
  // Only successful parses are stored, so a file with an error is read again on each attempt.
  // Replacing an entry does not disturb animators that still share the old controller.
  if (!ec) {
    std::lock_guard lock(mutex);
    cache[key] = Entry{time, size, parsed.value()};
  }
  return parsed;
}

}  // namespace rescue

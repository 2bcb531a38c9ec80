#include "app/ScriptRunner.h"

#include <cmath>
#include <set>

#include "platform/core/Log.h"
#include "platform/scene/World.h"
#include "platform/scenes/Probe.h"
#include "platform/scenes/SceneManager.h"
#include "platform/scenes/TemplateCache.h"

namespace rescue {
namespace {

const std::set<std::string> kStepKinds = {"wait", "click", "pointer_down", "pointer_up", "key_down", "key_up",
                                          "until", "probe", "set_save", "call", "load_scene", "back"};
const std::set<std::string> kUntilKeys = {"until", "equals", "not_equals", "at_least", "at_most", "timeout"};

Status CheckStep(const Json& step, size_t index) {
  auto bad = [&](const std::string& why) { return Error{"script step " + std::to_string(index + 1) + ": " + why}; };
  if (!step.is_object() || step.empty()) return bad("a step is an object such as { \"wait\": 1.0 }");
  std::string kind;
  for (auto it = step.begin(); it != step.end(); ++it)
    if (kStepKinds.count(it.key())) {
      if (!kind.empty()) return bad("one step kind per step");
      kind = it.key();
    }
  if (kind.empty()) return bad("unknown step " + step.dump());
  const Json& v = step[kind];
  if (kind == "until") {
    for (auto it = step.begin(); it != step.end(); ++it)
      if (!kUntilKeys.count(it.key())) return bad("unknown key '" + it.key() + "' in until");
    if (!v.is_string()) return bad("until needs a probe path");
    int conditions = step.contains("equals") + step.contains("not_equals") + step.contains("at_least") + step.contains("at_most");
    if (conditions != 1) return bad("until needs one of equals, not_equals, at_least, at_most");
    if ((step.contains("at_least") && !step["at_least"].is_number()) || (step.contains("at_most") && !step["at_most"].is_number()))
      return bad("at_least and at_most take numbers");
    if (step.contains("timeout") && (!step["timeout"].is_number() || step["timeout"].get<double>() <= 0))
      return bad("timeout takes seconds");
    return {};
  }
  if (step.size() != 1) return bad("unexpected keys beside '" + kind + "'");
  if (kind == "wait" && (!v.is_number() || v.get<double>() < 0)) return bad("wait takes seconds");
  if ((kind == "pointer_down" || kind == "pointer_up") &&
      (!v.is_array() || v.size() < 2 || v.size() > 3 || !v[0].is_number() || !v[1].is_number() ||
       (v.size() == 3 && !v[2].is_number_integer())))
    return bad(kind + " takes [x, y] or [x, y, pointerId] in screen pixels");
  if ((kind == "key_down" || kind == "key_up") && (!v.is_string() || !KeyFromName(v.get<std::string>())))
    return bad(kind + " takes a key name such as \"space\"");
  if ((kind == "click" || kind == "probe" || kind == "call" || kind == "load_scene") && !v.is_string())
    return bad(kind + " takes a string");
  if (kind == "set_save") {
    if (!v.is_object() || v.empty()) return bad("set_save takes { \"key\": value }");
    for (auto it = v.begin(); it != v.end(); ++it)
      if (!it.value().is_number_integer() && !it.value().is_string() && !it.value().is_boolean())
        return bad("set_save values are whole numbers, strings or true/false");
  }
  return {};
}

bool Matches(const Json& step, const Json& value) {
  auto numbersEqual = [](const Json& a, const Json& b) {
    return a.is_number() && b.is_number() && std::fabs(a.get<double>() - b.get<double>()) < 1e-6;
  };
  if (step.contains("equals")) return value == step["equals"] || numbersEqual(value, step["equals"]);
  if (step.contains("not_equals")) return !(value == step["not_equals"] || numbersEqual(value, step["not_equals"]));
  if (!value.is_number()) return false;
  if (step.contains("at_least")) return value.get<double>() >= step["at_least"].get<double>();
  return value.get<double>() <= step["at_most"].get<double>();
}

}  // namespace

Result<Script> ParseScript(const Json& json) {
  if (!json.is_object() || !json.contains("steps") || !json["steps"].is_array())
    return Error{"a script is { \"steps\": [ ... ] }"};
  Script s;
  for (size_t i = 0; i < json["steps"].size(); ++i) {
    if (auto st = CheckStep(json["steps"][i], i); !st) return Error{st.error()};
    s.steps.push_back(json["steps"][i]);
  }
  return s;
}

Result<Script> LoadScript(const std::string& file) {
  auto json = ReadJsonFile(file, file);
  if (!json.ok()) return Error{json.error()};
  auto s = ParseScript(json.value());
  if (!s.ok()) return Error{file + ": " + s.error()};
  return s;
}

int RunScript(World& world, const Script& script, float dt, const ScriptHooks& hooks, std::ostream& out) {
  int status = 0;
  auto line = [&](const std::string& path, const Json& value, const std::string& error = "") {
    Json l = {{"t", world.clock().time()}, {"frame", world.clock().frameCount()}, {"probe", path}};
    if (error.empty()) l["value"] = value;
    else l["error"] = error;
    out << l.dump() << '\n';
    out.flush();
  };
  auto stepFailed = [&](size_t i, const std::string& why) {
    Log::Error("script step " + std::to_string(i + 1) + ": " + why);
    status = 1;
  };
  for (size_t i = 0; i < script.steps.size(); ++i) {
    if (world.app().quitRequested()) break;
    const Json& step = script.steps[i];
    const std::string kind = [&] {
      for (auto it = step.begin(); it != step.end(); ++it)
        if (kStepKinds.count(it.key())) return it.key();
      return std::string();
    }();
    const Json& v = step[kind];
    if (kind == "wait") {
      long frames = std::lround(v.get<double>() / dt);
      for (long f = 0; f < frames && !world.app().quitRequested(); ++f) world.Tick(dt);
    } else if (kind == "pointer_down" || kind == "pointer_up") {
      int id = v.size() == 3 ? v[2].get<int>() : 0;
      world.input().QueuePointer({id, {v[0].get<float>(), v[1].get<float>()}, kind == "pointer_down"});
      world.Tick(dt);
    } else if (kind == "key_down" || kind == "key_up") {
      world.input().QueueKey(*KeyFromName(v.get<std::string>()), kind == "key_down");
      world.Tick(dt);
    } else if (kind == "back") {
      world.app().RaiseBack();
      world.Tick(dt);
    } else if (kind == "click") {
      if (!hooks.click) { stepFailed(i, "click needs the widget event system"); continue; }
      if (auto s = hooks.click(world, v.get<std::string>()); !s) stepFailed(i, s.error());
      else world.Tick(dt);  // the press and release are routed in this frame's input phase
    } else if (kind == "probe") {
      const std::string path = v.get<std::string>();
      if (path.rfind("save:", 0) == 0) {
        if (!hooks.readSave) { line(path, nullptr, "no save store"); status = 1; continue; }
        line(path, hooks.readSave(path.substr(5)));
        continue;
      }
      auto r = ReadProbe(world, path);
      if (r.ok()) line(path, r.value());
      else { line(path, nullptr, r.error()); status = 1; }
    } else if (kind == "until") {
      const std::string path = v.get<std::string>();
      double timeout = step.value("timeout", 60.0);
      long maxFrames = std::lround(timeout / dt);
      bool held = false;
      for (long f = 0; f <= maxFrames; ++f) {
        auto r = ReadProbe(world, path);
        if (r.ok() && Matches(step, r.value())) { held = true; break; }
        if (world.app().quitRequested() || f == maxFrames) break;
        world.Tick(dt);
      }
      if (!held) {
        auto r = ReadProbe(world, path);
        stepFailed(i, "until '" + path + "' timed out after " + std::to_string(timeout) + " s (last value " +
                          (r.ok() ? r.value().dump() : r.error()) + ")");
        return 1;
      }
    } else if (kind == "set_save") {
      if (!hooks.setSave) { stepFailed(i, "set_save needs the save store"); continue; }
      for (auto it = v.begin(); it != v.end(); ++it)
        if (auto s = hooks.setSave(it.key(), it.value()); !s) stepFailed(i, s.error());
    } else if (kind == "call") {
      if (auto s = CallOperation(world, v.get<std::string>()); !s) stepFailed(i, s.error());
    } else if (kind == "load_scene") {
      if (auto s = world.scenes().LoadNow(v.get<std::string>()); !s) {
        Log::Error(s.error());
        return 2;
      }
    }
  }
  return status;
}

}  // namespace rescue

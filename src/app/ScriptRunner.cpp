/*
 * Checks a JSON script as a whole and then plays it against a world, frame by frame. LoadScript
 * reads the file and ParseScript passes each step to CheckStep; ScriptRun relies on those checks
 * and converts values without testing them again. BeforeFrame runs steps one after another until
 * one needs a frame, and the index, the started flag and the deadline carry that step over to the
 * next call. RunScript alternates BeforeFrame with the world's tick.
 */
#include "app/ScriptRunner.h"

#include <cmath>
#include <set>

#include "platform/core/Log.h"
#include "platform/scene/World.h"
#include "platform/loading/Probe.h"
#include "platform/loading/SceneManager.h"
#include "platform/loading/TemplateCache.h"

namespace rescue {
namespace {

// pointer_move is missing because it is valid only inside a frame's input. A kind added here also
// needs a branch in Step, which otherwise passes over it without a word.
const std::set<std::string> kStepKinds = {"wait", "click", "pointer_down", "pointer_up", "key_down", "key_up",
                                          "button_down", "button_up", "until", "probe", "set_save", "call", "load_scene", "back", "frame"};
// What a recorded frame may hold: the run's input and what autoplay did in a player's place.
const std::set<std::string> kFrameActions = {"pointer_down", "pointer_up", "pointer_move", "key_down",
                                             "key_up", "button_down", "button_up", "back", "call", "load_scene"};
const std::set<std::string> kUntilKeys = {"until", "equals", "not_equals", "at_least", "at_most", "timeout"};

// `index` counts from 0 and the messages from 1. For the actions inside a frame the function calls
// itself with the frame's own index, so the message points at the step in the file.
Status CheckStep(const Json& step, size_t index) {
  auto bad = [&](const std::string& why) { return Error{"script step " + std::to_string(index + 1) + ": " + why}; };
  if (!step.is_object() || step.empty()) return bad("a step is an object such as { \"wait\": 1.0 }");
  std::string kind;
  // Looks through all keys because `until` and `frame` carry others beside their kind. A step like
  // {"wait": 1, "click": "Play"} is refused: an object gives no order in which to run the two.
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
    // Adds up four booleans, so both none and two conditions are refused. Matches counts on this:
    // when the other three are absent it reads at_most without looking for it.
    int conditions = step.contains("equals") + step.contains("not_equals") + step.contains("at_least") + step.contains("at_most");
    if (conditions != 1) return bad("until needs one of equals, not_equals, at_least, at_most");
    if ((step.contains("at_least") && !step["at_least"].is_number()) || (step.contains("at_most") && !step["at_most"].is_number()))
      return bad("at_least and at_most take numbers");
    if (step.contains("timeout") && (!step["timeout"].is_number() || step["timeout"].get<double>() <= 0))
      return bad("timeout takes seconds");
    return {};
  }
  if (kind == "frame") {
    // The JSON reader stores whole numbers from 0 up as unsigned, so -1 and 2.5 both fail here and
    // Step can read a uint64_t.
    if (!v.is_number_unsigned()) return bad("frame takes a frame number");
    for (auto it = step.begin(); it != step.end(); ++it)
      if (it.key() != "frame" && it.key() != "input") return bad("unknown key '" + it.key() + "' in frame");
    // A frame without input just waits for its number, which is how a recording ends.
    if (!step.contains("input")) return {};
    if (!step["input"].is_array()) return bad("input takes a list of actions");
    for (const Json& action : step["input"]) {
      if (!action.is_object() || action.size() != 1 || !kFrameActions.count(action.begin().key()))
        return bad("an input action is one of pointer_down, pointer_up, pointer_move, key_down, key_up, button_down, "
                   "button_up, back, call, load_scene");
      const std::string& what = action.begin().key();
      const Json& a = action.begin().value();
      // Handled here because it is no step kind, so the call to CheckStep below would reject it as
      // unknown.
      if (what == "pointer_move") {
        if (!a.is_array() || a.size() != 2 || !a[0].is_number() || !a[1].is_number() ||
            std::fabs(a[0].get<double>()) > 1e9 || std::fabs(a[1].get<double>()) > 1e9)
          return bad("pointer_move takes [x, y] in screen pixels");
      } else if (what == "back") {
        if (a != true) return bad("back takes true");
      } else if (auto s = CheckStep(action, index); !s) {
        // The allowed actions don't include `frame`, so this goes one level deep at most.
        return s;
      }
    }
    return {};
  }
  if (step.size() != 1) return bad("unexpected keys beside '" + kind + "'");
  if (kind == "wait" && (!v.is_number() || v.get<double>() < 0)) return bad("wait takes seconds");
  // Coordinates must fit a float: converting a larger double is undefined.
  auto pixel = [](const Json& n) { return n.is_number() && std::fabs(n.get<double>()) <= 1e9; };
  // The size is tested before the elements are read. Two values mean pointer 0, which Step fills
  // in.
  if ((kind == "pointer_down" || kind == "pointer_up") &&
      (!v.is_array() || v.size() < 2 || v.size() > 3 || !pixel(v[0]) || !pixel(v[1]) ||
       (v.size() == 3 && !v[2].is_number_integer())))
    return bad(kind + " takes [x, y] or [x, y, pointerId] in screen pixels");
  // Step dereferences the result of the same lookup without a test, so an unknown name has to be
  // stopped here.
  if ((kind == "key_down" || kind == "key_up") && (!v.is_string() || !KeyFromName(v.get<std::string>())))
    return bad(kind + " takes a key name such as \"space\"");
  if ((kind == "button_down" || kind == "button_up") && (!v.is_string() || !PadButtonFromName(v.get<std::string>())))
    return bad(kind + " takes a controller button such as \"a\", \"start\", \"dpad_up\" or \"right_trigger\"");
  if ((kind == "click" || kind == "probe" || kind == "call" || kind == "load_scene") && !v.is_string())
    return bad(kind + " takes a string");
  // Only the type is checked: 5000000000 passes here and is left to the save hook, which refuses
  // it when the step runs.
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
  // at_least and at_most are never met by a null or a string, so an `until` on such a value goes
  // on waiting.
  if (!value.is_number()) return false;
  if (step.contains("at_least")) return value.get<double>() >= step["at_least"].get<double>();
  return value.get<double>() <= step["at_most"].get<double>();
}

}  // namespace

// Keys beside `steps` are ignored, which lets a recording keep its "recorded" part. The first bad
// step rejects the whole script, so nothing is played of a script with a mistake near its end.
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
  auto json = ReadJsonFile(file, FileKind::Script, file);
  if (!json.ok()) return Error{json.error()};
  auto s = ParseScript(json.value());
  // CheckStep knows only the step's number, so the file name is added here.
  if (!s.ok()) return Error{file + ": " + s.error()};
  return s;
}

ScriptRun::ScriptRun(const Script& script, ScriptHooks hooks, std::ostream& out)
    : script_(script), hooks_(std::move(hooks)), out_(out) {}

// Flushed line by line, so what was probed before a crash is still in the output. A line has
// either a value or an error.
void ScriptRun::Line(World& world, const std::string& path, const Json& value, const std::string& error) {
  Json l = {{"t", world.clock().time()}, {"frame", world.clock().frameCount()}, {"probe", path}};
  if (error.empty()) l["value"] = value;
  else l["error"] = error;
  out_ << l.dump() << '\n';
  out_.flush();
}

// Notes the failure but doesn't stop the run; the caller returns Continue or End to decide that.
void ScriptRun::Fail(const std::string& why) {
  Log::Error("script step " + std::to_string(index_ + 1) + ": " + why);
  status_ = 1;
}

// Returns true when the world should tick and false when the run is over. With a key_down followed
// by a probe, the first call queues the key and asks for a frame; the second finishes the key
// step, prints the probe and, with no steps left, returns false.
bool ScriptRun::BeforeFrame(World& world) {
  while (index_ < script_.steps.size()) {
    Next next = Step(world, script_.steps[index_]);
    if (next == Next::End) return false;
    // Once the game quits no frame follows, but the steps that need none (a last probe of the
    // state it quit in) still run.
    if (next == Next::Tick) return !world.app().quitRequested();
    // Reached only when a step is done. A step that asked for a frame keeps its index and its
    // started flag, so the next call takes it up where it was.
    ++index_;
    stepStarted_ = false;
  }
  return false;
}

// Continue means the step is finished and the next may run in the same call, Tick means call this
// step again after a frame, and End stops the script.
ScriptRun::Next ScriptRun::Step(World& world, const Json& step) {
  const std::string kind = [&] {
    for (auto it = step.begin(); it != step.end(); ++it)
      if (kStepKinds.count(it.key())) return it.key();
    return std::string();
  }();
  const Json& v = step[kind];
  const double now = world.clock().unscaledTime();
  // Frame times added up can fall a hair short of the sum: sixty steps of 1/60 s may give a little
  // under 1. Without the slack such a wait would take one frame more.
  constexpr double kSlack = 1e-6;
  // Steps that take a frame: the first call starts them, the call after the frame ends them.
  auto oneFrame = [&](auto start) {
    if (stepStarted_) return Next::Continue;
    stepStarted_ = true;
    start();
    return Next::Tick;
  };
  if (kind == "wait") {
    // The end time is fixed on the first call and compared on each later one. A wait of 1 s with
    // frames of 0.25 s takes four frames, and a wait of 0 takes none.
    if (!stepStarted_) {
      stepStarted_ = true;
      stepUntil_ = now + v.get<double>();
    }
    return now + kSlack >= stepUntil_ ? Next::Continue : Next::Tick;
  }
  if (kind == "pointer_down" || kind == "pointer_up") {
    return oneFrame([&] {
      int id = v.size() == 3 ? v[2].get<int>() : 0;
      world.input().QueuePointer({id, {v[0].get<float>(), v[1].get<float>()}, kind == "pointer_down"});
    });
  }
  if (kind == "key_down" || kind == "key_up")
    return oneFrame([&] { world.input().QueueKey(*KeyFromName(v.get<std::string>()), kind == "key_down"); });
  if (kind == "button_down" || kind == "button_up")
    return oneFrame([&] { world.input().QueueButton(*PadButtonFromName(v.get<std::string>()), kind == "button_down"); });
  if (kind == "back") return oneFrame([&] { world.app().RaiseBack(); });
  // Needs no started flag, since the frame count itself says when to go on. If that frame has
  // already passed, the input is handed over at once.
  if (kind == "frame") {
    // Waits for the frame, then hands over everything that came in before it, as it came.
    if (world.clock().frameCount() < v.get<uint64_t>()) return Next::Tick;
    if (!step.contains("input")) return Next::Continue;
    for (const Json& action : step["input"]) {
      const std::string& what = action.begin().key();
      const Json& a = action.begin().value();
      if (what == "pointer_down" || what == "pointer_up") {
        int id = a.size() == 3 ? a[2].get<int>() : 0;
        world.input().QueuePointer({id, {a[0].get<float>(), a[1].get<float>()}, what == "pointer_down"});
      } else if (what == "pointer_move") {
        world.input().QueuePointerMove({a[0].get<float>(), a[1].get<float>()});
      } else if (what == "key_down" || what == "key_up") {
        world.input().QueueKey(*KeyFromName(a.get<std::string>()), what == "key_down");
      } else if (what == "button_down" || what == "button_up") {
        world.input().QueueButton(*PadButtonFromName(a.get<std::string>()), what == "button_down");
      } else if (what == "back") {
        world.app().RaiseBack();
      } else if (what == "call") {
        // A failed call is noted and the rest of the frame's input still goes in. A failed scene
        // load ends the run with status 2 instead, because all later input was meant for that
        // scene.
        if (auto s = CallOperation(world, a.get<std::string>()); !s) Fail(s.error());
      } else if (what == "load_scene") {
        if (auto s = world.scenes().LoadNow(a.get<std::string>()); !s) {
          Log::Error(s.error());
          status_ = 2;
          return Next::End;
        }
      }
    }
    return Next::Continue;
  }
  if (kind == "click") {
    if (stepStarted_) return Next::Continue;
    // A click that can't be made takes no frame: the failure is noted and the next step runs in
    // the same call.
    if (!hooks_.click) { Fail("click needs the widget event system"); return Next::Continue; }
    if (auto s = hooks_.click(world, v.get<std::string>()); !s) { Fail(s.error()); return Next::Continue; }
    stepStarted_ = true;
    return Next::Tick;  // the press and release are routed in the next frame's input phase
  }
  if (kind == "probe") {
    const std::string path = v.get<std::string>();
    // "save:coins" reads the key "coins": the prefix is 5 characters long. Everything else goes to
    // the world's own probes.
    if (path.rfind("save:", 0) == 0) {
      if (!hooks_.readSave) { Line(world, path, nullptr, "no save store"); status_ = 1; }
      else Line(world, path, hooks_.readSave(path.substr(5)));
      return Next::Continue;
    }
    // A probe that can't be read prints its error and sets status 1, but the script goes on, and
    // no later success takes that back.
    auto r = ReadProbe(world, path);
    if (r.ok()) Line(world, path, r.value());
    else { Line(world, path, nullptr, r.error()); status_ = 1; }
    return Next::Continue;
  }
  if (kind == "until") {
    const std::string path = v.get<std::string>();
    const double timeout = step.value("timeout", 60.0);
    // The time limit runs from the first call, not from each new look at the value.
    if (!stepStarted_) {
      stepStarted_ = true;
      stepUntil_ = now + timeout;
    }
    auto r = ReadProbe(world, path);
    // Tested before the time limit, so a value that comes right on the very last frame still
    // counts. A probe that can't be read yet, say of an object still to appear, is treated as not
    // met and tried again.
    if (r.ok() && Matches(step, r.value())) return Next::Continue;
    if (now + kSlack < stepUntil_) return Next::Tick;
    Fail("until '" + path + "' timed out after " + std::to_string(timeout) + " s (last value " +
         (r.ok() ? r.value().dump() : r.error()) + ")");
    // Unlike a failed call or click, a timeout ends the script, so the steps after it don't run.
    return Next::End;
  }
  if (kind == "set_save") {
    if (!hooks_.setSave) { Fail("set_save needs the save store"); return Next::Continue; }
    // One refused value doesn't keep the others from being saved.
    for (auto it = v.begin(); it != v.end(); ++it)
      if (auto s = hooks_.setSave(it.key(), it.value()); !s) Fail(s.error());
    return Next::Continue;
  }
  // The observer is told before the action runs, so it hears of one that then fails as well.
  if ((kind == "call" || kind == "load_scene") && hooks_.noteAction) hooks_.noteAction({{kind, v}});
  if (kind == "call") {
    if (auto s = CallOperation(world, v.get<std::string>()); !s) Fail(s.error());
    return Next::Continue;
  }
  if (kind == "load_scene") {
    if (auto s = world.scenes().LoadNow(v.get<std::string>()); !s) {
      Log::Error(s.error());
      status_ = 2;
      return Next::End;
    }
    return Next::Continue;
  }
  return Next::Continue;
}

// Input queued by BeforeFrame is there for the tick that follows it. The result is 1 after a
// failed step or probe and 2 when a scene could not be loaded, even if something else had failed
// before.
int RunScript(World& world, const Script& script, float dt, const ScriptHooks& hooks, std::ostream& out) {
  ScriptRun run(script, hooks, out);
  while (run.BeforeFrame(world)) world.Tick(dt);
  return run.status();
}

}  // namespace rescue

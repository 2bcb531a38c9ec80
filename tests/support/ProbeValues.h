#pragma once
#include <string>
#include <vector>

#include "platform/fields/Json.h"
#include "support/RunProcess.h"

namespace rescue::test {

// Every value (or error) a script printed for one probe path, in order.
inline std::vector<Json> ValuesOf(const std::vector<std::string>& lines, const std::string& probe) {
  std::vector<Json> out;
  for (const auto& l : lines) {
    Json j = Json::parse(l);
    if (j["probe"] == probe) out.push_back(j.contains("value") ? j["value"] : Json(j["error"]));
  }
  return out;
}

// The value (or error) of the probe's occurrence-th line; "missing" when there are fewer.
inline Json ValueOf(const std::vector<std::string>& lines, const std::string& probe, int occurrence = 0) {
  auto all = ValuesOf(lines, probe);
  return occurrence < int(all.size()) ? all[size_t(occurrence)] : Json("missing");
}

// The tests' one way to play a fixture script headless: the game on `script` (a path under
// tests/fixtures) with any other options, and the probe lines it printed.
struct ScriptRun {
  ProcessResult process;
  std::vector<std::string> lines;

  std::vector<Json> Values(const std::string& probe) const { return ValuesOf(lines, probe); }
  Json Value(const std::string& probe, int occurrence = 0) const { return ValueOf(lines, probe, occurrence); }
};

inline ScriptRun RunFixtureScript(const std::string& script, std::vector<std::string> options = {}) {
  std::vector<std::string> args = {"--headless", "--script", std::string(RESCUE_TEST_FIXTURES) + "/" + script};
  args.insert(args.end(), options.begin(), options.end());
  ScriptRun run{RunGame(args), {}};
  run.lines = Lines(run.process.out);
  return run;
}

}  // namespace rescue::test

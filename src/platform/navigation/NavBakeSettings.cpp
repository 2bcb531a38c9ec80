/*
 * Reads bake settings from JSON against one table that ties each key to its member and its allowed
 * range. Whatever is wrong with a key is reported and skipped, so one pass gathers the problems of
 * all keys and still returns usable settings. A new setting needs a row in the table to be
 * readable.
 */
#include "platform/navigation/NavBakeSettings.h"

#include <cmath>

namespace rescue {

namespace {

struct Limit {
  const char* key;
  float NavBakeSettings::*member;
  float min;       // exclusive unless minInclusive
  float max;       // inclusive
  bool minInclusive;
};

constexpr Limit kLimits[] = {
    {"cellSize", &NavBakeSettings::cellSize, 0.01f, 10.0f, true},
    {"cellHeight", &NavBakeSettings::cellHeight, 0.01f, 10.0f, true},
    {"agentRadius", &NavBakeSettings::agentRadius, 0.0f, 50.0f, false},
    {"agentHeight", &NavBakeSettings::agentHeight, 0.0f, 100.0f, false},
    {"agentClimb", &NavBakeSettings::agentClimb, 0.0f, 100.0f, true},
    {"agentSlope", &NavBakeSettings::agentSlope, 0.0f, 89.9f, true},
};

// std::to_string writes six decimals, so trailing zeros go first and then a bare point: "0.010000"
// gives "0.01" and "10.000000" gives "10". The point ends the stripping, which saves the zero of
// 10.
std::string Range(const Limit& l) {
  auto f = [](float v) {
    std::string s = std::to_string(v);
    while (s.size() > 1 && s.back() == '0') s.pop_back();
    if (!s.empty() && s.back() == '.') s.pop_back();
    return s;
  };
  return std::string(l.minInclusive ? "at least " : "above ") + f(l.min) + " and at most " + f(l.max);
}

}  // namespace

NavBakeSettings NavBakeSettings::FromJson(const Json& j, std::vector<std::string>& problems) {
  NavBakeSettings s;
  // A scene without these settings is no problem, so null gives plain defaults and no message.
  if (j.is_null()) return s;
  if (!j.is_object()) {
    problems.push_back("\"navigation\" must be an object");
    return s;
  }
  for (auto it = j.begin(); it != j.end(); ++it) {
    const Limit* limit = nullptr;
    for (const Limit& l : kLimits)
      if (it.key() == l.key) limit = &l;
    if (!limit) {
      problems.push_back("unknown setting '" + it.key() + "'");
      continue;
    }
    if (!it.value().is_number()) {
      problems.push_back("'" + it.key() + "' must be a number");
      continue;
    }
    // Narrowed to float before comparing, so a written 0.01 equals the limit 0.01f and passes as
    // inclusive.
    float v = it.value().get<float>();
    bool aboveMin = limit->minInclusive ? v >= limit->min : v > limit->min;
    if (!std::isfinite(v) || !aboveMin || v > limit->max) {
      problems.push_back("'" + it.key() + "' must be " + Range(*limit));
      continue;
    }
    s.*(limit->member) = v;
  }
  return s;
}

}  // namespace rescue

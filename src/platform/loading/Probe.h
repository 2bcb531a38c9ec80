#pragma once
#include <string>
#include <vector>

#include "platform/core/Result.h"
#include "platform/fields/Json.h"

namespace rescue {

class World;
class Component;

// Splits "Hero/PlayerController.allies[2].name" into the object name and the segments
// {"PlayerController", "allies", "[2]", "name"}.
struct ProbePath {
  std::string objectName;  // empty: the first component of the type anywhere
  std::vector<std::string> segments;
};
Result<ProbePath> ParseProbePath(const std::string& path);

// Reads a value: components by type, Transform, Object and Clock.
Result<Json> ReadProbe(World& world, const std::string& path);
// Runs a described no-argument operation ("GameManager.StartLevel").
Status CallOperation(World& world, const std::string& path);

}  // namespace rescue

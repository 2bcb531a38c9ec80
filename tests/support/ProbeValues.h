#pragma once
#include <string>
#include <vector>

#include "platform/fields/Json.h"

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

}  // namespace rescue::test

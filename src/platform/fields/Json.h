#pragma once
#include <nlohmann/json.hpp>

namespace rescue {
using Json = nlohmann::json;
}

#pragma once
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Result.h"
#include "platform/navigation/NavBakeFile.h"

namespace navbake {

// A scene's bake made anew from the inputs the game gathers when it loads the scene; none for a
// scene without a navigation mesh.
rescue::Result<std::optional<rescue::NavBake>> FreshSceneBake(const std::filesystem::path& assets,
                                                             const std::string& scene);

struct Written {
  std::vector<std::filesystem::path> baked;    // written anew
  std::vector<std::filesystem::path> removed;  // of scenes that no longer have a mesh
};

// Bakes every scene of the build list and writes each bake beside its scene file.
rescue::Result<Written> BakeAll(const std::filesystem::path& assets);

}  // namespace navbake

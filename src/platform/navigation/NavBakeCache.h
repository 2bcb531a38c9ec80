#pragma once
#include <memory>
#include <vector>

#include "platform/core/Result.h"
#include "platform/navigation/NavBakeSettings.h"
#include "platform/navigation/NavGeometry.h"
#include "platform/navigation/NavMesh.h"

namespace rescue {

// The last few bakes' inputs and tiles. A level loaded again (a retry, a replay) gathers the same
// geometry, and its mesh is then made from the kept tile instead of voxelising everything anew.
// Only inputs equal to the bit count as the same: the crowd's every step depends on the mesh.
class NavBakeCache {
 public:
  static constexpr size_t kKept = 3;

  Result<std::unique_ptr<NavMesh>> Bake(const NavGeometry& geometry, const NavBakeSettings& settings);
  // Meshes made from a kept tile so far.
  int reused() const { return reused_; }

 private:
  struct Entry {
    NavBakeSettings settings;
    NavGeometry geometry;
    std::vector<unsigned char> tile;
  };
  std::vector<Entry> entries_;  // the most recently used first
  int reused_ = 0;
};

}  // namespace rescue

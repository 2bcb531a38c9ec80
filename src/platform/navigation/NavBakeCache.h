#pragma once
#include <filesystem>
#include <memory>
#include <vector>

#include "platform/core/Result.h"
#include "platform/navigation/NavBakeFile.h"
#include "platform/navigation/NavBakeSettings.h"
#include "platform/navigation/NavGeometry.h"
#include "platform/navigation/NavMesh.h"

namespace rescue {

// The last few bakes' inputs and tiles. A level loaded again (a retry, a replay) gathers the same
// geometry, and its mesh is then made from the kept tile instead of voxelising everything anew.
// A level loaded for the first time takes the tile of the bake shipped beside its scene file, when
// that bake was made from the same inputs. Only inputs equal to the bit count as the same: the
// crowd's every step depends on the mesh.
class NavBakeCache {
 public:
  static constexpr size_t kKept = 3;

  // `shipped`: the file of a bake shipped with the scene (none when empty). A damaged or stale one
  // is warned about and baked anew; a missing one is not worth a word.
  Result<std::unique_ptr<NavMesh>> Bake(const NavGeometry& geometry, const NavBakeSettings& settings,
                                        const std::filesystem::path& shipped = {});
  // Meshes made from a kept tile so far.
  int reused() const { return reused_; }
  // Meshes made from a shipped bake's tile so far.
  int shippedUsed() const { return shippedUsed_; }
  // The bake of the last mesh made; null before any.
  const NavBake* newest() const { return entries_.empty() ? nullptr : &entries_.front(); }

 private:
  std::vector<NavBake> entries_;  // the most recently used first
  int reused_ = 0;
  int shippedUsed_ = 0;
};

}  // namespace rescue

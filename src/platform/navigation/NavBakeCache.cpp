#include "platform/navigation/NavBakeCache.h"

#include <algorithm>
#include <cstring>

namespace rescue {

namespace {

// Compared as bytes: -0 and 0, or two NaNs, are not the same input to the voxeliser.
static_assert(sizeof(NavBox) == 10 * sizeof(float), "NavBox is compared byte for byte");
static_assert(sizeof(NavBakeSettings) == 6 * sizeof(float), "NavBakeSettings is compared byte for byte");

bool SameBoxes(const std::vector<NavBox>& a, const std::vector<NavBox>& b) {
  return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(NavBox)) == 0);
}

}  // namespace

Result<std::unique_ptr<NavMesh>> NavBakeCache::Bake(const NavGeometry& geometry, const NavBakeSettings& settings) {
  auto same = [&](const Entry& e) {
    return std::memcmp(&e.settings, &settings, sizeof settings) == 0 && SameBoxes(e.geometry.ground, geometry.ground) &&
           SameBoxes(e.geometry.obstacles, geometry.obstacles);
  };
  if (auto it = std::find_if(entries_.begin(), entries_.end(), same); it != entries_.end()) {
    std::rotate(entries_.begin(), it, it + 1);
    if (auto mesh = NavMesh::FromTile(entries_.front().tile, settings); mesh.ok()) {
      ++reused_;
      return mesh;
    }
    entries_.erase(entries_.begin());  // baked anew below
  }
  Entry entry{settings, geometry, {}};
  auto mesh = NavMesh::Bake(geometry, settings, &entry.tile);
  if (!mesh.ok()) return mesh;  // a failed bake is not kept: it would only fail again
  entries_.insert(entries_.begin(), std::move(entry));
  if (entries_.size() > kKept) entries_.resize(kKept);
  return mesh;
}

}  // namespace rescue

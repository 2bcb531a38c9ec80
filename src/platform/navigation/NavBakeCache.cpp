/*
 * Makes a navigation mesh by the cheapest route that works: a tile kept from an earlier bake, then
 * the tile shipped with the scene, then a full bake. Both kinds of stored tile are taken only when
 * their inputs match to the bit, and a tile that NavMesh::FromTile refuses falls through to the
 * next route. Success by any route leaves its entry at the front of the list, which newest()
 * relies on.
 */
#include "platform/navigation/NavBakeCache.h"

#include <algorithm>

#include "platform/core/Log.h"

namespace rescue {

namespace {

// The shipped bake's tile when it was made from these very inputs; empty, with a warning when the
// file is there but of no use.
std::vector<unsigned char> ShippedTile(const std::filesystem::path& file, const NavGeometry& geometry,
                                       const NavBakeSettings& settings) {
  // With an error code, exists reports trouble as false instead of throwing.
  std::error_code ec;
  if (file.empty() || !std::filesystem::exists(file, ec)) return {};
  const std::string again = "; baked anew (make the shipped bakes again with build/tools/navbake assets)";
  auto bake = ReadNavBakeFile(file);
  if (!bake.ok()) {
    Log::Warning("navigation: " + bake.error() + again);
    return {};
  }
  if (!bake.value().SameInputs(geometry, settings)) {
    Log::Warning("navigation: " + file.string() + " was baked from other geometry or settings than the scene's" +
                 again);
    return {};
  }
  return std::move(bake.value().tile);
}

}  // namespace

Result<std::unique_ptr<NavMesh>> NavBakeCache::Bake(const NavGeometry& geometry, const NavBakeSettings& settings,
                                                    const std::filesystem::path& shipped) {
  auto same = [&](const NavBake& e) { return e.SameInputs(geometry, settings); };
  if (auto it = std::find_if(entries_.begin(), entries_.end(), same); it != entries_.end()) {
    // Moves the match to the front and shifts the ones before it back by one: A, B, C with a match
    // on C becomes C, A, B.
    std::rotate(entries_.begin(), it, it + 1);
    if (auto mesh = NavMesh::FromTile(entries_.front().tile, settings); mesh.ok()) {
      ++reused_;
      return mesh;
    }
    entries_.erase(entries_.begin());  // baked anew below
  }
  auto keep = [&](NavBake entry) {
    entries_.insert(entries_.begin(), std::move(entry));
    // The least recently used entry sits at the back, so shrinking drops that one.
    if (entries_.size() > kKept) entries_.resize(kKept);
  };
  NavBake entry{settings, geometry, ShippedTile(shipped, geometry, settings)};
  if (!entry.tile.empty()) {
    auto mesh = NavMesh::FromTile(entry.tile, settings);
    if (mesh.ok()) {
      ++shippedUsed_;
      keep(std::move(entry));
      return mesh;
    }
    Log::Warning("navigation: " + shipped.string() + ": " + mesh.error() + "; baked anew");
    // Must be empty again before the bake below fills it.
    entry.tile.clear();
  }
  auto mesh = NavMesh::Bake(geometry, settings, &entry.tile);
  if (!mesh.ok()) return mesh;  // a failed bake is not kept: it would only fail again
  keep(std::move(entry));
  return mesh;
}

}  // namespace rescue

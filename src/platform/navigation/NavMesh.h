#pragma once
#include <memory>
#include <optional>
#include <vector>

#include <DetourNavMesh.h>
#include <DetourNavMeshQuery.h>

#include "platform/core/Result.h"
#include "platform/core/Vec3.h"
#include "platform/navigation/NavBakeSettings.h"
#include "platform/navigation/NavDebugLine.h"
#include "platform/navigation/NavGeometry.h"

namespace rescue {

// A baked navigation mesh (one Detour tile) and a query object for it.
class NavMesh {
 public:
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  // Voxelises the ground boxes, cuts out the obstacles and keeps what a character of the settings'
  // size can stand on and walk along.
  // `tile`, when given, receives the baked Detour tile's bytes.
  static Result<std::unique_ptr<NavMesh>> Bake(const NavGeometry& geometry, const NavBakeSettings& settings,
                                               std::vector<unsigned char>* tile = nullptr);
  // The mesh again from the tile bytes of an earlier bake with these settings: the very mesh that
  // bake made.
  static Result<std::unique_ptr<NavMesh>> FromTile(const std::vector<unsigned char>& tile,
                                                   const NavBakeSettings& settings);

  const NavBakeSettings& settings() const { return settings_; }
  dtNavMesh& detour() const { return *mesh_; }
  dtNavMeshQuery& query() const { return *query_; }
  int polygonCount() const { return polygonCount_; }
  Vec3 boundsMin() const { return boundsMin_; }
  Vec3 boundsMax() const { return boundsMax_; }

  // The nearest mesh point within the box of the given half size around p.
  bool FindNearest(Vec3 p, Vec3 halfExtents, dtPolyRef& ref, Vec3& point) const;
  // The nearest mesh point to p, searching ever wider up to the whole mesh.
  std::optional<Vec3> NearestPoint(Vec3 p) const;
  bool NearestPoint(Vec3 p, dtPolyRef& ref, Vec3& point) const;

  // Which connected piece of the mesh a polygon belongs to; -1 for no polygon.
  int IslandOf(dtPolyRef ref) const;
  // The point nearest to p on the given piece of the mesh: where an agent standing there can walk.
  bool NearestPointOnIsland(Vec3 p, int island, dtPolyRef& ref, Vec3& point) const;

  // Polygon edges: the mesh border in one colour, inner edges in another.
  void AppendDebugLines(std::vector<NavDebugLine>& out) const;

 private:
  NavMesh() = default;
  // Takes the tile (allocated with dtAlloc) whatever the outcome.
  static Result<std::unique_ptr<NavMesh>> Adopt(unsigned char* data, int size, const NavBakeSettings& settings);
  void FindIslands();
  const dtMeshTile* tile() const;
  NavBakeSettings settings_;
  dtNavMesh* mesh_ = nullptr;
  dtNavMeshQuery* query_ = nullptr;
  int polygonCount_ = 0;
  std::vector<int> islands_;  // per polygon of the tile
  dtQueryFilter filter_;      // the default: every polygon, every cost 1
  Vec3 boundsMin_, boundsMax_;
};

}  // namespace rescue

// The baking half of NavMesh: boxes to triangles to voxels to a Detour tile.
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>

#include "platform/navigation/NavMesh.h"

namespace rescue {

namespace {

// Keeps Recast's first error message for the bake's error value.
class BakeContext : public rcContext {
 public:
  BakeContext() : rcContext(true) { enableTimer(false); }
  std::string firstError;

 protected:
  void doLog(const rcLogCategory category, const char* msg, const int len) override {
    if (category == RC_LOG_ERROR && firstError.empty()) firstError.assign(msg, static_cast<size_t>(len));
  }
};

template <class T, void (*Free)(T*)>
struct Freer {
  void operator()(T* p) const { Free(p); }
};
using HeightfieldPtr = std::unique_ptr<rcHeightfield, Freer<rcHeightfield, rcFreeHeightField>>;
using CompactPtr = std::unique_ptr<rcCompactHeightfield, Freer<rcCompactHeightfield, rcFreeCompactHeightfield>>;
using ContoursPtr = std::unique_ptr<rcContourSet, Freer<rcContourSet, rcFreeContourSet>>;
using PolyMeshPtr = std::unique_ptr<rcPolyMesh, Freer<rcPolyMesh, rcFreePolyMesh>>;
using DetailPtr = std::unique_ptr<rcPolyMeshDetail, Freer<rcPolyMeshDetail, rcFreePolyMeshDetail>>;

struct Triangles {
  std::vector<float> verts;
  std::vector<int> tris;
  std::vector<unsigned char> areas;
};

void Corners(const NavBox& box, Vec3 out[8]) {
  for (int i = 0; i < 8; ++i) {
    Vec3 local{(i & 1) ? box.halfSize.x : -box.halfSize.x, (i & 2) ? box.halfSize.y : -box.halfSize.y,
               (i & 4) ? box.halfSize.z : -box.halfSize.z};
    out[i] = box.centre + box.rotation * local;
  }
}

// Twelve triangles per box. Ground faces whose outward normal is within the walkable slope get the
// walkable area; everything else is solid but not walkable.
void AddBox(Triangles& t, const NavBox& box, bool ground, float minUpNormal, bool skipUnderside) {
  static constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 5, 7, 3}, {0, 4, 5, 1},
                                       {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 6, 7, 5}};
  Vec3 c[8];
  Corners(box, c);
  const int base = static_cast<int>(t.verts.size() / 3);
  for (Vec3 v : c) t.verts.insert(t.verts.end(), {v.x, v.y, v.z});
  for (const auto& f : kFaces) {
    for (int half = 0; half < 2; ++half) {
      int a = f[0], b = f[half ? 2 : 1], d = f[half ? 3 : 2];
      Vec3 n = Cross(c[b] - c[a], c[d] - c[a]);
      Vec3 mid = (c[a] + c[b] + c[d]) / 3.0f;
      if (Dot(n, mid - box.centre) < 0) {
        std::swap(b, d);
        n = -n;
      }
      float len = n.Magnitude();
      if (skipUnderside && len > 1e-9f && n.y / len < -0.7f) continue;
      bool walkable = ground && len > 1e-9f && n.y / len >= minUpNormal;
      t.tris.insert(t.tris.end(), {base + a, base + b, base + d});
      t.areas.push_back(walkable ? RC_WALKABLE_AREA : RC_NULL_AREA);
    }
  }
}

// The outline of the box seen from above: the convex hull of its corners, counter-clockwise.
std::vector<float> FootprintHull(const Vec3 (&c)[8]) {
  std::vector<std::pair<float, float>> pts;
  for (int i = 0; i < 8; ++i) pts.emplace_back(c[i].x, c[i].z);
  std::sort(pts.begin(), pts.end());
  pts.erase(std::unique(pts.begin(), pts.end()), pts.end());
  auto cross = [](std::pair<float, float> o, std::pair<float, float> a, std::pair<float, float> b) {
    return (a.first - o.first) * (b.second - o.second) - (a.second - o.second) * (b.first - o.first);
  };
  std::vector<std::pair<float, float>> hull(pts.size() * 2);
  size_t k = 0;
  for (size_t i = 0; i < pts.size(); ++i) {
    while (k >= 2 && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
    hull[k++] = pts[i];
  }
  for (size_t i = pts.size() - 1, t = k + 1; i-- > 0;) {
    while (k >= t && cross(hull[k - 2], hull[k - 1], pts[i]) <= 0) --k;
    hull[k++] = pts[i];
  }
  hull.resize(k > 1 ? k - 1 : k);
  std::vector<float> out;
  for (auto [x, z] : hull) out.insert(out.end(), {x, 0.0f, z});
  return out;
}

std::string Metres(float v) {
  char buf[32];
  std::snprintf(buf, sizeof buf, "%g", v);
  return buf;
}

}  // namespace

Result<std::unique_ptr<NavMesh>> NavMesh::Bake(const NavGeometry& geometry, const NavBakeSettings& s,
                                               std::vector<unsigned char>* tile) {
  if (geometry.ground.empty()) return Error{"navigation bake: there is no ground to walk on"};

  // Bounds: the ground's footprint; heights of everything on it.
  Vec3 bmin{std::numeric_limits<float>::max(), std::numeric_limits<float>::max(), std::numeric_limits<float>::max()};
  Vec3 bmax = -bmin;
  auto grow = [&](const NavBox& box, bool footprint) {
    Vec3 c[8];
    Corners(box, c);
    for (Vec3 v : c) {
      if (footprint) {
        bmin.x = std::min(bmin.x, v.x), bmax.x = std::max(bmax.x, v.x);
        bmin.z = std::min(bmin.z, v.z), bmax.z = std::max(bmax.z, v.z);
      }
      bmin.y = std::min(bmin.y, v.y), bmax.y = std::max(bmax.y, v.y);
    }
  };
  for (const NavBox& b : geometry.ground) grow(b, true);
  for (const NavBox& b : geometry.obstacles) grow(b, false);
  auto finite = [](const NavBox& b) {
    for (float v : {b.centre.x, b.centre.y, b.centre.z, b.halfSize.x, b.halfSize.y, b.halfSize.z, b.rotation.x,
                    b.rotation.y, b.rotation.z, b.rotation.w})
      if (!std::isfinite(v)) return false;
    return true;
  };
  for (const auto* list : {&geometry.ground, &geometry.obstacles})
    for (const NavBox& b : *list)
      if (!finite(b)) return Error{"navigation bake: a box has a position, size or rotation that is not a number"};
  // Recast rounds surface heights up to whole cells. Putting the grid's floor half a cell above a
  // whole multiple of the cell height turns that into rounding to the nearest cell, and the half
  // cell is taken off again below: ground at a round height stays exactly at that height.
  const float halfCell = s.cellHeight * 0.5f;
  bmin.y = std::floor(bmin.y / s.cellHeight) * s.cellHeight - s.cellHeight + halfCell;
  bmax.y += s.agentHeight + s.cellHeight;

  rcConfig cfg{};
  cfg.cs = s.cellSize;
  cfg.ch = s.cellHeight;
  cfg.walkableSlopeAngle = s.agentSlope;
  cfg.walkableHeight = std::max(1, static_cast<int>(std::ceil(s.agentHeight / s.cellHeight)));
  cfg.walkableClimb = static_cast<int>(std::floor(s.agentClimb / s.cellHeight));
  cfg.walkableRadius = static_cast<int>(std::ceil(s.agentRadius / s.cellSize - 1e-4f));
  // Long straight borders stay single edges: splitting them gains the crowd nothing and makes the
  // polygon merge, which grows with the cube of an outline's vertices, the costliest step of a
  // long level's bake.
  cfg.maxEdgeLen = 0;
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = std::max(1, static_cast<int>(0.5f / (s.cellSize * s.cellSize)));
  cfg.mergeRegionArea = std::max(1, static_cast<int>(4.0f / (s.cellSize * s.cellSize)));
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = s.cellSize * 6;
  cfg.detailSampleMaxError = s.cellHeight;
  bmin.x -= s.cellSize, bmin.z -= s.cellSize, bmax.x += s.cellSize, bmax.z += s.cellSize;
  const float fmin[3] = {bmin.x, bmin.y, bmin.z}, fmax[3] = {bmax.x, bmax.y, bmax.z};
  std::copy(fmin, fmin + 3, cfg.bmin);
  std::copy(fmax, fmax + 3, cfg.bmax);

  const double cellsX = std::ceil((bmax.x - bmin.x) / s.cellSize), cellsZ = std::ceil((bmax.z - bmin.z) / s.cellSize);
  if (cellsX > 20000 || cellsZ > 20000 || cellsX * cellsZ > 25e6)
    return Error{"navigation bake: a ground of " + Metres(bmax.x - bmin.x) + " x " + Metres(bmax.z - bmin.z) +
                 " m is too large for a cell size of " + Metres(s.cellSize) + " m; raise cellSize"};
  if ((bmax.y - bmin.y) / s.cellHeight >= RC_SPAN_MAX_HEIGHT)
    return Error{"navigation bake: the level is too tall for a cell height of " + Metres(s.cellHeight) + " m"};
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);

  Triangles tris;
  const float minUp = std::cos(s.agentSlope * 3.14159265f / 180.0f);
  // Ground first: where an obstacle's span merges with the ground's, the obstacle's top decides.
  // The underside of a ground box only matters as a ceiling over ground further down. Nothing can
  // stand below the lowest ground top, so boxes reaching down to it go without (voxelising a level's
  // floor twice is a large share of the bake).
  float lowestTop = std::numeric_limits<float>::max();
  for (const NavBox& b : geometry.ground) {
    Vec3 c[8];
    Corners(b, c);
    float top = c[0].y;
    for (Vec3 v : c) top = std::max(top, v.y);
    lowestTop = std::min(lowestTop, top);
  }
  auto reachesBelow = [&](const NavBox& b) {
    Vec3 c[8];
    Corners(b, c);
    for (Vec3 v : c)
      if (v.y <= lowestTop) return true;
    return false;
  };
  for (const NavBox& b : geometry.ground) AddBox(tris, b, true, minUp, reachesBelow(b));
  for (const NavBox& b : geometry.obstacles) AddBox(tris, b, false, minUp, false);

  BakeContext ctx;
  auto fail = [&](const char* step) {
    return Error{std::string("navigation bake: ") + step + " failed" +
                 (ctx.firstError.empty() ? "" : " (" + ctx.firstError + ")")};
  };

  HeightfieldPtr solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch))
    return fail("making the voxel grid");
  if (!rcRasterizeTriangles(&ctx, tris.verts.data(), static_cast<int>(tris.verts.size() / 3), tris.tris.data(),
                            tris.areas.data(), static_cast<int>(tris.areas.size()), *solid, cfg.walkableClimb))
    return fail("voxelising the boxes");
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  CompactPtr chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf))
    return fail("compacting the voxels");
  solid.reset();
  // Surfaces alone leave a hollow box walkable inside and on top: every obstacle's whole volume
  // is taken out, then the erosion keeps the agent radius away from it.
  for (const NavBox& b : geometry.obstacles) {
    Vec3 c[8];
    Corners(b, c);
    float lo = c[0].y, hi = c[0].y;
    for (Vec3 v : c) lo = std::min(lo, v.y), hi = std::max(hi, v.y);
    std::vector<float> hull = FootprintHull(c);
    rcMarkConvexPolyArea(&ctx, hull.data(), static_cast<int>(hull.size() / 3), lo - s.cellHeight, hi + s.cellHeight,
                         RC_NULL_AREA, *chf);
  }
  if (!rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf)) return fail("keeping clear of walls");
  if (!rcBuildRegionsMonotone(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) return fail("splitting regions");

  ContoursPtr cset(rcAllocContourSet());
  if (!cset || !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *cset))
    return fail("tracing outlines");
  if (cset->nconts == 0) return Error{"navigation bake: no ground is wide, flat and clear enough to walk on"};
  PolyMeshPtr pmesh(rcAllocPolyMesh());
  if (!pmesh || !rcBuildPolyMesh(&ctx, *cset, cfg.maxVertsPerPoly, *pmesh)) return fail("building polygons");
  DetailPtr dmesh(rcAllocPolyMeshDetail());
  if (!dmesh || !rcBuildPolyMeshDetail(&ctx, *pmesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *dmesh))
    return fail("building surface detail");
  if (pmesh->npolys == 0) return Error{"navigation bake: no ground is wide, flat and clear enough to walk on"};
  if (pmesh->nverts >= 0xffff)
    return Error{"navigation bake: the mesh has too many vertices for one tile; raise cellSize"};

  for (int i = 0; i < pmesh->npolys; ++i)
    if (pmesh->areas[i] == RC_WALKABLE_AREA) pmesh->flags[i] = 1;

  dtNavMeshCreateParams params;
  std::memset(&params, 0, sizeof params);
  params.verts = pmesh->verts;
  params.vertCount = pmesh->nverts;
  params.polys = pmesh->polys;
  params.polyAreas = pmesh->areas;
  params.polyFlags = pmesh->flags;
  params.polyCount = pmesh->npolys;
  params.nvp = pmesh->nvp;
  params.detailMeshes = dmesh->meshes;
  params.detailVerts = dmesh->verts;
  params.detailVertsCount = dmesh->nverts;
  params.detailTris = dmesh->tris;
  params.detailTriCount = dmesh->ntris;
  params.walkableHeight = s.agentHeight;
  params.walkableRadius = s.agentRadius;
  params.walkableClimb = s.agentClimb;
  std::copy(pmesh->bmin, pmesh->bmin + 3, params.bmin);
  std::copy(pmesh->bmax, pmesh->bmax + 3, params.bmax);
  params.bmin[1] -= halfCell;
  params.bmax[1] -= halfCell;
  for (int i = 0; i < dmesh->nverts; ++i) dmesh->verts[i * 3 + 1] -= halfCell;
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;

  unsigned char* data = nullptr;
  int dataSize = 0;
  if (!dtCreateNavMeshData(&params, &data, &dataSize)) return fail("packing the Detour tile");
  if (tile) tile->assign(data, data + dataSize);
  return Adopt(data, dataSize, s);
}

Result<std::unique_ptr<NavMesh>> NavMesh::FromTile(const std::vector<unsigned char>& tile, const NavBakeSettings& s) {
  if (tile.empty()) return Error{"navigation: an empty Detour tile"};
  auto* data = static_cast<unsigned char*>(dtAlloc(static_cast<int>(tile.size()), DT_ALLOC_PERM));
  if (!data) return Error{"navigation: no memory for the Detour tile"};
  std::memcpy(data, tile.data(), tile.size());
  return Adopt(data, static_cast<int>(tile.size()), s);
}

Result<std::unique_ptr<NavMesh>> NavMesh::Adopt(unsigned char* data, int dataSize, const NavBakeSettings& s) {
  auto fail = [](const char* step) { return Error{std::string("navigation bake: ") + step + " failed"}; };
  std::unique_ptr<NavMesh> out(new NavMesh());
  out->settings_ = s;
  out->mesh_ = dtAllocNavMesh();
  if (!out->mesh_) {
    dtFree(data);
    return fail("allocating the mesh");
  }
  if (dtStatusFailed(out->mesh_->init(data, dataSize, DT_TILE_FREE_DATA))) {
    dtFree(data);
    return fail("loading the Detour tile");
  }
  out->query_ = dtAllocNavMeshQuery();
  if (!out->query_ || dtStatusFailed(out->query_->init(out->mesh_, 4096))) return fail("preparing queries");
  // The tile's header holds the polygon count and the bounds the bake packed into it.
  if (!out->tile()) return fail("loading the Detour tile");
  const dtMeshHeader& header = *out->tile()->header;
  out->polygonCount_ = header.polyCount;
  out->FindIslands();
  out->boundsMin_ = {header.bmin[0], header.bmin[1], header.bmin[2]};
  out->boundsMax_ = {header.bmax[0], header.bmax[1], header.bmax[2]};
  return out;
}

}  // namespace rescue

/*
 * Answers spatial questions about a baked Detour mesh: the nearest point to a position, which
 * connected island a polygon belongs to, and the nearest point on a given island. FindIslands
 * numbers the polygons of the first filled tile, and IslandOf and NearestPointOnIsland depend on
 * those numbers. Searches start with small boxes and widen only when these give no certain answer.
 * The outline of the mesh can also be drawn as debug lines.
 */
#include "platform/navigation/NavMesh.h"

#include <DetourCommon.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/core/MathUtil.h"

namespace rescue {

NavMesh::~NavMesh() {
  // The query works on the mesh, so it is freed first.
  dtFreeNavMeshQuery(query_);
  dtFreeNavMesh(mesh_);
}

bool NavMesh::FindNearest(Vec3 p, Vec3 halfExtents, dtPolyRef& ref, Vec3& point) const {
  const float centre[3] = {p.x, p.y, p.z};
  const float extents[3] = {halfExtents.x, halfExtents.y, halfExtents.z};
  float nearest[3];
  ref = 0;
  // Detour reports success with a zero ref when the box holds no polygon, so both are tested.
  if (dtStatusFailed(query_->findNearestPoly(centre, extents, &filter_, &ref, nearest)) || ref == 0) return false;
  point = {nearest[0], nearest[1], nearest[2]};
  return true;
}

bool NavMesh::NearestPoint(Vec3 p, dtPolyRef& ref, Vec3& point) const {
  // A point from far away (or NaN) searches from the edge of the world instead.
  p = ClampToWorld(p);
  // Close first: a wide box may hold a nearer-looking polygon on another floor.
  const float r = std::max(settings_.agentRadius, 0.1f);
  // Half sizes of the boxes: a radius of 0.25 makes the first one reach 1 m sideways and the
  // agent's height up and down.
  const Vec3 tries[] = {{r * 4, settings_.agentHeight, r * 4}, {8, 8, 8}, {40, 40, 40}};
  for (Vec3 e : tries)
    if (FindNearest(p, e, ref, point)) return true;
  Vec3 size = boundsMax_ - boundsMin_;
  // The last box covers the whole mesh from wherever p is: largest side plus 1, plus the distance
  // from p to the middle. For a mesh from x = 0 to 10 as its largest side and p at x = 30, that is
  // 11 + 25 = 36, reaching from -6 to 66.
  float reach = std::max({size.x, size.y, size.z}) + 1;
  Vec3 far{reach, reach, reach};
  far = far + Vec3{std::fabs(p.x - (boundsMin_.x + boundsMax_.x) / 2), std::fabs(p.y - (boundsMin_.y + boundsMax_.y) / 2),
                   std::fabs(p.z - (boundsMin_.z + boundsMax_.z) / 2)};
  return FindNearest(p, far, ref, point);
}

std::optional<Vec3> NavMesh::NearestPoint(Vec3 p) const {
  dtPolyRef ref;
  Vec3 point;
  if (!NearestPoint(p, ref, point)) return std::nullopt;
  return point;
}

const dtMeshTile* NavMesh::tile() const {
  const dtNavMesh& nav = *mesh_;
  for (int t = 0; t < nav.getMaxTiles(); ++t)
    if (const dtMeshTile* tile = nav.getTile(t); tile && tile->header) return tile;
  return nullptr;
}

// Flood fill over the polygon links, with a stack of its own instead of recursion. -1 marks a
// polygon not yet reached; if 0 and 1 are linked and 2 stands alone, the result is 0, 0, 1.
void NavMesh::FindIslands() {
  const dtMeshTile* t = tile();
  if (!t) return;
  const int n = t->header->polyCount;
  islands_.assign(static_cast<size_t>(n), -1);
  const dtPolyRef base = mesh_->getPolyRefBase(t);
  int next = 0;
  std::vector<int> stack;
  for (int start = 0; start < n; ++start) {
    if (islands_[static_cast<size_t>(start)] >= 0) continue;
    islands_[static_cast<size_t>(start)] = next;
    stack.assign(1, start);
    while (!stack.empty()) {
      int i = stack.back();
      stack.pop_back();
      for (unsigned int k = t->polys[i].firstLink; k != DT_NULL_LINK; k = t->links[k].next) {
        // The base is the ref of the tile's polygon 0, so the difference is the index; the range
        // test below drops links that lead elsewhere.
        int j = static_cast<int>(t->links[k].ref - base);
        if (j >= 0 && j < n && islands_[static_cast<size_t>(j)] < 0) {
          islands_[static_cast<size_t>(j)] = next;
          stack.push_back(j);
        }
      }
    }
    ++next;
  }
}

int NavMesh::IslandOf(dtPolyRef ref) const {
  const dtMeshTile* t = nullptr;
  const dtPoly* poly = nullptr;
  // A zero or invalid ref belongs to no island and gives -1, which NearestPointOnIsland refuses.
  if (ref == 0 || dtStatusFailed(mesh_->getTileAndPolyByRef(ref, &t, &poly))) return -1;
  auto index = static_cast<size_t>(poly - t->polys);
  return index < islands_.size() ? islands_[index] : -1;
}

bool NavMesh::NearestPointOnIsland(Vec3 p, int island, dtPolyRef& ref, Vec3& point) const {
  p = ClampToWorld(p);
  const dtMeshTile* t = tile();
  if (!t || island < 0) return false;
  const dtPolyRef base = mesh_->getPolyRefBase(t);
  const float pos[3] = {p.x, p.y, p.z};
  float bestSq = std::numeric_limits<float>::max();
  ref = 0;
  auto consider = [&](dtPolyRef r) {
    if (IslandOf(r) != island) return;
    float c[3];
    bool over = false;
    if (dtStatusFailed(query_->closestPointOnPoly(r, pos, c, &over))) return;
    float d = dtVdistSqr(pos, c);
    if (d < bestSq) bestSq = d, ref = r, point = {c[0], c[1], c[2]};
  };
  // Small boxes first; a result is the nearest only if nothing outside the box could be nearer.
  dtPolyRef found[512];
  for (float reach : {1.0f, 4.0f, 16.0f}) {
    const float extents[3] = {reach, reach, reach};
    int count = 0;
    dtStatus status = query_->queryPolygons(pos, extents, &filter_, found, &count, 512);
    // A full buffer means polygons may be missing, so the nearest could be among them; the scan of
    // the whole tile below decides instead.
    if (dtStatusFailed(status) || dtStatusDetail(status, DT_BUFFER_TOO_SMALL)) break;
    for (int i = 0; i < count; ++i) consider(found[i]);
    // Anything outside the box is more than `reach` away. At reach 4, a best distance of 3 m (9 <=
    // 16) is final, while 5 m (25) needs a wider search.
    if (ref && bestSq <= reach * reach) return true;
  }
  for (int i = 0; i < t->header->polyCount; ++i)
    if (t->polys[i].getType() == DT_POLYTYPE_GROUND) consider(base | static_cast<dtPolyRef>(i));
  return ref != 0;
}

void NavMesh::AppendDebugLines(std::vector<NavDebugLine>& out) const {
  const Color border{0.1f, 0.9f, 1.0f, 1.0f};
  const Color inner{0.1f, 0.5f, 0.6f, 0.6f};
  const float lift = 0.05f;
  const dtNavMesh& nav = *mesh_;
  for (int t = 0; t < nav.getMaxTiles(); ++t) {
    const dtMeshTile* tile = nav.getTile(t);
    if (!tile || !tile->header) continue;
    for (int i = 0; i < tile->header->polyCount; ++i) {
      const dtPoly& poly = tile->polys[i];
      if (poly.getType() != DT_POLYTYPE_GROUND) continue;
      for (int j = 0; j < poly.vertCount; ++j) {
        // Detour stores the neighbour's index plus one, and 0 for none. For an edge between
        // polygons 2 and 5, polygon 5 sees 3 and skips it, since 2 < 5; polygon 2 sees 6 and draws
        // it.
        unsigned short nei = poly.neis[j];
        bool isBorder = nei == 0;
        // Inner edges are shared: draw each once.
        if (!isBorder && !(nei & DT_EXT_LINK) && static_cast<int>(nei - 1) < i) continue;
        const float* a = &tile->verts[poly.verts[j] * 3];
        // The modulo joins the last corner to the first and closes the outline.
        const float* b = &tile->verts[poly.verts[(j + 1) % poly.vertCount] * 3];
        out.push_back({{a[0], a[1] + lift, a[2]}, {b[0], b[1] + lift, b[2]}, isBorder ? border : inner});
      }
    }
  }
}

}  // namespace rescue

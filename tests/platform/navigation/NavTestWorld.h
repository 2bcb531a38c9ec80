#pragma once
#include <algorithm>
#include <memory>
#include <vector>

#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavMesh.h"
#include "platform/navigation/Navigation.h"
#include "platform/scene/World.h"
#include "support/TestWorld.h"

namespace rescue::navtest {

constexpr float kDt = 1.0f / 60.0f;

// A box by its centre and full size.
inline NavBox Box(Vec3 centre, Vec3 size) { return {centre, size * 0.5f, {}}; }
// Flat ground with its top at y = 0.
inline NavBox Floor(float width, float depth, Vec3 at = {}) { return Box(at + Vec3{0, -0.5f, 0}, {width, 1, depth}); }

inline float Flat(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// The bytes of the mesh's one tile, to compare bakes byte for byte.
inline std::vector<unsigned char> TileBytes(const NavMesh& mesh) {
  const dtNavMesh& nav = mesh.detour();
  for (int t = 0; t < nav.getMaxTiles(); ++t)
    if (const dtMeshTile* tile = nav.getTile(t); tile && tile->header)
      return std::vector<unsigned char>(tile->data, tile->data + tile->dataSize);
  return {};
}

struct NavWorld {
  std::unique_ptr<World> world = std::make_unique<test::TestWorld>();
  Navigation& nav() { return *world->Service<Navigation>(); }

  void Bake(const NavGeometry& g, const NavBakeSettings& s = {}) {
    auto status = nav().Bake(g, s);
    if (!status) ADD_FAILURE() << status.error();
  }
  NavAgent& Agent(Vec3 at, const char* name = "agent") {
    SceneObject& o = world->Create(name);
    o.transform().SetPosition(at);
    return o.Add<NavAgent>();
  }
  void Run(float seconds) {
    for (int i = 0, n = static_cast<int>(seconds / kDt + 0.5f); i < n; ++i) world->Tick(kDt);
  }
  // Ticks until the predicate holds or the time runs out; true when it held.
  template <class F>
  bool RunUntil(F done, float seconds) {
    for (int i = 0, n = static_cast<int>(seconds / kDt + 0.5f); i < n; ++i) {
      world->Tick(kDt);
      if (done()) return true;
    }
    return false;
  }
};

}  // namespace rescue::navtest

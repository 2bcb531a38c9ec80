/*
 * Makes navigation bakes anew by loading scenes in a headless world and baking again from the
 * settings and geometry that the load gathered. BakeAll builds one world just to read the build
 * list, then calls FreshSceneBake for each name, which builds a world of its own. A scene with a
 * mesh gets its bake file written; one without gets any old file removed. The first error ends the
 * run, and files already written or removed stay that way.
 */
#include "NavBakeTool.h"

#include "app/AppComponents.h"
#include "platform/backends/null/NullBackends.h"
#include "platform/engine/EngineServices.h"
#include "platform/fields/ComponentRegistry.h"
#include "platform/loading/SceneManager.h"
#include "platform/navigation/Navigation.h"
#include "platform/scene/World.h"

namespace navbake {

using namespace rescue;

namespace {

// The game's headless world: every component kind the program knows, every engine service on
// the null back ends.
struct BakeWorld {
  // Declared before world so that it is destroyed after it: the world is constructed from this
  // registry.
  ComponentRegistry registry;
  std::unique_ptr<World> world;
  explicit BakeWorld(const std::filesystem::path& assets) {
    RegisterAllComponents(registry);
    world = std::make_unique<World>(registry, WorldConfig{assets, 1});
    InstallEngineServices(*world, NullBackends());
  }
};

}  // namespace

Result<std::optional<NavBake>> FreshSceneBake(const std::filesystem::path& assets, const std::string& scene) {
  BakeWorld bw(assets);
  if (auto s = bw.world->scenes().LoadNow(scene); !s) return Error{s.error()};
  const Navigation& nav = *bw.world->Service<Navigation>();
  // An empty optional is a success that means "no mesh"; BakeAll relies on telling it apart from
  // an Error.
  if (!nav.mesh()) return std::optional<NavBake>();
  const NavBake* loaded = nav.bakes().newest();
  if (!loaded) return Error{"scene '" + scene + "': its mesh was made without a bake"};
  // The tile starts empty and is filled by the bake below through its last argument.
  NavBake fresh{loaded->settings, loaded->geometry, {}};
  // Baked here even when the load took the shipped tile: that tile is what is checked.
  auto mesh = NavMesh::Bake(fresh.geometry, fresh.settings, &fresh.tile);
  if (!mesh.ok()) return Error{"scene '" + scene + "': " + mesh.error()};
  return std::optional<NavBake>(std::move(fresh));
}

Result<Written> BakeAll(const std::filesystem::path& assets) {
  Written out;
  BakeWorld list(assets);
  for (const std::string& scene : list.world->scenes().buildList()) {
    auto bake = FreshSceneBake(assets, scene);
    if (!bake.ok()) return Error{bake.error()};
    const std::filesystem::path file = NavBakeFileFor(assets / "scenes" / (scene + ".json"));
    if (!bake.value()) {
      std::error_code ec;
      // remove returns false when there was no such file, so only files that were really deleted
      // are reported.
      if (std::filesystem::remove(file, ec)) out.removed.push_back(file);
      continue;
    }
    if (auto s = WriteNavBakeFile(file, *bake.value()); !s) return Error{s.error()};
    out.baked.push_back(file);
  }
  return out;
}

}  // namespace navbake

#pragma once
#include <sys/stat.h>

#include <filesystem>
#include <memory>

#include "FuzzSupport.h"
#include "app/AppComponents.h"
#include "platform/scene/World.h"
#include "platform/fields/ComponentRegistry.h"
#include "support/TestWorld.h"

namespace rescue::fuzz {

// An assets folder in the scratch folder that sees the game's own templates, animators, sounds
// and scene list, so inputs taken from real levels load as far as they would in the game.
inline const std::filesystem::path& FuzzAssets() {
  static const std::filesystem::path dir = [] {
    std::filesystem::path assets = Scratch() / "assets";
    std::filesystem::path real = RESCUE_SOURCE_ASSETS;
    std::filesystem::create_directories(assets / "templates");
    std::filesystem::create_directories(assets / "scenes");
    for (const char* shared : {"animators", "animations", "sounds", "ui"})
      if (std::filesystem::exists(real / shared)) std::filesystem::create_directory_symlink(real / shared, assets / shared);
    for (auto& e : std::filesystem::directory_iterator(real / "templates"))
      std::filesystem::create_symlink(e.path(), assets / "templates" / e.path().filename());
    for (auto& e : std::filesystem::directory_iterator(real / "scenes"))
      std::filesystem::create_symlink(e.path(), assets / "scenes" / e.path().filename());
    // Paths a downloaded level may name that are no file to read: a folder, a device that never
    // ends, a pipe nobody writes to, a link that leads nowhere and one to itself. The dictionary
    // and the seeds name them as templates, sounds and animators.
    for (const std::filesystem::path& odd : {assets / "odd", assets / "templates"}) {
      std::filesystem::create_directories(odd / "folder.json");
      std::filesystem::create_directories(odd / "folder.wav");
      std::filesystem::create_symlink("/dev/zero", odd / "zero.json");
      std::filesystem::create_symlink("/dev/zero", odd / "zero.wav");
      std::filesystem::create_symlink(odd / "missing.json", odd / "dangling.json");
      std::filesystem::create_symlink(odd / "loop.json", odd / "loop.json");
      (void)mkfifo((odd / "pipe.json").c_str(), 0600);
      (void)mkfifo((odd / "pipe.wav").c_str(), 0600);
    }
    return assets;
  }();
  return dir;
}

inline const ComponentRegistry& FuzzRegistry() {
  static const ComponentRegistry registry = [] {
    ComponentRegistry r;
    RegisterAllComponents(r);
    return r;
  }();
  return registry;
}

// A fresh world per input, so nothing one input did can make another crash.
inline std::unique_ptr<World> FuzzWorldFor() {
  WorldConfig config;
  config.assets = FuzzAssets();
  config.seed = 1;
  return std::make_unique<test::TestWorld>(config, FuzzRegistry());
}

// A few frames: creation, the first frame, physics, navigation and routines all see the load.
inline void RunFrames(World& world, int frames) {
  for (int i = 0; i < frames; ++i) world.Tick(1.0f / 60.0f);
}

}  // namespace rescue::fuzz

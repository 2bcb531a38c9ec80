/*
 * Holds the static instance that LevelLoaderManager reads to fill its version label.
 */
#include "level/GameData.h"

#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"

namespace rescue {

Ref<GameData> GameData::instance;

void GameData::OnCreate() {
  // The second test lets a repeated call on the surviving object pass, so it never destroys
  // itself.
  if (instance && instance.get() != this) {
    world().Destroy(object());
    return;
  }
  instance = Ref<GameData>(this);
  world().KeepAcrossLoads(object());
}

std::string GameData::VersionLabel() const {
  return "v" + version + "(" + std::string(EnumName(versionMode)) + ")";
}

void GameData::Describe(Fields<GameData>& f) {
  f.Field("versionMode", &GameData::versionMode).Field("version", &GameData::version);
  f.ReadOnly("VersionLabel", &GameData::VersionLabel);
}

}  // namespace rescue

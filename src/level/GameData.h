#pragma once
#include <string>

#include "level/VersionModes.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/fields/Fields.h"

namespace rescue {

// The build's version text and mode, kept for the whole run: the first one created survives scene
// loads and a later one destroys its own object.
class GameData : public Component {
 public:
  static Ref<GameData> instance;

  VersionModes versionMode = VersionModes::Beta;
  std::string version;

  void OnCreate() override;

  // "v" + version + "(" + mode name + ")", with no blanks.
  std::string VersionLabel() const;

  static void Describe(Fields<GameData>& f);
};

}  // namespace rescue

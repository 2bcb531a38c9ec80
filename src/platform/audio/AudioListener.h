#pragma once
#include "platform/scene/Component.h"
#include "platform/fields/Fields.h"

namespace rescue {

// Where the sound is heard from; one on the main camera. Without one, the world origin listens.
class AudioListener : public Component {
 public:
  static void Describe(Fields<AudioListener>&) {}
};

}  // namespace rescue

#pragma once
#include "platform/scene/Component.h"

namespace rescue::QV::UI {

// A small widget that rides on a page (the coin counter, the band counter, ...). The page manager
// shows it with its page and refreshes it each time the page opens; game code refreshes it again
// when its number changes.
class UI_Items : public Component {
 public:
  virtual void SetValues() = 0;
};

}  // namespace rescue::QV::UI

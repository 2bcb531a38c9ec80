#pragma once
#include <string>

namespace rescue {

class TextLabel;

// Makes a counter's label swell for a moment when its number changes, so the change is seen.
class CounterPop {
 public:
  static constexpr float kSeconds = 0.3f;
  static constexpr float kGrow = 0.35f;

  // Sets the text; a different text than before starts the swell.
  void Show(TextLabel& label, const std::string& text);
  // Eases the size back; dt is unscaled so a paused game still settles.
  void Update(TextLabel& label, float dt);

 private:
  float baseSize_ = 0;
  float left_ = 0;
};

}  // namespace rescue

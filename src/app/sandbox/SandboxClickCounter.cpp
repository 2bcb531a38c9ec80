/*
 * Counts a button's clicks and writes the total into an optional label, after clearing whatever
 * listeners the button already had when this component is created.
 */
#include "app/sandbox/SandboxClickCounter.h"

#include <string>

namespace rescue {

void SandboxClickCounter::OnCreate() {
  if (!button) return;
  button->RemoveAllListeners();
  button->AddListener([this] {
    ++clicks;
    if (label) label->SetText("Clicks: " + std::to_string(clicks));
  });
}

void SandboxClickCounter::Describe(Fields<SandboxClickCounter>& f) {
  f.Field("button", &SandboxClickCounter::button).Field("label", &SandboxClickCounter::label);
  f.Field("clicks", &SandboxClickCounter::clicks);
}

}  // namespace rescue

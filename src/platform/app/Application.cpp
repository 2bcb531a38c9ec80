#include "platform/app/Application.h"

#include <algorithm>

namespace rescue {

int Application::AddBackListener(Listener listener) {
  backListeners_.emplace_back(nextToken_, std::move(listener));
  return nextToken_++;
}

void Application::RemoveBackListener(int token) {
  std::erase_if(backListeners_, [token](const auto& e) { return e.first == token; });
}

int Application::AddFocusListener(FocusListener listener) {
  focusListeners_.emplace_back(nextToken_, std::move(listener));
  return nextToken_++;
}

void Application::RemoveFocusListener(int token) {
  std::erase_if(focusListeners_, [token](const auto& e) { return e.first == token; });
}

void Application::RaiseBack() {
  auto listeners = backListeners_;  // a listener may remove itself
  for (auto& [token, l] : listeners) l();
}

void Application::RaiseFocus(bool focused) {
  auto listeners = focusListeners_;
  for (auto& [token, l] : listeners) l(focused);
}

}  // namespace rescue

/*
 * Keeps back and focus listeners under integer tokens and calls them when the event is raised.
 * Both lists draw tokens from one counter, so no two registrations share a number.
 */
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

namespace {

template <typename List>
bool StillListening(const List& list, int token) {
  return std::any_of(list.begin(), list.end(), [token](const auto& e) { return e.first == token; });
}

}  // namespace

// The observer runs before the listeners, so it hears the back even if they change state.
void Application::RaiseBack() {
  if (backObserver_) backObserver_();
  RaiseBackFromInput();
}

void Application::RaiseBackFromInput() {
  // A listener may remove itself or others; one removed before its turn is not called (its owner may be gone).
  auto listeners = backListeners_;
  for (auto& [token, l] : listeners)
    if (StillListening(backListeners_, token)) l();
}

void Application::RaiseFocus(bool focused) {
  // Calls go through a copy, so listeners may add or remove entries meanwhile. One added during
  // the raise first hears the next one.
  auto listeners = focusListeners_;
  for (auto& [token, l] : listeners)
    if (StillListening(focusListeners_, token)) l(focused);
}

}  // namespace rescue

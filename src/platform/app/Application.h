#pragma once
#include <functional>
#include <vector>

namespace rescue {

enum class Platform { IOS, Other };

// What the game asks of the running application: quitting, the platform, and the platform's
// back navigation and focus changes.
class Application {
 public:
  using Listener = std::function<void()>;
  using FocusListener = std::function<void(bool focused)>;

  void Quit() { quitRequested_ = true; }
  bool quitRequested() const { return quitRequested_; }
  Platform platform() const { return platform_; }
  void SetPlatform(Platform p) { platform_ = p; }

  // Returns a token for RemoveBackListener.
  int AddBackListener(Listener listener);
  void RemoveBackListener(int token);
  int AddFocusListener(FocusListener listener);
  void RemoveFocusListener(int token);

  // Raised by the platform and by scripts.
  void RaiseBack();
  // Raised by the engine for a press that is itself recorded as input (Escape, a controller's B),
  // so the back observer does not hear it twice.
  void RaiseBackFromInput();
  // Told of every back before the listeners are (a recorder of the run).
  void SetBackObserver(std::function<void()> observer) { backObserver_ = std::move(observer); }
  void RaiseFocus(bool focused);

 private:
  bool quitRequested_ = false;
  Platform platform_ = Platform::Other;
  int nextToken_ = 1;
  std::vector<std::pair<int, Listener>> backListeners_;
  std::function<void()> backObserver_;
  std::vector<std::pair<int, FocusListener>> focusListeners_;
};

}  // namespace rescue

#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace rescue {

// Debug lines are for developers (shown with --verbose); Info lines tell the player something.
enum class LogLevel { Debug, Info, Warning, Error };

// Text may hold <color=NAME>...</color>; the terminal sink turns the tags into ANSI colours on a
// terminal and strips them otherwise.
class Log {
 public:
  using Sink = std::function<void(LogLevel, std::string_view)>;

  static void Debug(std::string_view text);
  static void Info(std::string_view text);
  static void Warning(std::string_view text);
  static void Error(std::string_view text);
  static void Write(LogLevel level, std::string_view text);

  // Replaces the sink (tests capture lines); returns the previous one. Empty restores the terminal.
  static Sink SetSink(Sink sink);
  static void SetMinimumLevel(LogLevel level);

  static std::string StripColorTags(std::string_view text);
  static std::string ColorTagsToAnsi(std::string_view text);
};

// Captures log lines while alive; for tests.
class LogCapture {
 public:
  LogCapture();
  ~LogCapture();
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  const std::string& text() const { return text_; }
  bool Contains(std::string_view part) const { return text_.find(part) != std::string::npos; }
  int Count(std::string_view part) const;

 private:
  std::string text_;
  Log::Sink previous_;
};

}  // namespace rescue

/*
 * Drops log lines below a minimum level, then hands each one to the installed sink or, without a
 * sink, prints it to stderr. A sink gets the text with its colour tags intact; the terminal path
 * turns them into ANSI codes or removes them. LogCapture installs itself as the sink for its
 * lifetime and puts the earlier one back at the end. Sink and level are process-wide state.
 */
#include "platform/core/Log.h"

#include <unistd.h>

#include <cstdio>
#include <map>

namespace rescue {
namespace {

// A function-local static is built on first use, so logging from another static's constructor
// finds it ready.
Log::Sink& CurrentSink() {
  static Log::Sink sink;
  return sink;
}
LogLevel& MinimumLevel() {
  static LogLevel level = LogLevel::Debug;
  return level;
}

std::string AnsiFor(std::string_view name) {
  static const std::map<std::string, std::string, std::less<>> codes = {
      {"red", "31"},  {"green", "32"}, {"yellow", "33"}, {"blue", "34"},
      {"magenta", "35"}, {"cyan", "36"}, {"white", "37"}, {"grey", "90"}, {"orange", "33"}};
  auto it = codes.find(name);
  // An unknown name gives 39, the terminal's default text colour.
  return "\x1b[" + (it == codes.end() ? std::string("39") : it->second) + "m";
}

// Walks the text and hands each colour tag to `onTag` (empty name for a closing tag).
template <class OnText, class OnTag>
void ScanTags(std::string_view text, OnText onText, OnTag onTag) {
  size_t i = 0;
  while (i < text.size()) {
    if (text.compare(i, 7, "<color=") == 0) {
      // Without a closing '>' this is no tag, and its characters go out as plain text.
      size_t end = text.find('>', i);
      if (end != std::string_view::npos) {
        std::string_view name = text.substr(i + 7, end - i - 7);
        // Cuts the quotes off both ends: "red" with its quotes is 5 characters, and the 3 from
        // index 1 stay.
        if (!name.empty() && (name.front() == '"' || name.front() == '\'')) name = name.substr(1, name.size() - 2);
        onTag(name);
        i = end + 1;
        continue;
      }
    }
    if (text.compare(i, 8, "</color>") == 0) {
      onTag(std::string_view{});
      i += 8;
      continue;
    }
    onText(text[i]);
    ++i;
  }
}

}  // namespace

std::string Log::StripColorTags(std::string_view text) {
  std::string out;
  ScanTags(text, [&](char c) { out += c; }, [](std::string_view) {});
  return out;
}

std::string Log::ColorTagsToAnsi(std::string_view text) {
  std::string out;
  ScanTags(text, [&](char c) { out += c; }, [&](std::string_view name) { out += name.empty() ? "\x1b[0m" : AnsiFor(name); });
  return out;
}

void Log::Write(LogLevel level, std::string_view text) {
  if (level < MinimumLevel()) return;
  if (CurrentSink()) {
    CurrentSink()(level, text);
    return;
  }
  // Asked once, at the first line printed here, and kept for the rest of the run.
  static const bool tty = isatty(fileno(stderr));
  const char* prefix = level == LogLevel::Error ? "error: " : (level == LogLevel::Warning ? "warning: " : "");
  std::string line = tty ? ColorTagsToAnsi(text) : StripColorTags(text);
  std::fprintf(stderr, "%s%s\n", prefix, line.c_str());
}

void Log::Debug(std::string_view text) { Write(LogLevel::Debug, text); }
void Log::Info(std::string_view text) { Write(LogLevel::Info, text); }
void Log::Warning(std::string_view text) { Write(LogLevel::Warning, text); }
void Log::Error(std::string_view text) { Write(LogLevel::Error, text); }

Log::Sink Log::SetSink(Sink sink) {
  Sink previous = std::move(CurrentSink());
  CurrentSink() = std::move(sink);
  return previous;
}

void Log::SetMinimumLevel(LogLevel level) { MinimumLevel() = level; }

LogCapture::LogCapture() {
  // The lambda holds this, so the capture must stay at one address until its destructor removes
  // the sink. Nested captures must end in reverse order.
  previous_ = Log::SetSink([this](LogLevel level, std::string_view line) {
    text_ += level == LogLevel::Error ? "error: " : (level == LogLevel::Warning ? "warning: " : "");
    text_ += line;
    text_ += '\n';
  });
}

LogCapture::~LogCapture() { Log::SetSink(std::move(previous_)); }

int LogCapture::Count(std::string_view part) const {
  int n = 0;
  // Jumps past each match, so overlapping ones are not counted: "aa" is found twice in "aaaa".
  for (size_t pos = text_.find(part); pos != std::string::npos; pos = text_.find(part, pos + part.size())) ++n;
  return n;
}

}  // namespace rescue

#include "platform/clients/EventLog.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>

#include "platform/core/Log.h"

namespace rescue {
std::string EventLog::UtcNow() {
  std::time_t now = std::chrono::system_clock::to_time_t(std::chrono::system_clock::now());
  std::tm tm{};
  gmtime_r(&now, &tm);
  char buf[32];
  std::strftime(buf, sizeof buf, "%Y-%m-%dT%H:%M:%SZ", &tm);
  return buf;
}

Status EventLog::UseDirectory(const std::filesystem::path& dir) {
  file_ = dir / fileName_;
  std::vector<std::string> waiting;
  waiting.swap(pending_);
  for (size_t i = 0; i < waiting.size(); ++i) {
    if (auto s = Write(waiting[i]); !s) {
      pending_.insert(pending_.end(), waiting.begin() + static_cast<long>(i), waiting.end());
      return s;
    }
  }
  return {};
}

Status EventLog::Append(Json fields) {
  Json line = Json::object();
  line["time"] = UtcNow();
  line.update(fields);  // a time given by the caller wins
  // A stray byte in a caller's text must not throw out of the log.
  std::string text = line.dump(-1, ' ', false, Json::error_handler_t::replace);
  if (file_.empty()) {
    pending_.push_back(std::move(text));
    return {};
  }
  if (!pending_.empty()) {  // an earlier write failed: keep the order
    if (auto s = UseDirectory(file_.parent_path()); !s) {
      pending_.push_back(std::move(text));
      return s;
    }
  }
  return Write(text);
}

Status EventLog::Write(const std::string& line) {
  // One write of the whole line to a file opened for appending keeps lines whole.
  // Only a plain file of its own: a link is not followed out of the data folder, and a pipe or a
  // device is never waited on.
  int fd = ::open(file_.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY, 0600);
  int err = errno;
  std::string why;
  if (fd < 0) {
    why = err == ELOOP ? "it is a symbolic link, and links in the data folder are not followed" : std::strerror(err);
  } else if (struct stat st {}; ::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    why = "it is not a regular file";
  } else {
    std::string text = line + "\n";
    if (::write(fd, text.data(), text.size()) != static_cast<ssize_t>(text.size())) why = std::strerror(errno);
  }
  if (fd >= 0) ::close(fd);
  if (why.empty()) return {};
  std::string message = "cannot write " + file_.string() + ": " + why;
  if (!warned_) Log::Error(message);
  warned_ = true;
  pending_.push_back(line);  // kept for a later attempt
  return Error{message};
}

}  // namespace rescue

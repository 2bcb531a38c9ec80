#pragma once
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>

// Runs `body` in a forked child, optionally as the unprivileged user (root reads and writes
// through any permission) and with file writes capped at `maxFileBytes` (a full disk). The body
// returns what went wrong, empty when nothing did. "skip" when the child cannot drop to the
// unprivileged user.
inline std::string InChild(const std::function<std::string()>& body, bool unprivileged,
                           rlim_t maxFileBytes = RLIM_INFINITY) {
  int fds[2];
  if (pipe(fds) != 0) return "pipe failed";
  pid_t pid = fork();
  if (pid < 0) return "fork failed";
  if (pid == 0) {
    close(fds[0]);
    std::string result;
    if (unprivileged && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) result = "skip";
    if (result.empty() && maxFileBytes != RLIM_INFINITY) {
      signal(SIGXFSZ, SIG_IGN);  // a write past the cap fails with EFBIG instead of killing us
      rlimit cap{maxFileBytes, maxFileBytes};
      if (setrlimit(RLIMIT_FSIZE, &cap) != 0) result = "setrlimit failed";
    }
    if (result.empty()) result = body();
    (void)!write(fds[1], result.data(), result.size());
    _exit(0);
  }
  close(fds[1]);
  std::string out;
  char buf[512];
  for (ssize_t n; (n = read(fds[0], buf, sizeof buf)) > 0;) out.append(buf, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  if (!WIFEXITED(status)) return "the child died: " + out;
  return out;
}

// Lets the unprivileged user into a folder made by root.
inline void HandToUnprivileged(const std::filesystem::path& dir) {
  if (geteuid() != 0) return;
  for (auto& e : std::filesystem::recursive_directory_iterator(dir)) (void)!chown(e.path().c_str(), 65534, 65534);
  (void)!chown(dir.c_str(), 65534, 65534);
}

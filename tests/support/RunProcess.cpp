#include "support/RunProcess.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace rescue::test {
namespace {
std::string Slurp(const std::string& file) {
  std::ifstream in(file);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}
}  // namespace

namespace {

ProcessResult Run(const std::string& program, const std::vector<std::string>& args, bool unprivileged) {
  char outName[] = "/tmp/rescue-out-XXXXXX";
  char errName[] = "/tmp/rescue-err-XXXXXX";
  int outFd = mkstemp(outName);
  int errFd = mkstemp(errName);
  ProcessResult r;
  pid_t pid = fork();
  if (pid == 0) {
    // Runs never touch the real data folder unless a test names one. A plain /tmp path, not a
    // TempDir: a run as the unprivileged user must be able to make it, and a TempDir is its owner's.
    std::string data = "/tmp/rescue-test-data-" + std::to_string(getppid());
    setenv("RESCUE_RUN_DATA_DIR", data.c_str(), 1);
    dup2(outFd, 1);
    dup2(errFd, 2);
    if (unprivileged && geteuid() == 0 && (setgid(65534) != 0 || setuid(65534) != 0)) _exit(77);
    std::vector<char*> argv;
    std::string exe = program;
    argv.push_back(exe.data());
    std::vector<std::string> copy = args;
    for (auto& a : copy) argv.push_back(a.data());
    argv.push_back(nullptr);
    execv(exe.c_str(), argv.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  close(outFd);
  close(errFd);
  r.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  r.out = Slurp(outName);
  r.err = Slurp(errName);
  std::remove(outName);
  std::remove(errName);
  return r;
}

}  // namespace

ProcessResult RunGame(const std::vector<std::string>& args) { return Run(RESCUE_RUN_EXE, args, false); }
ProcessResult RunGameUnprivileged(const std::vector<std::string>& args) { return Run(RESCUE_RUN_EXE, args, true); }
ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args) { return Run(program, args, false); }

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream ss(text);
  for (std::string l; std::getline(ss, l);)
    if (!l.empty()) lines.push_back(l);
  return lines;
}

}  // namespace rescue::test

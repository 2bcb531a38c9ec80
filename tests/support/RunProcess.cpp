#include "support/RunProcess.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <algorithm>
#include <cstdlib>
#include <filesystem>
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

ProcessResult RunGame(const std::vector<std::string>& args) {
  char outName[] = "/tmp/rescue-out-XXXXXX";
  char errName[] = "/tmp/rescue-err-XXXXXX";
  int outFd = mkstemp(outName);
  int errFd = mkstemp(errName);
  // Each run gets its own empty data folder unless the test names one, so saves never leak
  // between tests or into the home folder.
  char dataName[] = "/tmp/rescue-data-XXXXXX";
  bool ownData = std::find(args.begin(), args.end(), "--data-dir") == args.end() && mkdtemp(dataName) != nullptr;
  ProcessResult r;
  pid_t pid = fork();
  if (pid == 0) {
    dup2(outFd, 1);
    dup2(errFd, 2);
    if (ownData) setenv("RESCUE_RUN_DATA_DIR", dataName, 1);
    std::vector<char*> argv;
    std::string exe = RESCUE_RUN_EXE;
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
  if (ownData) {
    std::error_code ec;
    std::filesystem::remove_all(dataName, ec);
  }
  return r;
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream ss(text);
  for (std::string l; std::getline(ss, l);)
    if (!l.empty()) lines.push_back(l);
  return lines;
}

}  // namespace rescue::test

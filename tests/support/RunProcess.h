#pragma once
#include <string>
#include <vector>

namespace rescue::test {

struct ProcessResult {
  int status = -1;  // exit status, or -1 when it did not exit normally
  std::string out;
  std::string err;
};

// Runs the game executable with arguments (no shell), capturing both streams.
ProcessResult RunGame(const std::vector<std::string>& args);
// The same as the unprivileged user when the tests run as root (root reads and writes through
// any permission); status 77 when the child cannot drop to that user.
ProcessResult RunGameUnprivileged(const std::vector<std::string>& args);
// Any program by its path (no shell, no search of PATH), the same way.
ProcessResult RunProgram(const std::string& program, const std::vector<std::string>& args);
std::vector<std::string> Lines(const std::string& text);

}  // namespace rescue::test

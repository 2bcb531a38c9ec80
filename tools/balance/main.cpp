// Turns the runs of `make balance` into the report: balance RUNS_FOLDER OUTPUT_FOLDER
// (reads every <style>-<level>-<seed>.json, writes balance.md and balance.png).
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>

#include "Balance.h"

// Exits with 2 for wrong arguments, 1 when runs can't be read or results can't be written, and 0
// after printing both output paths.
int main(int argc, char** argv) {
  if (argc != 3 || std::string(argv[1]).starts_with("-")) {
    std::fprintf(stderr, "usage: balance RUNS_FOLDER OUTPUT_FOLDER\n  (scripts/balance runs the levels and calls it; see make balance)\n");
    return 2;
  }
  namespace fs = std::filesystem;
  std::vector<balance::Run> runs;
  std::set<int> seeds;
  std::error_code ec;
  // With the error code given, a folder that can't be opened yields no entries instead of
  // throwing, and is reported after the loop.
  for (const auto& entry : fs::directory_iterator(argv[1], ec)) {
    if (entry.path().extension() != ".json") continue;
    std::ifstream in(entry.path());
    std::string line, last;
    // The last line that isn't empty counts as the outcome, so whatever the game printed earlier
    // is ignored.
    while (std::getline(in, line))
      if (!line.empty()) last = line;
    balance::Run run;
    std::string error;
    if (!balance::ParseRun(entry.path().filename().string(), last, run, error)) {
      std::fprintf(stderr, "balance: %s\n", error.c_str());
      return 1;
    }
    runs.push_back(run);
    // A set, because the same seed returns for other levels and styles.
    seeds.insert(run.seed);
  }
  if (ec || runs.empty()) {
    std::fprintf(stderr, "balance: no runs in %s\n", argv[1]);
    return 1;
  }
  const balance::Table table = balance::Summarise(runs);
  const fs::path out = argv[2];
  std::ofstream md(out / "balance.md", std::ios::trunc);
  md << balance::Report(table, static_cast<int>(seeds.size()));
  // A file that couldn't be opened is caught here too, since its stream stays failed.
  if (!md) {
    std::fprintf(stderr, "balance: cannot write %s\n", (out / "balance.md").c_str());
    return 1;
  }
  std::string error;
  if (!balance::WritePng(balance::Chart(table), (out / "balance.png").string(), error)) {
    std::fprintf(stderr, "balance: %s\n", error.c_str());
    return 1;
  }
  std::printf("%s\n%s\n", (out / "balance.md").c_str(), (out / "balance.png").c_str());
  return 0;
}

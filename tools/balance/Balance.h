#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace balance {

// One autoplayed level: the outcome line the game printed, read back.
struct Run {
  std::string style;  // "tapper" or "idle"
  int level = 0;
  int seed = 0;
  std::string outcome;  // won, lost, stalled, ...
  double time = 0;      // the level's own game seconds
  int band = 0;
  int multiplier = 0;  // 0 when the reward track was never reached
  double heroHealth = 0;  // share of the hero's full health left
};

// Reads one run from its file name ("<style>-<level>-<seed>.json") and the game's output line.
// False with the reason when either is not what the balance run writes.
bool ParseRun(std::string_view fileName, std::string_view line, Run& out, std::string& error);

// A level as one style played it over every seed: the median of each figure, and the wins.
struct Summary {
  int runs = 0, wins = 0;
  double time = 0, band = 0, multiplier = 0, heroHealth = 0;
};
// By style, then by level.
using Table = std::map<std::string, std::map<int, Summary>>;
Table Summarise(const std::vector<Run>& runs);

// docs/balance.md: a row per level with time, band, multiplier, hero health and outcome per style.
std::string Report(const Table& table, int seeds);

// The chart: band at the end per level for both styles, lost levels marked with a red cross.
// RGB rows, top row first.
struct Image {
  int width = 0, height = 0;
  std::vector<uint8_t> rgb;
  uint32_t At(int x, int y) const;  // 0xRRGGBB
};
Image Chart(const Table& table);
bool WritePng(const Image& image, const std::string& file, std::string& error);

// The colours of the chart, for who reads it (and its test).
inline constexpr uint32_t kTapperColour = 0x2f7de1;
inline constexpr uint32_t kIdleColour = 0xf08c1e;
inline constexpr uint32_t kLostColour = 0xd62828;

}  // namespace balance

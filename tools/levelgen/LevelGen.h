#pragma once
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace levelgen {

using Json = nlohmann::ordered_json;

// What stands in one wave: guards in its dungeon, prisoners in its cage, traps and potions on its road.
struct WaveRow {
  int guards = 0;
  int prisoners = 0;
  int traps = 0;
  int potions = 0;
};

// How a level lays its pieces out, chosen per level in the table with words such as "road=left".
// The first wave takes each choice as written; later waves step on through the choices, so one level
// does not repeat itself either.
enum class Bend { Straight, Left, Right, Snake };              // road=: the corridor's course
enum class YardShape { Square, Small, Long, Wide };           // yard=: the dungeon's size and shape
enum class CagePlace { Left, Right, Back };                   // cage=: where the pen stands in the yard
enum class TrapPattern { Row, Zigzag, Pair };                 // traps=: on the path, side to side, a gate of two
enum class Formation { Rows, Wedge, Flanks };                 // guards=: how the guards wait
enum class PotionLine { Spread, Lure };                       // potions=: evenly, or in a line into a trap
enum class Scenery { Sparse, Normal, Dense };                 // scenery=: how thick the roadside is
struct Layout {
  Bend road = Bend::Straight;
  YardShape yard = YardShape::Square;
  CagePlace cage = CagePlace::Left;
  TrapPattern traps = TrapPattern::Row;
  Formation guards = Formation::Rows;
  PotionLine potions = PotionLine::Spread;
  Scenery scenery = Scenery::Normal;
};

// One row of the level table. The waves run in walking order; the second to last is the boss wave
// and the last the final stretch to the reward track.
struct LevelRow {
  int number = 0;
  std::string theme;
  int guardHealth = 0, bossHealth = 0;
  double guardDamage = 0, bossDamage = 0;  // per blow; tenths let the curve rise in small steps
  int shown = 0;  // potions each wave shows out of the ones on its road
  std::vector<WaveRow> waves;
  bool tutorial = false;  // the first-scene tutorial teaches in this level
  Layout layout;
  int line = 0;
};

// How a level looks: sky, fog and light for the renderer, and the colours and scenery of its land.
struct Theme {
  Json render;
  std::string ground;
  std::string roadSurface, roadWorn, roadEdge;
  std::string hill, hillTop;
  std::string rock, rockLight;
  std::vector<std::string> scenery;  // kit pieces strewn beside the road, picked in turn at random
  std::vector<std::string> setPiece;  // a group of kit pieces that stands together now and then by the road
};

inline constexpr int kSmallCage = 4;   // prisoners the small cage holds
inline constexpr int kLargeCage = 10;  // and the large one
inline constexpr int kRewardLabels = 40;  // labels in templates/reward_labels.json: one per prisoner and the hero

// Relative luminance of a "#rrggbb" colour, from 0 (black) to 1 (white); below 0 when it is not one.
double Luminance(std::string_view hex);
// How much brighter the lighter of two luminances is than the darker, with the usual 0.05 of flare
// added to both so that near-blacks do not make huge ratios: 1 means the same brightness.
double BrightnessRatio(double a, double b);
// Road and ground at least this far apart in brightness, so the way ahead reads in every theme.
inline constexpr double kRoadGroundRatio = 1.5;

// Parses the table; a bad row fails with "FILE:LINE: what is wrong".
bool ParseTable(std::string_view text, const std::string& file, std::vector<LevelRow>& out, std::string& error);
bool ParseThemes(std::string_view text, const std::string& file, std::map<std::string, Theme>& out, std::string& error);

// What the player meets first: the gameplay pieces (guards, prisoners, traps, potions, cages, gates, the
// dungeon) within 40 m of the hero's start, each as its kind and its place on a 3 m grid.
std::set<std::string> FirstScreen(const Json& scene);
// The share of two sets that they have in common: 1 for the same, 0 for nothing shared.
double Jaccard(const std::set<std::string>& a, const std::set<std::string>& b);
// No two levels open alike: any two first screens share at most this much.
inline constexpr double kMaxFirstScreenLikeness = 0.6;

// The scene file text of one level.
std::string GenerateLevel(const LevelRow& row, const Theme& theme);

struct LevelFile {
  std::string name;  // the scene name, "Level 7"; the file is that name + ".json"
  std::string text;
};
bool GenerateAll(std::string_view table, std::string_view themes, std::vector<LevelFile>& out, std::string& error);

// Writes a scene as the committed files hold it: one object per line, children indented under it.
std::string WriteScene(const Json& scene);

}  // namespace levelgen

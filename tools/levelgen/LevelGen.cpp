#include "LevelGen.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdio>
#include <cstdint>
#include <set>
#include <sstream>

namespace levelgen {
namespace {

// ---------------------------------------------------------------- numbers and small builders

// Millimetres are plenty, and rounding keeps the files free of float noise.
Json Num(double v) {
  double r = std::round(v * 1000.0) / 1000.0;
  if (r == 0) r = 0;  // no "-0"
  if (std::abs(r - std::round(r)) < 1e-9 && std::abs(r) < 1e9) return Json(static_cast<int64_t>(std::llround(r)));
  return Json(r);
}
Json Vec(double x, double y, double z) { return Json::array({Num(x), Num(y), Num(z)}); }
Json Vec2(double x, double y) { return Json::array({Num(x), Num(y)}); }
Json Ref(const std::string& id) { return Json{{"ref", id}}; }

Json Instance(const std::string& tmpl, const std::string& id, Json position, Json extra = Json::object()) {
  Json o{{"template", "templates/" + tmpl + ".json"}, {"id", id}};
  for (auto it = extra.begin(); it != extra.end(); ++it)
    if (it.key() == "name") o["name"] = it.value();
  o["position"] = std::move(position);
  for (auto it = extra.begin(); it != extra.end(); ++it)
    if (it.key() != "name") o[it.key()] = it.value();
  return o;
}

// A small generator of our own, so a level's scenery is the same on every machine and library.
class Dice {
 public:
  explicit Dice(uint32_t seed) : s_(seed ? seed : 1) {}
  uint32_t Next() {
    s_ ^= s_ << 13;
    s_ ^= s_ >> 17;
    s_ ^= s_ << 5;
    return s_;
  }
  double Range(double lo, double hi) { return lo + (hi - lo) * (Next() % 100000) / 100000.0; }
  int Pick(int n) { return static_cast<int>(Next() % static_cast<uint32_t>(n)); }

 private:
  uint32_t s_;
};

// ---------------------------------------------------------------- the table

bool ParsePair(const std::string& s, int& a, int& b) {
  char slash = 0;
  std::istringstream in(s);
  return (in >> a >> slash >> b) && slash == '/' && in.peek() == EOF;
}

bool ParseWave(const std::string& s, WaveRow& w) {
  char c1 = 0, c2 = 0, c3 = 0;
  std::istringstream in(s);
  return (in >> w.guards >> c1 >> w.prisoners >> c2 >> w.traps >> c3 >> w.potions) && c1 == '/' && c2 == '/' &&
         c3 == '/' && in.peek() == EOF;
}

std::string CheckRow(const LevelRow& r) {
  if (r.guardHealth <= 0 || r.guardDamage <= 0) return "guard health and damage must be above 0";
  if (r.bossHealth <= 0 || r.bossDamage <= 0) return "boss health and damage must be above 0";
  if (r.shown < 0) return "potions shown per wave cannot be below 0";
  if (r.waves.size() < 2) return "a level needs at least a boss wave and the final stretch";
  for (size_t i = 0; i < r.waves.size(); ++i) {
    const WaveRow& w = r.waves[i];
    std::string at = "wave " + std::to_string(i + 1) + ": ";
    if (w.guards < 0 || w.prisoners < 0 || w.traps < 0 || w.potions < 0) return at + "counts cannot be below 0";
    if (w.prisoners > kLargeCage) return at + "a cage holds at most " + std::to_string(kLargeCage) + " prisoners";
    if (w.potions < r.shown)
      return at + "its road holds " + std::to_string(w.potions) + " potions but every wave shows " +
             std::to_string(r.shown);
    if (w.guards > 12) return at + "a yard holds at most 12 guards";
    if (w.traps + w.potions > 12) return at + "a road holds at most 12 traps and potions";
  }
  int prisoners = 0;
  for (const WaveRow& w : r.waves) prisoners += w.prisoners;
  if (prisoners + 1 > kRewardLabels)
    return "the reward track has labels for " + std::to_string(kRewardLabels - 1) + " prisoners and the hero, not " +
           std::to_string(prisoners);
  const WaveRow& last = r.waves.back();
  if (last.guards || last.prisoners) return "the final stretch has no guards and no prisoners";
  return {};
}

// ---------------------------------------------------------------- scene layout

constexpr double kItemSpacing = 4.5;  // metres between traps and potions on a road
constexpr double kYardLength = 16;    // kit/yard.json along x
constexpr double kTileSpacing = 1.8;  // reward points apart
constexpr double kPenZ = 6.4;         // the cage's centre, against the yard's far wall

// Where the hero's camera stands on the road and what it looks at, from the hero along x and up.
struct Offset2 {
  double x, y;
};
constexpr Offset2 kRoadCamera{-10, 7.5};
constexpr Offset2 kRoadAim{6, 1.5};

double RoadLength(const WaveRow& w) { return std::max(14.0, 8 + kItemSpacing * (w.traps + w.potions)); }

struct Builder {
  Builder(const LevelRow& r, const Theme& t) : row(r), theme(t) {}
  const LevelRow& row;
  const Theme& theme;
  Json objects = Json::array();
  Json waveRefs = Json::array();
  int prisonersInLevel = 0;
  struct Span {
    double from, to, halfWidth;
  };
  std::vector<Span> clearings;  // where scenery must not stand

  void Add(Json o) { objects.push_back(std::move(o)); }

  // Traps and potions share the road, traps spread evenly among the potions.
  void Road(const std::string& w, const WaveRow& wave, double start, double length, Json& children,
            Json& potionRefs, int& trapCount) {
    children.push_back(Instance("kit/road", w + "road", Vec(length / 2 - 1, 0, 0),
                                {{"name", "Road"},
                                 {"scale", Vec((length + 2) / 10.0, 1, 1)},
                                 {"set", {{"Surface/MeshRenderer.color", theme.roadSurface},
                                          {"Worn/MeshRenderer.color", theme.roadWorn},
                                          {"EdgeLeft/MeshRenderer.color", theme.roadEdge},
                                          {"EdgeRight/MeshRenderer.color", theme.roadEdge}}}}));
    const int items = wave.traps + wave.potions;
    int trapsPlaced = 0;
    for (int i = 0; i < items; ++i) {
      // Item i is a trap when the even share of traps steps up at it.
      const bool trap = (i + 1) * wave.traps / items > i * wave.traps / items;
      double x = start + 6 + kItemSpacing * i;
      if (trap) {
        ++trapsPlaced;
        ++trapCount;
        bool blade = (trapCount + row.number) % 2 == 0;
        std::string id = w + "trap" + std::to_string(trapsPlaced);
        children.push_back(Instance(blade ? "trap_blade" : "trap_spikes", id, Vec(x - start, 0, 0),
                                    {{"name", blade ? "Blade Trap" : "Spike Trap"}}));
      } else {
        int k = i - trapsPlaced + 1;
        std::string id = w + "potion" + std::to_string(k);
        children.push_back(Instance("potion", id, Vec(x - start, 0, 0), {{"name", "Potion"}}));
        potionRefs.push_back(Ref(id));
      }
    }
  }

  void Wave(int index, double start, double& end) {
    const WaveRow& wave = row.waves[index];
    const int n = static_cast<int>(row.waves.size());
    const bool last = index == n - 1, boss = index == n - 2;
    const std::string w = "w" + std::to_string(index + 1);
    Json children = Json::array();
    Json entries = Json::array(), exits = Json::array(), potionRefs = Json::array();
    Json enemies = Json::array(), prisoners = Json::array();
    int traps = 0;
    const double road = RoadLength(wave) + (last ? 4 : 0);
    auto point = [&](const std::string& kind, int k, double x) {
      std::string id = w + kind + std::to_string(k);
      children.push_back({{"id", id}, {"name", (kind == "entry" ? "Entry " : "Exit ") + std::to_string(k)},
                          {"position", Vec(x, 0, 0)}});
      (kind == "entry" ? entries : exits).push_back(Ref(id));
    };
    int e = 0;
    for (double x = 4; x < road - 2; x += 6) point("entry", e++, x);
    point("entry", e++, road);

    Json waveComp{{"type", "WaveController"}};
    if (!last) {
      const double yard = start + road + kYardLength / 2;  // world x of the yard's centre
      point("entry", e++, road + kYardLength / 2 - 3.2);
      point("exit", 0, road + kYardLength / 2 + 5);
      point("exit", 1, road + kYardLength + 1);
      end = start + road + kYardLength + 2;
      clearings.push_back({start + road - 1, start + road + kYardLength + 1, 10.5});

      // Guards stand in rows of four across the yard, facing the way the hero comes.
      const int rows = std::min(wave.guards, 4);
      for (int g = 0; g < wave.guards; ++g) {
        int col = g / 4, r = g % 4;
        int inCol = std::min(4, wave.guards - col * 4);
        double z = (r - (inCol - 1) / 2.0) * 1.8;
        double x = yard + 0.3 + col * 1.7;
        std::string id = w + "guard" + std::to_string(g + 1);
        Add(Instance("enemy", id, Vec(x, 0, z),
                     {{"name", "Guard " + std::to_string(index + 1) + "-" + std::to_string(g + 1)},
                      {"rotation", Vec(0, -90, 0)},
                      {"set", {{"HealthScript.health", row.guardHealth}, {"EnemyController.damageAmount", row.guardDamage}}}}));
        enemies.push_back(Ref(id));
      }
      (void)rows;
      if (boss) {
        std::string id = "boss";
        double bx = yard + 1.5 + ((wave.guards + 3) / 4) * 1.7;
        Add(Instance("boss", id, Vec(bx, 0, 0),
                     {{"name", "Boss"},
                      {"rotation", Vec(0, -90, 0)},
                      {"set", {{"HealthScript.health", row.bossHealth}, {"Enemy_Boss.damageAmount", row.bossDamage}}}}));
        enemies.push_back(Ref(id));
        Add({{"id", "bossCam"}, {"name", "BossCam"}, {"position", Vec(bx - 6, 2.4, -3.6)},
             {"components", Json::array({Json{{"type", "VirtualCamera"}, {"priority", 0}, {"fieldOfView", 45}, {"lookAt", Ref("boss/focus")}},
                                         Json{{"type", "AimComposer"}, {"horizontalDamping", 0}, {"softZoneWidth", 0.4}}})}});
      }

      // The cage against the far wall, its gate toward the yard.
      const bool small = wave.prisoners <= kSmallCage;
      const int perRow = small ? 2 : 5;
      const double spacing = small ? 1.5 : 1.3;
      for (int p = 0; p < wave.prisoners; ++p) {
        int r = p / perRow, c = p % perRow;
        int inRow = std::min(perRow, wave.prisoners - r * perRow);
        double x = yard + (c - (inRow - 1) / 2.0) * spacing;
        double z = kPenZ - 0.5 + r * 1.2;
        std::string id = w + "prisoner" + std::to_string(p + 1);
        Add(Instance("ally", id, Vec(x, 0, z),
                     {{"name", "Prisoner " + std::to_string(index + 1) + "-" + std::to_string(p + 1)},
                      {"rotation", Vec(0, 180, 0)}}));
        prisoners.push_back(Ref(id));
      }
      prisonersInLevel += wave.prisoners;
      children.push_back(Instance("dungeon", w + "dungeon", Vec(road + kYardLength / 2, 0, 0), {{"name", "Dungeon"}}));
      children.push_back(Instance(small ? "cage_small" : "cage", w + "cage", Vec(road + kYardLength / 2, 0, kPenZ),
                                  {{"name", "Cage"}}));
      waveComp["thisWaveCamera"] = Ref(w + "dungeon/waveCam");
      waveComp["thisWaveEngageCamera"] = Ref(w + "dungeon/engageCam");
      waveComp["thisWaveHelpParticle"] = Ref(w + "cage/help");
      waveComp["Shulululu"] = Json::array({Ref(w + "dungeon/cheerLeft"), Ref(w + "dungeon/cheerRight")});
      waveComp["gateAnim"] = Ref(w + "cage");
    } else {
      // The final stretch: through the castle gate the boss's fall opens, under the arch, onto the track.
      const int points = prisonersInLevel + 1;
      const double begin = start + road + 3;
      const double trackEnd = begin + kTileSpacing * std::max(prisonersInLevel, 1);
      end = trackEnd + 6;
      children.push_back(Instance("castle_gate", w + "castleGate", Vec(2.5, 0, 0), {{"name", "CastleGate"}}));
      children.push_back(Instance("kit/finish_arch", w + "arch", Vec(road + 1, 0, 0), {{"name", "FinishArch"}}));
      const double trackLength = trackEnd - begin + 6;
      children.push_back(Instance("kit/reward_track", w + "track", Vec(begin - start - 2 + trackLength / 2, 0, 0),
                                  {{"name", "RewardTrack"}, {"scale", Vec(trackLength / 10.0, 1, 1)}}));
      // Tiles run from green through gold and orange to red, low to high.
      Add({{"id", "rewardBegin"}, {"name", "RewardBegin"}, {"position", Vec(begin, 0, 0)},
           {"components", Json::array({Json{{"type", "RewardTrackColors"},
                                            {"colors", Json::array({Vec(0.3, 0.8, 0.35), Vec(1, 0.85, 0.2), Vec(1, 0.5, 0.15), Vec(0.9, 0.2, 0.45)})}}})}});
      Add({{"id", "rewardEnd"}, {"name", "RewardEnd"}, {"position", Vec(trackEnd, 0, 0)}});
      Add(Instance("reward_labels", "rewardLabels", Vec(0, 0, 0)));
      // The win is seen from high behind the hero wherever his point is: he and his label stand below
      // the win page's panel, the points he did not reach run up behind it, steep enough that their
      // labels stay apart on screen.
      Add({{"id", "rewardFocus"}, {"name", "RewardFocus"}, {"position", Vec(begin, 0, 0)},
           {"components", Json::array({Json{{"type", "camFollow"}, {"target", Ref("hero")}, {"offset", Vec(7, 0, 0)},
                                            {"inDungeonOffset", Vec(7, 0, 0)}}})}});
      Add({{"id", "rewardCam"}, {"name", "RewardCam"}, {"position", Vec(begin - 6, 16, 0)},
           {"components", Json::array({Json{{"type", "VirtualCamera"}, {"priority", 0}, {"fieldOfView", 50},
                                            {"follow", Ref("rewardFocus")}, {"lookAt", Ref("rewardFocus")}},
                                       Json{{"type", "FollowTransposer"}, {"followOffset", Vec(-13, 16, 0)},
                                            {"binding", "WorldSpace"}, {"damping", Vec(0.4, 0.4, 0.4)}},
                                       Json{{"type", "AimComposer"}, {"horizontalDamping", 0}, {"softZoneWidth", 0.8}}})}});
      (void)points;
      waveComp["rewardCanvas"] = Ref("rewardLabels");
      // Each label stands on the near half of its tile, centred across it, so the one standing on the
      // tile is seen above it.
      waveComp["rewardTextOffset"] = Vec(-0.5, 0.45, 0);
      waveComp["rewardPointBegin"] = Ref("rewardBegin");
      waveComp["rewardPointEnd"] = Ref("rewardEnd");
      waveComp["rewardPointPrefab"] = Json::array({"templates/reward_point_a.json", "templates/reward_point_b.json"});
      waveComp["gateAnim"] = Ref(w + "castleGate");
      clearings.push_back({begin - 4, end, 6});
      children.push_back({{"id", w + "waveCam"}, {"name", "WaveCam"}, {"position", Vec(road - 10, 12, 0)},
                          {"rotation", Vec(45, 90, 0)}, {"components", Json::array({Json{{"type", "VirtualCamera"}, {"priority", 0}}})}});
      waveComp["thisWaveCamera"] = Ref(w + "waveCam");
    }

    Json corridor{{"id", w + "corridor"}, {"name", "Corridor"}};
    Road(w, wave, start, road, children, potionRefs, traps);
    corridor["components"] = Json::array({Json{{"type", "Corridor"}, {"potions", potionRefs}}});
    children.push_back(corridor);

    waveComp["dungeonEntryPoint"] = entries;
    waveComp["dungeonExitPoints"] = exits;
    waveComp["corridors"] = Json::array({Ref(w + "corridor")});
    if (!last) {
      waveComp["thisWaveEnemies"] = enemies;
      waveComp["thisWavePrisoners"] = prisoners;
    }
    // Keys in a steady order, whatever order they were set in above.
    static const char* kOrder[] = {"type", "dungeonEntryPoint", "dungeonExitPoints", "corridors", "thisWaveCamera",
                                   "thisWaveEngageCamera", "thisWaveEnemies", "thisWavePrisoners", "thisWaveHelpParticle",
                                   "Shulululu", "gateAnim", "rewardCanvas", "rewardTextOffset", "rewardPointBegin",
                                   "rewardPointEnd", "rewardPointPrefab"};
    Json ordered;
    for (const char* k : kOrder)
      if (waveComp.contains(k)) ordered[k] = waveComp[k];

    std::string name = last ? "Final Stretch" : boss ? "Boss Wave" : "Wave " + std::to_string(index + 1);
    Add({{"id", w}, {"name", name}, {"position", Vec(start, 0, 0)}, {"components", Json::array({ordered})},
         {"children", children}});
    waveRefs.push_back(Ref(w));

    // The ground the navigation mesh is baked from: the road, and the yard when there is one.
    Json ground = Json::array();
    ground.push_back(Json{{"type", "BoxCollider"}, {"centre", Vec((end - start) / 2, -0.1, 0)}, {"size", Vec(end - start + 2, 0.2, 7)}});
    if (!last)
      ground.push_back(Json{{"type", "BoxCollider"}, {"centre", Vec(road + kYardLength / 2, -0.1, 0)}, {"size", Vec(kYardLength + 2, 0.2, 18)}});
    Add({{"id", w + "ground"}, {"name", "Ground"}, {"tag", "Ground"}, {"position", Vec(start, 0, 0)}, {"components", ground}});
  }

  void Scenery(double levelEnd) {
    Dice dice(static_cast<uint32_t>(row.number) * 2654435761u);
    auto clear = [&](double x, double z) {
      if (std::abs(z) < 4.2) return false;
      for (const Span& s : clearings)
        if (x > s.from - 1.5 && x < s.to + 1.5 && std::abs(z) < s.halfWidth) return false;
      return true;
    };
    int k = 0;
    for (int side : {1, -1}) {
      for (double x = -12; x < levelEnd + 14; x += dice.Range(4.5, 7.5)) {
        double z = side * dice.Range(5.0, 15.0);
        if (!clear(x, z)) z = side * dice.Range(11.5, 17.0);
        if (!clear(x, z)) continue;
        const std::string& piece = theme.scenery[dice.Pick(static_cast<int>(theme.scenery.size()))];
        Json extra{{"rotation", Vec(0, std::round(dice.Range(0, 359)), 0)}};
        if (piece == "rock") extra["set"] = {{"Big/MeshRenderer.color", theme.rock}, {"Small/MeshRenderer.color", theme.rockLight},
                                             {"Pebble/MeshRenderer.color", theme.rock}};
        double s = dice.Range(0.8, 1.25);
        extra["scale"] = Vec(s, s, s);
        Add(Instance("kit/" + piece, "scenery" + std::to_string(++k), Vec(x, 0, z), extra));
      }
      for (double x = 10; x < levelEnd + 30; x += 42) {
        Add(Instance("kit/hill", "hill" + std::to_string(++k), Vec(x + dice.Range(-8, 8), 0, side * dice.Range(34, 42)),
                     {{"set", {{"Mound/MeshRenderer.color", theme.hill}, {"Knoll/MeshRenderer.color", theme.hillTop}}}}));
      }
    }
  }
};

// Like dump(), with a blank after each colon and comma so a line reads as the hand-written files do.
std::string Dump(const Json& j) {
  if (j.is_object()) {
    if (j.empty()) return "{}";
    std::string s = "{ ";
    bool first = true;
    for (auto it = j.begin(); it != j.end(); ++it) {
      s += (first ? "" : ", ") + Json(it.key()).dump() + ": " + Dump(it.value());
      first = false;
    }
    return s + " }";
  }
  if (j.is_array()) {
    std::string s = "[";
    bool first = true;
    for (const Json& e : j) {
      s += (first ? "" : ", ") + Dump(e);
      first = false;
    }
    return s + "]";
  }
  return j.dump();
}

std::string Indent(int n) { return std::string(static_cast<size_t>(n), ' '); }

void WriteObject(const Json& o, int indent, std::string& out) {
  if (!o.contains("children")) {
    out += Indent(indent) + Dump(o);
    return;
  }
  Json head = o;
  head.erase("children");
  std::string h = Dump(head);
  h.resize(h.size() - 2);  // reopen it for the children
  out += Indent(indent) + (head.empty() ? "{ " : h + ", ") + "\"children\": [\n";
  bool first = true;
  for (const Json& c : o["children"]) {
    if (!first) out += ",\n";
    first = false;
    WriteObject(c, indent + 2, out);
  }
  out += " ] }";
}

}  // namespace

std::string WriteScene(const Json& scene) {
  std::string out = "{ ";
  bool first = true;
  for (auto it = scene.begin(); it != scene.end(); ++it) {
    if (it.key() == "objects") continue;
    out += (first ? "" : ",\n  ") + Json(it.key()).dump() + ": " + Dump(it.value());
    first = false;
  }
  out += std::string(first ? "" : ",\n  ") + "\"objects\": [\n";
  bool firstObj = true;
  for (const Json& o : scene["objects"]) {
    if (!firstObj) out += ",\n";
    firstObj = false;
    WriteObject(o, 4, out);
  }
  out += " ] }\n";
  return out;
}

double Luminance(std::string_view hex) {
  if (hex.size() != 7 || hex[0] != '#') return -1;
  double channel[3];
  for (int i = 0; i < 3; ++i) {
    int v = 0;
    for (char c : hex.substr(1 + 2 * i, 2)) {
      int d = std::isdigit(static_cast<unsigned char>(c)) ? c - '0' : (c >= 'a' && c <= 'f') ? c - 'a' + 10 : (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
      if (d < 0) return -1;
      v = v * 16 + d;
    }
    const double s = v / 255.0;  // from the screen's curve to linear light
    channel[i] = s <= 0.04045 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
  }
  return 0.2126 * channel[0] + 0.7152 * channel[1] + 0.0722 * channel[2];
}

double BrightnessRatio(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

bool ParseTable(std::string_view text, const std::string& file, std::vector<LevelRow>& out, std::string& error) {
  out.clear();
  std::istringstream lines{std::string(text)};
  std::string line;
  int lineNo = 0;
  while (std::getline(lines, line)) {
    ++lineNo;
    if (auto hash = line.find('#'); hash != std::string::npos) line.resize(hash);
    std::istringstream in(line);
    std::vector<std::string> words;
    for (std::string w; in >> w;) words.push_back(w);
    if (words.empty()) continue;
    auto fail = [&](const std::string& what) {
      error = file + ":" + std::to_string(lineNo) + ": " + what;
      return false;
    };
    if (words.size() < 7) return fail("expected: level theme guard-health/damage boss-health/damage potions waves...");
    LevelRow r;
    r.line = lineNo;
    try {
      size_t used = 0;
      r.number = std::stoi(words[0], &used);
      if (used != words[0].size()) throw std::invalid_argument("number");
    } catch (const std::exception&) {
      return fail("the level number '" + words[0] + "' is not a number");
    }
    if (r.number != static_cast<int>(out.size()) + 1)
      return fail("level " + words[0] + " is out of order: expected level " + std::to_string(out.size() + 1));
    r.theme = words[1];
    if (!ParsePair(words[2], r.guardHealth, r.guardDamage)) return fail("guard strength '" + words[2] + "' is not health/damage");
    if (!ParsePair(words[3], r.bossHealth, r.bossDamage)) return fail("boss strength '" + words[3] + "' is not health/damage");
    try {
      size_t used = 0;
      r.shown = std::stoi(words[4], &used);
      if (used != words[4].size()) throw std::invalid_argument("number");
    } catch (const std::exception&) {
      return fail("potions shown per wave '" + words[4] + "' is not a number");
    }
    for (size_t i = 5; i < words.size(); ++i) {
      if (words[i] == "tutorial") {
        r.tutorial = true;
        continue;
      }
      WaveRow w;
      if (!ParseWave(words[i], w)) return fail("wave '" + words[i] + "' is not guards/prisoners/traps/potions");
      r.waves.push_back(w);
    }
    if (std::string why = CheckRow(r); !why.empty()) return fail(why);
    out.push_back(std::move(r));
  }
  if (out.empty()) {
    error = file + ": no levels";
    return false;
  }
  return true;
}

bool ParseThemes(std::string_view text, const std::string& file, std::map<std::string, Theme>& out, std::string& error) {
  Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    error = file + ": not a JSON object of themes";
    return false;
  }
  for (auto it = j.begin(); it != j.end(); ++it) {
    const Json& t = it.value();
    auto fail = [&](const std::string& what) {
      error = file + ": theme '" + it.key() + "': " + what;
      return false;
    };
    Theme th;
    if (!t.contains("render") || !t["render"].is_object()) return fail("needs a \"render\" object (sky, fog, light)");
    th.render = t["render"];
    for (const char* k : {"ground", "roadSurface", "roadWorn", "roadEdge", "hill", "hillTop", "rock", "rockLight"})
      if (!t.contains(k) || !t[k].is_string()) return fail(std::string("needs a colour \"") + k + "\"");
    th.ground = t["ground"];
    th.roadSurface = t["roadSurface"];
    th.roadWorn = t["roadWorn"];
    th.roadEdge = t["roadEdge"];
    th.hill = t["hill"];
    th.hillTop = t["hillTop"];
    th.rock = t["rock"];
    th.rockLight = t["rockLight"];
    for (const std::string* c : {&th.ground, &th.roadSurface, &th.roadWorn, &th.roadEdge, &th.hill, &th.hillTop, &th.rock, &th.rockLight})
      if (Luminance(*c) < 0) return fail("the colour '" + *c + "' is not #rrggbb");
    if (double r = BrightnessRatio(Luminance(th.ground), Luminance(th.roadSurface)); r < kRoadGroundRatio) {
      char text[128];
      std::snprintf(text, sizeof text, "road and ground differ in brightness by %.2f, at least %.1f is needed", r, kRoadGroundRatio);
      return fail(text);
    }
    if (!t.contains("scenery") || !t["scenery"].is_array() || t["scenery"].empty())
      return fail("needs a list \"scenery\" of kit pieces");
    for (const Json& s : t["scenery"]) {
      if (!s.is_string()) return fail("scenery names kit pieces by name");
      th.scenery.push_back(s);
    }
    out[it.key()] = std::move(th);
  }
  return true;
}

std::string GenerateLevel(const LevelRow& row, const Theme& theme) {
  Builder b(row, theme);
  const std::string heroCam = "heroCam";
  b.Add({{"id", "save"}, {"name", "SaveStore"}, {"components", Json::array({Json{{"type", "SaveOrLoadManager"}}})}});
  b.Add(Instance("services", "services", Vec(0, 0, 0)));
  b.Add({{"id", "mainCam"}, {"name", "Main Camera"}, {"tag", "MainCamera"}, {"position", Vec(-9, 11, 0)},
         {"components", Json::array({Json{{"type", "Camera"}, {"fieldOfView", 50}, {"far", 300}}, Json{{"type", "CameraBrain"}},
                                     Json{{"type", "AudioListener"}}})}});
  // The hero's camera trails a rig that keeps behind the hero, further back and higher in dungeons.
  // On the road it looks at a point ahead of him, low enough that the sky shows over the far end.
  b.Add({{"id", heroCam}, {"name", "HeroCam"}, {"position", Vec(-9, 11, 0)},
         {"components", Json::array({Json{{"type", "VirtualCamera"}, {"priority", 10}, {"follow", Ref("camRig")}, {"lookAt", Ref("camAim")}},
                                     Json{{"type", "FollowTransposer"}, {"followOffset", Vec(0, 0, 0)}, {"binding", "WorldSpace"},
                                          {"damping", Vec(0.25, 0.25, 0.25)}},
                                     Json{{"type", "AimComposer"}, {"horizontalDamping", 0.5}, {"softZoneWidth", 0.8}},
                                     Json{{"type", "CameraNoise"}, {"amplitudeGain", 0}}})}});
  b.Add({{"id", "camRig"}, {"name", "CamRig"}, {"position", Vec(-9, 11, 0)},
         {"components", Json::array({Json{{"type", "camFollow"}, {"target", Ref("hero")}, {"offset", Vec(kRoadCamera.x, kRoadCamera.y, 0)},
                                          {"inDungeonOffset", Vec(-13, 15, -5)}}})}});
  b.Add({{"id", "camAim"}, {"name", "CamAim"}, {"position", Vec(kRoadAim.x, kRoadAim.y, 0)},
         {"components", Json::array({Json{{"type", "camFollow"}, {"target", Ref("hero")}, {"offset", Vec(kRoadAim.x, kRoadAim.y, 0)},
                                          {"inDungeonOffset", Vec(0, 0, 0)}}})}});
  b.Add(Instance("hero", "hero", Vec(0, 0, 0), {{"rotation", Vec(0, 90, 0)}, {"set", {{"PlayerController.vistarigCamera", Ref(heroCam)}}}}));

  double start = 0, end = 0;
  for (int i = 0; i < static_cast<int>(row.waves.size()); ++i) {
    b.Wave(i, start, end);
    start = end;
  }
  b.Add({{"id", "gm"}, {"name", "GameManager"},
         {"components", Json::array({Json{{"type", "GameManager"}, {"player", Ref("hero")}, {"waves", b.waveRefs},
                                          {"thisLevelPotionCount", row.shown * 3}, {"bossCamera", Ref("bossCam")},
                                          {"rewardPointCamera", Ref("rewardCam")}, {"mainCameraObj", Ref("mainCam")}}})}});
  b.Add({{"id", "land"}, {"name", "Land"}, {"position", Vec(end / 2, 0, 0)},
         {"components", Json::array({Json{{"type", "MeshRenderer"}, {"mesh", "Plane"}, {"color", theme.ground},
                                          {"size", Vec(end + 80, 1, 130)}}})}});
  // The main menu looks down on the waiting hero from behind and to his right: nothing may stand in
  // that stretch of ground, where it would loom through the menu's panels.
  b.clearings.push_back({-17, 3, 13});
  b.Scenery(end);
  b.Add({{"id", "attackTexts"}, {"name", "AttackTextCanvas"},
         {"components", Json::array({Json{{"type", "Canvas"}, {"mode", "screen"}, {"sortOrder", 5}},
                                     Json{{"type", "ObjectPool"}, {"amountToPool", 20}, {"objectToPool", "templates/attackText.json"}}})}});
  b.Add({{"id", "timing"}, {"name", "Timing"}, {"components", Json::array({Json{{"type", "Timing"}, {"timeScaleFactor", 0.25}}})}});
  // The play area under the pages takes the hold and the taps.
  b.Add({{"id", "hud"}, {"name", "HUD"}, {"components", Json::array({Json{{"type", "Canvas"}, {"mode", "screen"}}})},
         {"children", Json::array({Json{{"id", "playArea"}, {"name", "PlayArea"},
                                        {"components", Json::array({Json{{"type", "UiRect"}, {"anchorMin", Vec2(0, 0)}, {"anchorMax", Vec2(1, 1)}},
                                                                    Json{{"type", "Image"}, {"color", Json::array({1, 1, 1, 0})}, {"raycastTarget", true}},
                                                                    Json{{"type", "TouchControl"}}})}}})}});
  if (row.tutorial) b.Add(Instance("tutorials", "tutorial", Vec(0, 0, 0)));
  b.Add(Instance("pages", "pages", Vec(0, 0, 0)));

  Json scene;
  scene["format"] = 1;
  scene["name"] = "Level " + std::to_string(row.number);
  scene["about"] = "Made by tools/levelgen from tools/levelgen/levels.txt: edit the table and run the generator again.";
  scene["render"] = theme.render;
  scene["navigation"] = {{"cellSize", 0.3}};
  scene["objects"] = std::move(b.objects);
  return WriteScene(scene);
}

bool GenerateAll(std::string_view table, std::string_view themes, std::vector<LevelFile>& out, std::string& error) {
  std::vector<LevelRow> rows;
  std::map<std::string, Theme> looks;
  if (!ParseTable(table, "levels.txt", rows, error)) return false;
  if (!ParseThemes(themes, "themes.json", looks, error)) return false;
  out.clear();
  for (const LevelRow& r : rows) {
    auto t = looks.find(r.theme);
    if (t == looks.end()) {
      error = "levels.txt:" + std::to_string(r.line) + ": no theme '" + r.theme + "' in themes.json";
      return false;
    }
    out.push_back({"Level " + std::to_string(r.number), GenerateLevel(r, t->second)});
  }
  return true;
}

}  // namespace levelgen

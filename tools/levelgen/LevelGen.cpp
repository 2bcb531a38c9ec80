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

bool ParsePair(const std::string& s, int& a, double& b) {
  char slash = 0;
  std::istringstream in(s);
  return (in >> a >> slash >> b) && slash == '/' && in.peek() == EOF && std::isfinite(b);
}

bool ParseWave(const std::string& s, WaveRow& w) {
  char c1 = 0, c2 = 0, c3 = 0;
  std::istringstream in(s);
  return (in >> w.guards >> c1 >> w.prisoners >> c2 >> w.traps >> c3 >> w.potions) && c1 == '/' && c2 == '/' &&
         c3 == '/' && in.peek() == EOF;
}

// One layout word, "key=value"; what is wrong with it, or nothing.
std::string ParseLayout(const std::string& word, Layout& layout) {
  const size_t eq = word.find('=');
  const std::string key = word.substr(0, eq), value = word.substr(eq + 1);
  auto pick = [&](auto& field, std::initializer_list<std::pair<const char*, std::decay_t<decltype(field)>>> names) {
    std::string known;
    for (const auto& [name, v] : names) {
      if (value == name) {
        field = v;
        return std::string();
      }
      known += (known.empty() ? "" : ", ") + std::string(name);
    }
    return "layout '" + word + "': " + key + " is one of " + known;
  };
  if (key == "road") return pick(layout.road, {{"straight", Bend::Straight}, {"left", Bend::Left}, {"right", Bend::Right}, {"snake", Bend::Snake}});
  if (key == "yard")
    return pick(layout.yard, {{"square", YardShape::Square}, {"small", YardShape::Small}, {"long", YardShape::Long}, {"wide", YardShape::Wide}});
  if (key == "cage") return pick(layout.cage, {{"left", CagePlace::Left}, {"right", CagePlace::Right}, {"back", CagePlace::Back}});
  if (key == "traps") return pick(layout.traps, {{"row", TrapPattern::Row}, {"zigzag", TrapPattern::Zigzag}, {"pair", TrapPattern::Pair}});
  if (key == "guards") return pick(layout.guards, {{"rows", Formation::Rows}, {"wedge", Formation::Wedge}, {"flanks", Formation::Flanks}});
  if (key == "potions") return pick(layout.potions, {{"spread", PotionLine::Spread}, {"lure", PotionLine::Lure}});
  if (key == "scenery") return pick(layout.scenery, {{"sparse", Scenery::Sparse}, {"normal", Scenery::Normal}, {"dense", Scenery::Dense}});
  return "layout '" + word + "': no such choice (road, yard, cage, traps, guards, potions, scenery)";
}

// The choice for wave `index`: the table's own for the first wave, then the next ones in turn.
template <class E>
E Step(E first, int index, int count) {
  return static_cast<E>((static_cast<int>(first) + index) % count);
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

constexpr double kItemSpacing = 3.8;  // metres between traps and potions on a road
constexpr double kLureSpacing = 1.8;  // potions in a lure, one after the other
constexpr double kYardLength = 16;    // kit/yard.json along x
constexpr double kYardDepth = 18;     // and across
constexpr double kTileSpacing = 1.8;  // reward points apart
constexpr double kBendOffset = 3.5;   // how far a bending corridor swings aside
constexpr double kSideColumn = 1.5;   // the band's side columns, beside the hero's line
constexpr double kPi = 3.14159265358979323846;

// Where the hero's camera stands on the road and what it looks at, from the hero along x and up.
struct Offset2 {
  double x, y;
};
constexpr Offset2 kRoadCamera{-10, 7.5};
constexpr Offset2 kRoadAim{6, 1.5};

double RoadLength(const WaveRow& w) { return std::max(14.0, 8 + kItemSpacing * (w.traps + w.potions)); }

// The dungeon's scale along x and z for each yard shape.
Offset2 YardScale(YardShape y) {
  switch (y) {
    case YardShape::Small: return {0.8, 0.8};
    case YardShape::Long: return {1.3, 0.9};
    case YardShape::Wide: return {0.9, 1.2};
    case YardShape::Square: break;
  }
  return {1, 1};
}

// A point on the ground, along x and across z.
struct P2 {
  double x, z;
};

// The course of a corridor from its start (0, 0) to the yard's mouth (length, 0).
struct Path {
  std::vector<P2> points;

  static Path Make(Bend bend, double length) {
    Path p;
    const double b = bend == Bend::Left ? kBendOffset : bend == Bend::Right ? -kBendOffset : 0;
    if (bend == Bend::Straight) p.points = {{0, 0}, {length, 0}};
    else if (bend == Bend::Snake)
      p.points = {{0, 0}, {length * 0.1, 0}, {length * 0.32, kBendOffset * 0.8}, {length * 0.42, kBendOffset * 0.8},
                  {length * 0.68, -kBendOffset * 0.8}, {length * 0.78, -kBendOffset * 0.8}, {length, 0}};
    else p.points = {{0, 0}, {length * 0.12, 0}, {length * 0.42, b}, {length * 0.58, b}, {length * 0.88, 0}, {length, 0}};
    return p;
  }
  double Length() const {
    double l = 0;
    for (size_t i = 1; i < points.size(); ++i) l += std::hypot(points[i].x - points[i - 1].x, points[i].z - points[i - 1].z);
    return l;
  }
  // The point `d` metres along, and the way the path runs there (a unit vector).
  P2 At(double d, P2* dir = nullptr) const {
    for (size_t i = 1; i < points.size(); ++i) {
      const P2 a = points[i - 1], b = points[i];
      const double l = std::hypot(b.x - a.x, b.z - a.z);
      if (d <= l || i + 1 == points.size()) {
        if (dir) *dir = {(b.x - a.x) / l, (b.z - a.z) / l};
        const double t = std::clamp(d / l, 0.0, 1.0);
        return {a.x + (b.x - a.x) * t, a.z + (b.z - a.z) * t};
      }
      d -= l;
    }
    return points.back();
  }
  double Widest() const {
    double w = 0;
    for (const P2& p : points) w = std::max(w, std::abs(p.z));
    return w;
  }
};

// Yaw in degrees that turns an object's +x along (dx, dz) (turning +z toward +x is positive).
double YawAlong(double dx, double dz) { return std::atan2(-dz, dx) * 180 / kPi; }

// A point of the yard's own frame turned by `yaw` degrees about y.
P2 Turn(P2 p, double yaw) {
  const double a = yaw * kPi / 180;
  return {p.x * std::cos(a) + p.z * std::sin(a), -p.x * std::sin(a) + p.z * std::cos(a)};
}

// Where the guards of a yard wait, around its centre, facing the way the hero comes.
std::vector<P2> GuardPlaces(Formation f, int guards) {
  std::vector<P2> out;
  for (int g = 0; g < guards; ++g) {
    switch (f) {
      case Formation::Rows: {
        int col = g / 4, r = g % 4;
        int inCol = std::min(4, guards - col * 4);
        out.push_back({0.3 + col * 1.7, (r - (inCol - 1) / 2.0) * 1.8});
        break;
      }
      case Formation::Wedge: {
        // A point toward the hero, arms back on either side; a second wedge behind the first.
        int wedge = g / 7, k = g % 7, rank = (k + 1) / 2, side = k % 2 ? 1 : -1;
        out.push_back({-0.8 + rank * 1.3 + wedge * 3.2, side * rank * 1.5});
        break;
      }
      case Formation::Flanks: {
        int side = g % 2 ? -1 : 1, j = g / 2;
        out.push_back({-0.6 + (j / 2) * 1.6, side * (2.2 + (j % 2) * 1.5)});
        break;
      }
    }
  }
  return out;
}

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
  int trapCount = 0;            // traps so far in the level, to take turns between spikes and blades

  void Add(Json o) { objects.push_back(std::move(o)); }

  // The road's look along its course, one stretch of the kit road per leg.
  void RoadLook(const std::string& w, const Path& path, Json& children) {
    for (size_t i = 1; i < path.points.size(); ++i) {
      const P2 a = path.points[i - 1], b = path.points[i];
      const double l = std::hypot(b.x - a.x, b.z - a.z);
      const bool first = i == 1, end = i + 1 == path.points.size();
      // The first leg reaches back behind the start and the last into the yard's mouth; inner legs
      // overlap at the bends, each a little higher so they never fight over the same depth.
      const double before = first ? 2 : 0.4, after = end ? 0 : 0.4;
      const double mid = (after - before) / 2;
      Json extra{{"name", "Road"},
                 {"rotation", Vec(0, YawAlong(b.x - a.x, b.z - a.z), 0)},
                 {"scale", Vec((l + before + after) / 10.0, 1, 1)},
                 {"set", {{"Surface/MeshRenderer.color", theme.roadSurface},
                          {"Worn/MeshRenderer.color", theme.roadWorn},
                          {"EdgeLeft/MeshRenderer.color", theme.roadEdge},
                          {"EdgeRight/MeshRenderer.color", theme.roadEdge}}}};
      // The kerbs of a slanting leg would cross those of its neighbours at the bends: it goes without.
      if (std::abs(b.z - a.z) > 1e-6) {
        extra["set"]["EdgeLeft/MeshRenderer.enabled"] = false;
        extra["set"]["EdgeRight/MeshRenderer.enabled"] = false;
      }
      const double cx = (a.x + b.x) / 2 + (b.x - a.x) / l * mid, cz = (a.z + b.z) / 2 + (b.z - a.z) / l * mid;
      children.push_back(Instance("kit/road", path.points.size() == 2 ? w + "road" : w + "road" + std::to_string(i),
                                  Vec(cx, (i - 1) % 2 * 0.004, cz), extra));
    }
  }

  // Traps and potions along the road. Spread: traps evenly among the potions, every few metres.
  // Lure: the potions in a close line that runs straight into each trap. Row traps stand on the
  // hero's line, zigzag ones step from it to a side column of the band and back, and a pair makes a gate of two
  // out of two of the wave's traps (an odd one left over stands alone on the line).
  void Items(const std::string& w, const WaveRow& wave, const Path& path, TrapPattern pattern, PotionLine line,
             Json& children, Json& potionRefs, Json& trapRefs) {
    struct Slot {
      double at;
      std::vector<double> traps;  // sideways offsets of the traps here; none for a potion
    };
    std::vector<Slot> slots;
    const int trapSlots = pattern == TrapPattern::Pair ? (wave.traps + 1) / 2 : wave.traps;
    auto trapsAt = [&](int k) -> std::vector<double> {
      if (pattern == TrapPattern::Pair) return 2 * k + 1 < wave.traps ? std::vector<double>{kSideColumn + 0.2, -kSideColumn - 0.2} : std::vector<double>{0};
      if (pattern == TrapPattern::Zigzag) return {k % 2 ? (k % 4 == 1 ? 1 : -1) * kSideColumn : 0.0};
      return {0};
    };
    if (line == PotionLine::Lure && trapSlots > 0) {
      double at = 6;
      int potionsLeft = wave.potions;
      for (int t = 0; t < trapSlots; ++t) {
        const int group = potionsLeft / (trapSlots - t);
        for (int k = 0; k < group; ++k, at += kLureSpacing) slots.push_back({at, {}});
        potionsLeft -= group;
        slots.push_back({at + 0.7, trapsAt(t)});
        at += kItemSpacing;
      }
    } else {
      const int total = trapSlots + wave.potions;
      int t = 0;
      for (int i = 0; i < total; ++i) {
        // Slot i holds traps when the even share of traps steps up at it.
        const bool trap = (i + 1) * trapSlots / total > i * trapSlots / total;
        slots.push_back({6 + kItemSpacing * i, trap ? trapsAt(t++) : std::vector<double>{}});
      }
    }
    int traps = 0, potions = 0;
    for (const Slot& slot : slots) {
      P2 dir{1, 0};
      const P2 at = path.At(slot.at, &dir);
      const P2 side{-dir.z, dir.x};  // to the left of the way
      if (slot.traps.empty()) {
        std::string id = w + "potion" + std::to_string(++potions);
        children.push_back(Instance("potion", id, Vec(at.x, 0, at.z), {{"name", "Potion"}}));
        potionRefs.push_back(Ref(id));
        continue;
      }
      const double yaw = YawAlong(dir.x, dir.z);
      for (double off : slot.traps) {
        ++trapCount;
        bool blade = (trapCount + row.number) % 2 == 0;
        std::string id = w + "trap" + std::to_string(++traps);
        Json extra{{"name", blade ? "Blade Trap" : "Spike Trap"}};
        if (std::abs(yaw) > 0.01) extra["rotation"] = Vec(0, yaw, 0);
        children.push_back(Instance(blade ? "trap_blade" : "trap_spikes", id, Vec(at.x + side.x * off, 0, at.z + side.z * off), extra));
        trapRefs.push_back(Ref(id));
      }
    }
  }

  void Wave(int index, double start, double& end) {
    const WaveRow& wave = row.waves[index];
    const Layout& layout = row.layout;
    const int n = static_cast<int>(row.waves.size());
    const bool last = index == n - 1, boss = index == n - 2;
    const std::string w = "w" + std::to_string(index + 1);
    Json children = Json::array();
    Json entries = Json::array(), exits = Json::array(), potionRefs = Json::array(), trapRefs = Json::array();
    Json enemies = Json::array(), prisoners = Json::array();
    const double road = RoadLength(wave) + (last ? 4 : 0);
    // The final stretch runs straight at the reward track; the others bend as the table says.
    const Path path = Path::Make(last ? Bend::Straight : Step(layout.road, index, 4), road);
    const Offset2 scale = YardScale(Step(layout.yard, index, 4));
    const double yardLength = kYardLength * scale.x, halfDepth = kYardDepth / 2 * scale.y;
    auto point = [&](const std::string& kind, int k, P2 at) {
      std::string id = w + kind + std::to_string(k);
      children.push_back({{"id", id}, {"name", (kind == "entry" ? "Entry " : "Exit ") + std::to_string(k)},
                          {"position", Vec(at.x, 0, at.z)}});
      (kind == "entry" ? entries : exits).push_back(Ref(id));
    };
    // Entry points every few metres along the course and at each of its bends.
    {
      std::vector<double> marks;
      const double length = path.Length();
      for (double d = 4; d < length - 2; d += 6) marks.push_back(d);
      double along = 0;
      for (size_t i = 1; i + 1 < path.points.size(); ++i) {
        along += std::hypot(path.points[i].x - path.points[i - 1].x, path.points[i].z - path.points[i - 1].z);
        marks.push_back(along);
      }
      std::sort(marks.begin(), marks.end());
      int e = 0;
      double lastMark = -10;
      for (double d : marks) {
        if (d - lastMark < 1.5) continue;
        point("entry", e++, path.At(d));
        lastMark = d;
      }
      point("entry", e++, {road, 0});
      if (!last) point("entry", e++, {road + yardLength / 2 - 3.2 * scale.x, 0});
    }
    clearings.push_back({start - 2, start + road, 4.2 + path.Widest()});

    Json waveComp{{"type", "WaveController"}};
    if (!last) {
      const double yard = start + road + yardLength / 2;  // world x of the yard's centre
      point("exit", 0, {road + yardLength / 2 + 5 * scale.x, 0});
      point("exit", 1, {road + yardLength + 1, 0});
      end = start + road + yardLength + 2;
      clearings.push_back({start + road - 1, start + road + yardLength + 1, halfDepth + 1.5});

      const std::vector<P2> places = GuardPlaces(Step(layout.guards, index, 3), wave.guards);
      double guardsEnd = 0;
      for (int g = 0; g < wave.guards; ++g) {
        const P2 at = places[static_cast<size_t>(g)];
        guardsEnd = std::max(guardsEnd, at.x);
        std::string id = w + "guard" + std::to_string(g + 1);
        Add(Instance("enemy", id, Vec(yard + at.x, 0, at.z),
                     {{"name", "Guard " + std::to_string(index + 1) + "-" + std::to_string(g + 1)},
                      {"rotation", Vec(0, -90, 0)},
                      {"set", {{"HealthScript.health", row.guardHealth}, {"EnemyController.damageAmount", Num(row.guardDamage)}}}}));
        enemies.push_back(Ref(id));
      }
      if (boss) {
        std::string id = "boss";
        double bx = yard + std::max(1.5, guardsEnd + 1.6);
        Add(Instance("boss", id, Vec(bx, 0, 0),
                     {{"name", "Boss"},
                      {"rotation", Vec(0, -90, 0)},
                      {"set", {{"HealthScript.health", row.bossHealth}, {"Enemy_Boss.damageAmount", Num(row.bossDamage)}}}}));
        enemies.push_back(Ref(id));
        Add({{"id", "bossCam"}, {"name", "BossCam"}, {"position", Vec(bx - 6, 2.4, -3.6)},
             {"components", Json::array({Json{{"type", "VirtualCamera"}, {"priority", 0}, {"fieldOfView", 45}, {"lookAt", Ref("boss/focus")}},
                                         Json{{"type", "AimComposer"}, {"horizontalDamping", 0}, {"softZoneWidth", 0.4}}})}});
      }

      // The cage stands against a side wall or, when the small one does, against the far wall beside
      // the way out; its gate always faces into the yard.
      const bool small = wave.prisoners <= kSmallCage;
      CagePlace place = Step(layout.cage, index, 3);
      if (place == CagePlace::Back && !small) place = index % 2 ? CagePlace::Right : CagePlace::Left;
      P2 cageAt{0, halfDepth - 2.6};
      double cageYaw = 0;
      if (place == CagePlace::Right) cageAt = {0, -(halfDepth - 2.6)}, cageYaw = 180;
      if (place == CagePlace::Back) cageAt = {yardLength / 2 - 2.6, (index % 2 ? -1 : 1) * (2.3 + 2.1)}, cageYaw = 90;
      const int perRow = small ? 2 : 5;
      const double spacing = small ? 1.5 : 1.3;
      for (int p = 0; p < wave.prisoners; ++p) {
        int r = p / perRow, c = p % perRow;
        int inRow = std::min(perRow, wave.prisoners - r * perRow);
        const P2 at = Turn({(c - (inRow - 1) / 2.0) * spacing, -0.5 + r * 1.2}, cageYaw);
        std::string id = w + "prisoner" + std::to_string(p + 1);
        Add(Instance("ally", id, Vec(yard + cageAt.x + at.x, 0, cageAt.z + at.z),
                     {{"name", "Prisoner " + std::to_string(index + 1) + "-" + std::to_string(p + 1)},
                      {"rotation", Vec(0, 180 + cageYaw, 0)}}));
        prisoners.push_back(Ref(id));
      }
      prisonersInLevel += wave.prisoners;
      Json dungeon{{"name", "Dungeon"}};
      if (scale.x != 1 || scale.y != 1) dungeon["scale"] = Vec(scale.x, 1, scale.y);
      children.push_back(Instance("dungeon", w + "dungeon", Vec(road + yardLength / 2, 0, 0), dungeon));
      Json cage{{"name", "Cage"}};
      if (cageYaw != 0) cage["rotation"] = Vec(0, cageYaw, 0);
      children.push_back(Instance(small ? "cage_small" : "cage", w + "cage", Vec(road + yardLength / 2 + cageAt.x, 0, cageAt.z), cage));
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
      // The run-out camera: when the level ends the game makes it follow the hero, so it rides behind
      // him down the track, steep enough that the labels ahead stay apart, and stops when he arrives.
      children.push_back({{"id", w + "waveCam"}, {"name", "WaveCam"}, {"position", Vec(road - 10, 12, 0)},
                          {"rotation", Vec(50, 90, 0)},
                          {"components", Json::array({Json{{"type", "VirtualCamera"}, {"priority", 0}},
                                                      Json{{"type", "FollowTransposer"}, {"followOffset", Vec(-9, 10.5, 0)},
                                                           {"binding", "WorldSpace"}, {"damping", Vec(0.6, 0.6, 0.6)}}})}});
      waveComp["thisWaveCamera"] = Ref(w + "waveCam");
    }

    Json corridor{{"id", w + "corridor"}, {"name", "Corridor"}};
    RoadLook(w, path, children);
    Items(w, wave, path, last ? TrapPattern::Row : Step(layout.traps, index, 3), Step(layout.potions, index, 2), children,
          potionRefs, trapRefs);
    corridor["components"] = Json::array({Json{{"type", "Corridor"}, {"potions", potionRefs}}});
    children.push_back(corridor);

    waveComp["dungeonEntryPoint"] = entries;
    waveComp["dungeonExitPoints"] = exits;
    waveComp["thisWaveObstacles"] = trapRefs;
    waveComp["corridors"] = Json::array({Ref(w + "corridor")});
    if (!last) {
      waveComp["thisWaveEnemies"] = enemies;
      waveComp["thisWavePrisoners"] = prisoners;
    }
    // Keys in a steady order, whatever order they were set in above.
    static const char* kOrder[] = {"type", "dungeonEntryPoint", "dungeonExitPoints", "thisWaveObstacles", "corridors", "thisWaveCamera",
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
    if (path.points.size() > 2) {
      double lo = 0, hi = 0;
      for (const P2& p : path.points) lo = std::min(lo, p.z), hi = std::max(hi, p.z);
      ground.push_back(Json{{"type", "BoxCollider"}, {"centre", Vec(road / 2, -0.1, (lo + hi) / 2)}, {"size", Vec(road, 0.2, hi - lo + 7)}});
    }
    if (!last)
      ground.push_back(Json{{"type", "BoxCollider"}, {"centre", Vec(road + yardLength / 2, -0.1, 0)}, {"size", Vec(yardLength + 2, 0.2, 2 * halfDepth)}});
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
    const double gap = row.layout.scenery == Scenery::Dense ? 0.65 : row.layout.scenery == Scenery::Sparse ? 1.5 : 1;
    int k = 0;
    auto place = [&](const std::string& piece, double x, double z) {
      Json extra{{"rotation", Vec(0, std::round(dice.Range(0, 359)), 0)}};
      if (piece == "rock") extra["set"] = {{"Big/MeshRenderer.color", theme.rock}, {"Small/MeshRenderer.color", theme.rockLight},
                                           {"Pebble/MeshRenderer.color", theme.rock}};
      double s = dice.Range(0.8, 1.25);
      extra["scale"] = Vec(s, s, s);
      Add(Instance("kit/" + piece, "scenery" + std::to_string(++k), Vec(x, 0, z), extra));
    };
    // The theme's set piece now and then, on alternate sides: its pieces in a loose ring.
    if (!theme.setPiece.empty()) {
      int side = row.number % 2 ? 1 : -1;
      for (double x = 18 + row.number % 3 * 7; x < levelEnd; x += 48 * gap, side = -side) {
        const double cz = side * dice.Range(9, 12);
        if (!clear(x, cz) || !clear(x - 3, cz) || !clear(x + 3, cz)) continue;
        const size_t n = theme.setPiece.size();
        for (size_t i = 0; i < n; ++i) {
          const double a = 2 * kPi * static_cast<double>(i) / static_cast<double>(n);
          const double px = x + 2.6 * std::cos(a), pz = cz + 2.0 * std::sin(a);
          if (clear(px, pz)) place(theme.setPiece[i], px, pz);
        }
        clearings.push_back({x - 4, x + 4, std::abs(cz) + 3.5});
      }
    }
    for (int side : {1, -1}) {
      for (double x = -12; x < levelEnd + 14; x += dice.Range(4.5, 7.5) * gap) {
        double z = side * dice.Range(5.0, 15.0);
        if (!clear(x, z)) z = side * dice.Range(11.5, 17.0);
        if (!clear(x, z)) continue;
        place(theme.scenery[dice.Pick(static_cast<int>(theme.scenery.size()))], x, z);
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

namespace {

// The kind of gameplay piece a template instance is, or nothing for scenery, cameras and the rest.
std::string PieceKind(const std::string& tmpl) {
  static const std::map<std::string, std::string> kinds = {
      {"templates/enemy.json", "guard"},       {"templates/boss.json", "guard"},       {"templates/ally.json", "prisoner"},
      {"templates/trap_spikes.json", "trap"},  {"templates/trap_blade.json", "trap"},  {"templates/potion.json", "potion"},
      {"templates/cage.json", "cage"},         {"templates/cage_small.json", "cage"},  {"templates/castle_gate.json", "gate"},
      {"templates/dungeon.json", "dungeon"}};
  auto it = kinds.find(tmpl);
  return it == kinds.end() ? std::string() : it->second;
}

P2 PositionOf(const Json& o) {
  if (!o.contains("position") || !o["position"].is_array() || o["position"].size() != 3) return {0, 0};
  return {o["position"][0].get<double>(), o["position"][2].get<double>()};
}

// Every piece under `objects`, placed by its parents' positions (waves are never turned).
void CollectPieces(const Json& objects, P2 origin, P2 hero, std::set<std::string>& out) {
  for (const Json& o : objects) {
    const P2 local = PositionOf(o);
    const P2 at{origin.x + local.x, origin.z + local.z};
    const std::string kind = PieceKind(o.value("template", ""));
    if (!kind.empty() && std::hypot(at.x - hero.x, at.z - hero.z) <= 40) {
      const long gx = std::lround((at.x - hero.x) / 3), gz = std::lround((at.z - hero.z) / 3);
      out.insert(kind + " " + std::to_string(gx) + " " + std::to_string(gz));
    }
    if (o.contains("children")) CollectPieces(o["children"], at, hero, out);
  }
}

}  // namespace

std::set<std::string> FirstScreen(const Json& scene) {
  std::set<std::string> out;
  if (!scene.contains("objects")) return out;
  P2 hero{0, 0};
  for (const Json& o : scene["objects"])
    if (o.value("template", "") == "templates/hero.json") hero = PositionOf(o);
  CollectPieces(scene["objects"], {0, 0}, hero, out);
  return out;
}

double Jaccard(const std::set<std::string>& a, const std::set<std::string>& b) {
  if (a.empty() && b.empty()) return 1;
  size_t common = 0;
  for (const std::string& s : a) common += b.count(s);
  return static_cast<double>(common) / static_cast<double>(a.size() + b.size() - common);
}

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
      if (words[i].find('=') != std::string::npos) {
        if (std::string why = ParseLayout(words[i], r.layout); !why.empty()) return fail(why);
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
    if (t.contains("setPiece")) {
      if (!t["setPiece"].is_array()) return fail("\"setPiece\" is a list of kit pieces");
      for (const Json& s : t["setPiece"]) {
        if (!s.is_string()) return fail("a set piece names kit pieces by name");
        th.setPiece.push_back(s);
      }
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

/*
 * Turns the outcome lines of autoplayed levels into a Markdown report and a PNG chart. ParseRun
 * checks and reads one run, Summarise folds the runs into a Table of medians by style and level,
 * and Report and Chart each work from that table alone. Chart paints through Canvas into an Image
 * held in memory, which WritePng then saves. Failures in parsing and writing come back as false
 * with a message.
 */
#include "Balance.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include <nlohmann/json.hpp>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#include <stb_image_write.h>
#include <stb_easy_font.h>

namespace balance {

bool ParseRun(std::string_view fileName, std::string_view line, Run& out, std::string& error) {
  std::string name(fileName);
  if (auto slash = name.rfind('/'); slash != std::string::npos) name = name.substr(slash + 1);
  char style[16] = {};
  int level = 0, seed = 0;
  char tail[8] = {};
  // The widths 15 and 7 leave room for the closing zero in style and tail. "tapper-12-3.json"
  // fills four fields: tapper, 12, 3 and json. The tail is compared as well, since the scan alone
  // would accept another extension.
  if (std::sscanf(name.c_str(), "%15[a-z]-%d-%d.%7s", style, &level, &seed, tail) != 4 || std::string(tail) != "json" || level <= 0) {
    error = name + ": not a run file (<style>-<level>-<seed>.json)";
    return false;
  }
  // With exceptions off, bad JSON, an empty line included, comes back as a discarded value and is
  // refused below.
  nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("outcome") || !j["outcome"].is_string() || !j.contains("time") ||
      !j["time"].is_number()) {
    error = name + ": the game printed no outcome line (did the level load?)";
    return false;
  }
  // Written only once both checks have passed, so a refused name or line leaves the caller's run
  // as it was.
  out = Run{};
  out.style = style;
  out.level = level;
  out.seed = seed;
  out.outcome = j["outcome"];
  out.time = j["time"];
  // These three may be missing from the line and then count as zero, unlike outcome and time.
  out.band = j.value("band", 0);
  out.multiplier = j.value("multiplier", 0);
  out.heroHealth = j.value("heroHealth", 0.0);
  return true;
}

namespace {

// Takes a copy because it sorts. An even count averages the middle two, so 2, 4, 7, 9 gives 5.5;
// an empty list gives 0.
double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace

Table Summarise(const std::vector<Run>& runs) {
  // The groups hold pointers into runs, which stays unchanged for the whole call.
  std::map<std::string, std::map<int, std::vector<const Run*>>> grouped;
  for (const Run& r : runs) grouped[r.style][r.level].push_back(&r);
  Table out;
  for (const auto& [style, levels] : grouped)
    for (const auto& [level, list] : levels) {
      Summary s;
      std::vector<double> time, band, multiplier, health;
      for (const Run* r : list) {
        ++s.runs;
        s.wins += r->outcome == "won";
        time.push_back(r->time);
        // The zero still takes part in the median: wins at bands 4 and 6 plus one loss sort to 0,
        // 4, 6 and give 4, not 5.
        band.push_back(r->outcome == "won" ? r->band : 0);  // a lost level brings nobody to the track
        multiplier.push_back(r->multiplier);
        health.push_back(r->heroHealth);
      }
      s.time = Median(time);
      s.band = Median(band);
      s.multiplier = Median(multiplier);
      s.heroHealth = Median(health);
      out[style][level] = s;
    }
  return out;
}

namespace {

// Fills five columns of a report row without the outer bars, which Report adds. A style that never
// played the level gets five dashes, so the columns after it stay in place.
std::string Cell(const Table& table, const std::string& style, int level) {
  auto st = table.find(style);
  if (st == table.end() || !st->second.count(level)) return " – | – | – | – | – ";
  const Summary& s = st->second.at(level);
  const std::string outcome = s.wins == s.runs ? "won"
                              : s.wins == 0    ? "**lost**"
                                               : "won " + std::to_string(s.wins) + " of " + std::to_string(s.runs);
  char multiplier[32] = "–";
  // A median of zero keeps the dash. %g drops needless decimals: 3 prints as x3 and 2.5 as x2.5.
  if (s.multiplier > 0) std::snprintf(multiplier, sizeof multiplier, "x%g", s.multiplier);
  char text[200];
  std::snprintf(text, sizeof text, " %.0f s | %g | %s | %.0f%% | %s ", s.time, s.band, multiplier, s.heroHealth * 100, outcome.c_str());
  return text;
}

}  // namespace

std::string Report(const Table& table, int seeds) {
  std::ostringstream out;
  out << "# Balance\n\n"
      << "Every level played by the autoplay bot in both styles, " << seeds << (seeds == 1 ? " seed" : " seeds")
      << " each (`make balance`); each figure is the median over the seeds, the outcome counts the wins. "
         "The tapper holds to run and taps through every fight; the idle player holds to run but never "
         "touches the screen in a fight. Time is the level's own game time; band is who reaches the reward "
         "track with the hero (0 when the level was lost); hero health is what he has left.\n\n"
      << "![Band at the end of each level, tapper and idle](balance.png)\n\n"
      << "| Level | Tapper time | band | multiplier | hero health | outcome | Idle time | band | multiplier | hero health | outcome |\n"
      << "|---:|---:|---:|---:|---:|---|---:|---:|---:|---:|---|\n";
  // Collects the levels of both styles, so a level played in just one of them still gets a row.
  std::vector<int> levels;
  for (const auto& [style, rows] : table)
    for (const auto& [level, s] : rows) levels.push_back(level);
  // unique drops only neighbouring duplicates, hence the sort first: 1, 2, 1, 2, 3 becomes 1, 2,
  // 3.
  std::sort(levels.begin(), levels.end());
  levels.erase(std::unique(levels.begin(), levels.end()), levels.end());
  for (int level : levels) out << "| " << level << " |" << Cell(table, "tapper", level) << "|" << Cell(table, "idle", level) << "|\n";
  return out.str();
}

// Pixels lie row by row, three bytes each: in an image 1000 wide, (2, 1) starts at byte 3006.
// There is no range check, so the caller must stay inside the image.
uint32_t Image::At(int x, int y) const {
  const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
  return static_cast<uint32_t>(rgb[i]) << 16 | static_cast<uint32_t>(rgb[i + 1]) << 8 | rgb[i + 2];
}

namespace {

// Drawing tools over an image that must outlive them. The shapes all end in Put, which drops
// pixels outside the image, so a shape may hang over the edge.
struct Canvas {
  Image& img;
  void Put(int x, int y, uint32_t c) {
    if (x < 0 || y < 0 || x >= img.width || y >= img.height) return;
    const size_t i = (static_cast<size_t>(y) * static_cast<size_t>(img.width) + static_cast<size_t>(x)) * 3;
    img.rgb[i] = static_cast<uint8_t>(c >> 16);
    img.rgb[i + 1] = static_cast<uint8_t>(c >> 8);
    img.rgb[i + 2] = static_cast<uint8_t>(c);
  }
  // Both corners are included and may come in either order.
  void Box(int x0, int y0, int x1, int y1, uint32_t c) {
    for (int y = std::min(y0, y1); y <= std::max(y0, y1); ++y)
      for (int x = std::min(x0, x1); x <= std::max(x0, x1); ++x) Put(x, y, c);
  }
  // Stamps a small square every half pixel along the way, close enough that rounding leaves no
  // gaps. The length is at least 1 so that a line of no length doesn't divide by zero.
  void Line(double x0, double y0, double x1, double y1, double width, uint32_t c) {
    const double len = std::max(1.0, std::hypot(x1 - x0, y1 - y0));
    for (double t = 0; t <= len; t += 0.5) {
      const double x = x0 + (x1 - x0) * t / len, y = y0 + (y1 - y0) * t / len;
      for (double dy = -width / 2; dy <= width / 2; dy += 0.5)
        for (double dx = -width / 2; dx <= width / 2; dx += 0.5) Put(static_cast<int>(std::lround(x + dx)), static_cast<int>(std::lround(y + dy)), c);
    }
  }
  void Dot(double cx, double cy, double r, uint32_t c) {
    for (int y = static_cast<int>(cy - r); y <= static_cast<int>(cy + r); ++y)
      for (int x = static_cast<int>(cx - r); x <= static_cast<int>(cx + r); ++x)
        if (std::hypot(x - cx, y - cy) <= r) Put(x, y, c);
  }
  // Text in the small built-in font, `scale` pixels per font unit, its top left at (x, y).
  void Text(int x, int y, const std::string& text, int scale, uint32_t c) {
    // Shared by all calls and overwritten by each, so the quads are painted before returning. A
    // quad takes 64 bytes, which leaves room for 937.
    static char buffer[60000];
    const int quads = stb_easy_font_print(0, 0, const_cast<char*>(text.c_str()), nullptr, buffer, sizeof buffer);
    const float* v = reinterpret_cast<const float*>(buffer);
    for (int q = 0; q < quads; ++q) {
      const float* p = v + q * 16;  // four vertices of x, y, z and a colour word
      // p[8] and p[9] belong to the third vertex, diagonally opposite the first. Box includes its
      // far corner, hence the -1: font units 0 to 2 at scale 3 cover pixels 0 to 5.
      Box(x + static_cast<int>(p[0] * scale), y + static_cast<int>(p[1] * scale), x + static_cast<int>(p[8] * scale) - 1,
          y + static_cast<int>(p[9] * scale) - 1, c);
    }
  }
  static int TextWidth(const std::string& text, int scale) { return stb_easy_font_width(const_cast<char*>(text.c_str())) * scale; }
};

}  // namespace

Image Chart(const Table& table) {
  Image img;
  img.width = 1000;
  img.height = 560;
  img.rgb.assign(static_cast<size_t>(img.width * img.height * 3), 255);
  Canvas c{img};
  // Starting at 1 and 5 keeps the divisions in X and Y away from zero when the table is empty.
  int last = 1;
  double top = 5;
  for (const auto& [style, rows] : table)
    for (const auto& [level, s] : rows) last = std::max(last, level), top = std::max(top, s.band);
  const int step = top > 20 ? 5 : 2;
  // Rounds up to a whole step so the highest grid line is the top of the plot: 5 with step 2
  // becomes 6, 23 with step 5 becomes 25.
  top = std::ceil(top / step) * step;
  const int left = 80, right = img.width - 30, plotTop = 70, bottom = img.height - 70;
  // Each level sits in the middle of its own column: with 10 levels, level 1 is at 80 + 890 * 0.5
  // / 10 = 124.5.
  auto X = [&](int level) { return left + (right - left) * (level - 0.5) / last; };
  // Image rows count downward, so a higher band is subtracted from the bottom: band 3 of 6 lands
  // at 490 - 420 * 3 / 6 = 280.
  auto Y = [&](double band) { return bottom - (bottom - plotTop) * band / top; };

  c.Text(left, 18, "Band at the end of each level", 3, 0x222222);
  for (int b = 0; b <= top; b += step) {
    c.Line(left, Y(b), right, Y(b), 1, b == 0 ? 0x555555 : 0xdddddd);
    const std::string label = std::to_string(b);
    c.Text(left - 12 - Canvas::TextWidth(label, 2), static_cast<int>(Y(b)) - 6, label, 2, 0x444444);
  }
  for (int level = 1; level <= last; ++level) {
    const std::string label = std::to_string(level);
    c.Text(static_cast<int>(X(level)) - Canvas::TextWidth(label, 2) / 2, bottom + 10, label, 2, 0x444444);
  }
  c.Text(left + (right - left) / 2 - Canvas::TextWidth("level", 2) / 2, bottom + 36, "level", 2, 0x444444);

  const std::pair<const char*, uint32_t> styles[] = {{"tapper", kTapperColour}, {"idle", kIdleColour}};
  // Lines first, then the dots, the idle player's smaller on top, so equal results show both.
  for (const auto& [style, colour] : styles) {
    auto st = table.find(style);
    if (st == table.end()) continue;
    const auto& rows = st->second;
    for (auto it = rows.begin(); it != rows.end(); ++it) {
      auto next = std::next(it);
      // Joins neighbouring levels only; if level 4 has no runs, the line stays open between 3 and
      // 5.
      if (next != rows.end() && next->first == it->first + 1)
        c.Line(X(it->first), Y(it->second.band), X(next->first), Y(next->second.band), 3, colour);
    }
  }
  for (const auto& [style, colour] : styles) {
    auto st = table.find(style);
    if (st == table.end()) continue;
    const bool idle = std::string(style) == "idle";
    for (const auto& [level, s] : st->second) {
      c.Dot(X(level), Y(s.band), idle ? 4.5 : 7.5, colour);
      if (s.wins < s.runs) {  // lost at least once: a cross over the point
        const double x = X(level), y = Y(s.band);
        c.Line(x - 9, y - 9, x + 9, y + 9, 4, kLostColour);
        c.Line(x - 9, y + 9, x + 9, y - 9, 4, kLostColour);
      }
    }
  }
  // The legend, top right.
  int lx = right - 330;
  for (const auto& [style, colour] : styles) {
    c.Dot(lx, 30, 6, colour);
    c.Text(lx + 12, 24, style, 2, 0x222222);
    lx += 100;
  }
  c.Line(lx - 9, 21, lx + 9, 39, 4, kLostColour);
  c.Line(lx - 9, 39, lx + 9, 21, 4, kLostColour);
  c.Text(lx + 14, 24, "lost", 2, 0x222222);
  return img;
}

bool WritePng(const Image& image, const std::string& file, std::string& error) {
  // Rows are packed without padding, so the stride is the width times three bytes.
  if (!stbi_write_png(file.c_str(), image.width, image.height, 3, image.rgb.data(), image.width * 3)) {
    error = "cannot write " + file;
    return false;
  }
  return true;
}

}  // namespace balance

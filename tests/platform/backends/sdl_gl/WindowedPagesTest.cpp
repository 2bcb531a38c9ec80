// The pages in a real window; CTest starts these under a virtual X server (see tests/CMakeLists.txt).
#include <gtest/gtest.h>
#include <stb_image.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <SDL.h>

#include "platform/backends/sdl_gl/Letterbox.h"
#include "app/WindowApp.h"
#include "platform/widgets/UiLayout.h"
#include "support/GameTestSupport.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"
#include "ui/UI_Manager.h"
#include "util/Timing.h"

namespace {

constexpr int kW = 414, kH = 800;  // half the logical screen

struct Shot {
  int w = 0, h = 0;
  std::vector<uint8_t> rgb;
  // The pixel at a logical point (origin bottom-left), in the letterboxed view.
  const uint8_t* at(float lx, float ly) const {
    rescue::gl::Letterbox lb = rescue::gl::Letterbox::Fit(w, h);
    int x = int(float(lb.x) + lx * lb.scale), y = int(float(h) - (float(lb.y) + ly * lb.scale));
    return pixel(std::clamp(x, 0, w - 1), std::clamp(y, 0, h - 1));
  }
  const uint8_t* pixel(int x, int y) const { return &rgb[(size_t(y) * w + x) * 3]; }
};

Shot Read(const std::filesystem::path& file) {
  Shot s;
  int n = 0;
  unsigned char* data = stbi_load(file.string().c_str(), &s.w, &s.h, &n, 3);
  if (!data) return s;
  s.rgb.assign(data, data + size_t(s.w) * s.h * 3);
  stbi_image_free(data);
  return s;
}

class WindowedPages : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no X display; the windowed tests run under xvfb-run from CTest";
  }
  rescue::test::ProcessResult Shoot(const std::vector<std::string>& extra, float at, const std::filesystem::path& shot) {
    std::vector<std::string> args = {"--window", "414x800", "--mute", "--data-dir", dir.string(), "--screenshot",
                                     shot.string(), "--at", std::to_string(at)};
    args.insert(args.end(), extra.begin(), extra.end());
    return rescue::test::RunGame(args);
  }
  Shot Run(const std::vector<std::string>& extra, float at) {
    auto shot = dir / "shot.png";
    auto r = Shoot(extra, at, shot);
    EXPECT_EQ(r.status, 0) << r.err;
    return Read(shot);
  }
  std::filesystem::path Script(const std::string& name, const std::string& text) {
    auto file = dir / name;
    std::ofstream(file) << text;
    return file;
  }
  TempDir scratch;
  const std::filesystem::path dir = scratch.path();
};

}  // namespace

// A first start: the loading scene brings level 1 with its menu: the orange play button at the
// bottom and the purple settings button in the top-right corner.
TEST_F(WindowedPages, TheGameOpensOnTheMenuOfLevelOne) {
  Shot s = Run({}, 1.2f);
  ASSERT_EQ(s.w, kW);
  ASSERT_EQ(s.h, kH);
  const uint8_t* play = s.at(620, 200);
  EXPECT_GT(play[0], 200);
  EXPECT_LT(play[2], 110);
  EXPECT_GT(play[0], play[1] + 60);
  const uint8_t* settings = s.at(770, 1570);
  EXPECT_GT(settings[2], settings[0] + 40);
  EXPECT_GT(settings[0], settings[1] + 20);
}

// Fullscreen fills the screen: the menu is drawn in the middle of it, between black bars, with
// its right-hand settings button too (not the windowed picture in a corner).
TEST_F(WindowedPages, FullscreenDrawsTheLetterboxedScreenInTheMiddle) {
  Shot s = Run({"--fullscreen"}, 1.2f);
  ASSERT_GT(s.w, kW);
  ASSERT_GT(s.h, kH);
  const uint8_t* play = s.at(620, 200);
  EXPECT_GT(play[0], 200);
  EXPECT_LT(play[2], 110);
  const uint8_t* settings = s.at(770, 1570);
  EXPECT_GT(settings[2], settings[0] + 40);
  EXPECT_GT(settings[0], settings[1] + 20);
  rescue::gl::Letterbox lb = rescue::gl::Letterbox::Fit(s.w, s.h);
  ASSERT_GT(lb.x, 4) << "a square screen leaves bars left and right";
  for (int x : {2, s.w - 3}) {
    const uint8_t* bar = s.pixel(x, s.h / 2);
    EXPECT_LT(bar[0] + bar[1] + bar[2], 30) << "x " << x;
  }
}

// Play, as a finger would, turns the menu into the HUD: the blue pause button in the top-left.
TEST_F(WindowedPages, PlayOpensTheHud) {
  auto script = dir / "play.json";
  std::ofstream(script) << R"({ "steps": [ { "until": "UI_Manager.topPage", "equals": "MenuPage", "timeout": 5 },
    { "click": "PlayButton" }, { "wait": 5 } ] })";
  Shot s = Run({"--script", script.string()}, 1.5f);
  ASSERT_EQ(s.w, kW);
  const uint8_t* pause = s.at(60, 1570);
  EXPECT_GT(pause[2], 200);
  EXPECT_LT(pause[0], 110);
  const uint8_t* play = s.at(620, 200);
  EXPECT_FALSE(play[0] > 200 && play[2] < 110 && play[0] > play[1] + 60) << "the menu's play button is gone";
}

// A shot whose time falls on the pause page, where game time stands still, is taken of that page
// with a warning rather than never; a run that ends before its shot fails without a file.
TEST_F(WindowedPages, AScreenshotEitherHappensOrTheRunFails) {
  auto paused = Script("pause.json", R"({ "steps": [ { "until": "UI_Manager.topPage", "equals": "MenuPage", "timeout": 5 },
    { "click": "PlayButton" }, { "wait": 1 }, { "click": "PauseButton" }, { "wait": 60 } ] })");
  auto shot = dir / "paused.png";
  auto r = Shoot({"--scene", "Level 3", "--script", paused.string()}, 30, shot);
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("game time stood still"), std::string::npos) << r.err;
  Shot s = Read(shot);
  ASSERT_EQ(s.w, kW);
  const uint8_t* pause = s.at(60, 1570);
  EXPECT_FALSE(pause[2] > 200 && pause[0] < 110) << "the HUD's pause button gave way to the pause page";

  auto brief = Script("brief.json", R"({ "steps": [ { "wait": 1 } ] })");
  auto missing = dir / "never.png";
  r = Shoot({"--scene", "Level 3", "--script", brief.string()}, 30, missing);
  EXPECT_EQ(r.status, 1) << r.err;
  EXPECT_NE(r.err.find("before --at"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(missing));
}

// Frames before the last half second are simulated undrawn at the fixed frame time, so the same
// seed gives the same picture, pixel for pixel.
TEST_F(WindowedPages, TheSameSeedGivesTheSamePicture) {
  auto first = dir / "first.png", second = dir / "second.png";
  for (const auto& file : {first, second}) {
    // Each run starts from a fresh save, as the first did.
    for (const char* f : {"save.db", "save.db-wal", "save.db-shm"}) std::filesystem::remove(dir / f);
    auto r = Shoot({"--scene", "Level 2", "--autoplay", "--seed", "7"}, 12, file);
    ASSERT_EQ(r.status, 0) << r.err;
  }
  Shot a = Read(first), b = Read(second);
  ASSERT_EQ(a.w, kW);
  EXPECT_TRUE(a.rgb == b.rgb);
}

// A player who looks away (the window loses focus) finds the level on the pause page with game
// time stopped, and it stays so when the window comes back, until RESUME.
TEST_F(WindowedPages, LosingFocusInALevelOpensThePausePage) {
  auto gw = rescue::test::MakeGameWorld();
  rescue::World& w = **gw;
  ASSERT_TRUE(gw->LoadSceneFile(std::string(RESCUE_TEST_FIXTURES) + "/game/level.json").ok());
  for (rescue::Timing* t : w.FindAll<rescue::Timing>(true)) t->SetEnabled(false);
  auto topPage = [] { return rescue::QV::UI::UI_Manager::instance->topPage(); };
  auto windowEvent = [](Uint8 event) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = event;
    SDL_PushEvent(&e);
  };
  enum { Menu, Hud, Paused, Back, Resumed } stage = Menu;
  int frame = 0, waited = 0;
  double frozenAt = 0;
  std::vector<std::string> seen;
  rescue::WindowOptions options;
  options.width = kW;
  options.height = kH;
  options.mute = true;
  options.dataDir = dir;
  options.beforeFrame = [&](rescue::World&) {
    if (++frame > 2000) return false;
    switch (stage) {
      case Menu:
        if (topPage() != "MenuPage") return true;
        EXPECT_TRUE(rescue::UiLayout::ClickButton(w, "PlayButton").ok());
        stage = Hud;
        return true;
      case Hud:
        if (topPage() != "HUDPage") return true;
        windowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
        stage = Paused;
        return true;
      case Paused:
        if (topPage() != "PausePage") return true;
        seen.push_back("paused");
        frozenAt = w.clock().time();
        windowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
        stage = Back;
        return true;
      case Back:
        if (++waited < 30) return true;
        seen.push_back(topPage());
        EXPECT_EQ(w.clock().time(), frozenAt) << "game time stays stopped";
        EXPECT_TRUE(rescue::UiLayout::ClickButton(w, "ResumeButton").ok());
        stage = Resumed;
        return true;
      case Resumed:
        if (w.clock().time() <= frozenAt) return true;
        seen.push_back(topPage());
        return false;
    }
    return false;
  };
  ASSERT_EQ(rescue::RunWindowedGame(w, options), 0);
  EXPECT_EQ(seen, (std::vector<std::string>{"paused", "PausePage", "HUDPage"}));
}

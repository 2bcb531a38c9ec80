// These run a real window; CTest starts them under a virtual X server (see tests/CMakeLists.txt).
#include <SDL.h>
#include <gtest/gtest.h>
#include <stb_image.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "app/WindowApp.h"
#include "app/sandbox/SampleComponents.h"
#include "platform/backends/sdl_gl/Letterbox.h"
#include "platform/scene/World.h"
#include "platform/fields/ComponentRegistry.h"
#include "platform/fields/Json.h"
#include "platform/loading/SceneManager.h"
#include "platform/widgets/TextLabel.h"
#include "platform/widgets/UiLayout.h"
#include "platform/widgets/UiRect.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

using namespace rescue;

namespace {

constexpr int kW = 414, kH = 800;  // half the logical screen: one window pixel is two logical pixels

// The game's window, from the main thread (its GL context is current on the render thread, not
// here). Window ids count up over the process's windows; one is open at a time.
SDL_Window* OpenWindow() {
  for (Uint32 id = 1; id < 10000; ++id)
    if (SDL_Window* w = SDL_GetWindowFromID(id)) return w;
  return nullptr;
}

class WindowedShowcase : public ::testing::Test {
 protected:
  void SetUp() override {
    const char* display = std::getenv("DISPLAY");
    if (!display || !*display) GTEST_SKIP() << "no X display; the windowed tests run under xvfb-run from CTest";
    RegisterEngineComponents(registry);
    RegisterSampleComponents(registry);
    WorldConfig config;
    config.assets = RESCUE_SOURCE_ASSETS;
    world = std::make_unique<test::TestWorld>(config, registry);
    Status s = world->scenes().LoadNow("Showcase");
    ASSERT_TRUE(s.ok()) << s.error();
    dir = scratch.path();
    options.width = kW;
    options.height = kH;
    options.mute = true;
    options.dataDir = dir;
  }
  // The window pixel (from the top-left) at a logical point.
  static std::pair<int, int> WindowPixel(Vec2 logical) {
    return {int(logical.x * kW / 828.0f), int(kH - logical.y * kH / 1600.0f)};
  }
  Rect ButtonRect() {
    SceneObject* button = world->FindObject("ClickButton");
    EXPECT_NE(button, nullptr);
    auto rect = UiLayout::ScreenRect(*button->Get<UiRect>());
    EXPECT_TRUE(rect.has_value());
    return rect.value_or(Rect{});
  }

  TempDir scratch;  // first, so it goes last, after the world
  ComponentRegistry registry;
  std::unique_ptr<World> world;
  std::filesystem::path dir;
  WindowOptions options;
};

struct Png {
  int w = 0, h = 0;
  std::vector<uint8_t> rgb;
  const uint8_t* at(int x, int y) const { return &rgb[(size_t(y) * w + x) * 3]; }
};

Png ReadPng(const std::filesystem::path& file) {
  Png p;
  int n = 0;
  unsigned char* data = stbi_load(file.string().c_str(), &p.w, &p.h, &n, 3);
  if (!data) return p;
  p.rgb.assign(data, data + size_t(p.w) * p.h * 3);
  stbi_image_free(data);
  return p;
}

}  // namespace

TEST_F(WindowedShowcase, ScreenshotShowsSkyGroundAndTheButtonWhereTheSceneSays) {
  options.screenshot = dir / "shot.png";
  options.screenshotAt = 2;
  ASSERT_EQ(RunWindowedGame(*world, options), 0);
  EXPECT_NEAR(world->clock().time(), 2.0, 0.02);
  Png png = ReadPng(options.screenshot);
  ASSERT_EQ(png.w, kW);
  ASSERT_EQ(png.h, kH);

  std::set<uint32_t> colours;
  for (size_t i = 0; i < png.rgb.size(); i += 3 * 97) colours.insert(png.rgb[i] << 16 | png.rgb[i + 1] << 8 | png.rgb[i + 2]);
  EXPECT_GT(colours.size(), 50u) << "the picture is (nearly) uniform";

  // Sky in the top corners (the title panel is in the middle), ground in the bottom corners.
  for (int x : {6, kW - 7}) {
    const uint8_t* sky = png.at(x, 6);
    EXPECT_GT(sky[2], 180) << "x " << x;
    EXPECT_GT(sky[2], sky[0] + 40) << "x " << x;
    const uint8_t* ground = png.at(x, kH - 6);
    EXPECT_GT(ground[1], ground[0] + 20) << "x " << x;
    EXPECT_GT(ground[1], ground[2] + 40) << "x " << x;
  }

  // The orange button fills its rect (sampled left of its label) and stops at its edge.
  Rect r = ButtonRect();
  auto [bx, by] = WindowPixel({r.x + 20, r.y + r.height / 2});
  const uint8_t* inside = png.at(bx, by);
  EXPECT_GT(inside[0], 200);
  EXPECT_GT(inside[0], inside[2] + 120);
  auto [ox, oy] = WindowPixel({r.x + 20, r.y - 20});
  const uint8_t* below = png.at(ox, oy);
  EXPECT_LT(below[0], 200) << "the button reaches past its rect";
}

TEST_F(WindowedShowcase, MouseAndFingerClicksOnTheButtonCountInItsLabel) {
  Rect r = ButtonRect();
  auto [bx, by] = WindowPixel(r.center());
  auto [barX, barY] = WindowPixel({r.x + r.width + 150, r.y + r.height / 2});  // beside the button
  int frame = 0;
  std::string labelAfterMouse, labelAfterFinger, labelAfterMiss;
  TextLabel* label = world->FindObject("ClickLabel")->Get<TextLabel>();
  ASSERT_EQ(label->text(), "Clicks: 0");
  auto mouse = [](Uint32 type, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
  };
  auto finger = [](Uint32 type, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = 7;
    e.tfinger.x = x;
    e.tfinger.y = y;
    SDL_PushEvent(&e);
  };
  options.beforeFrame = [&](World&) {
    switch (++frame) {
      case 5: mouse(SDL_MOUSEBUTTONDOWN, bx, by); break;
      case 7: mouse(SDL_MOUSEBUTTONUP, bx, by); break;
      case 9: labelAfterMouse = label->text(); finger(SDL_FINGERDOWN, float(bx) / kW, float(by) / kH); break;
      case 11: finger(SDL_FINGERUP, float(bx) / kW, float(by) / kH); break;
      case 13: labelAfterFinger = label->text(); mouse(SDL_MOUSEBUTTONDOWN, barX, barY); break;
      case 15: mouse(SDL_MOUSEBUTTONUP, bx, by); break;  // pressed elsewhere, released on the button
      case 17: labelAfterMiss = label->text(); return false;
    }
    return frame < 100;
  };
  ASSERT_EQ(RunWindowedGame(*world, options), 0);
  EXPECT_EQ(labelAfterMouse, "Clicks: 1");
  EXPECT_EQ(labelAfterFinger, "Clicks: 2");
  EXPECT_EQ(labelAfterMiss, "Clicks: 2");
}

// The game itself, as a player starts it: the showcase's screenshot from the executable.
TEST_F(WindowedShowcase, GameExecutableWritesTheScreenshotOfItsWindow) {
  auto shot = dir / "game.png";
  auto r = test::RunGame({"--scene", "Showcase", "--window", "414x800", "--mute", "--data-dir", dir.string(),
                          "--screenshot", shot.string(), "--at", "2"});
  ASSERT_EQ(r.status, 0) << r.err;
  Png png = ReadPng(shot);
  ASSERT_EQ(png.w, kW);
  ASSERT_EQ(png.h, kH);
  const uint8_t* sky = png.at(6, 6);
  const uint8_t* ground = png.at(6, kH - 6);
  EXPECT_GT(sky[2], sky[0] + 40);
  EXPECT_GT(ground[1], ground[2] + 40);
  auto [bx, by] = WindowPixel({ButtonRect().x + 20, ButtonRect().center().y});
  EXPECT_GT(png.at(bx, by)[0], 200);
}

TEST_F(WindowedShowcase, AScreenshotThatCannotBeWrittenFailsTheRun) {
  // /dev/full takes the open and fails the writing, as a full disk does; a file in the way of
  // the folder fails the open.
  std::ofstream(dir / "blocker") << "x";
  for (std::string file : {std::string("/dev/full"), (dir / "blocker" / "shot.png").string()}) {
    auto r = test::RunGame({"--scene", "Showcase", "--window", "414x800", "--mute", "--data-dir", dir.string(),
                            "--screenshot", file, "--at", "0.1"});
    EXPECT_EQ(r.status, 1) << file;
    EXPECT_NE(r.err.find("cannot write the screenshot " + file), std::string::npos) << r.err;
  }
}

// The world is filled while the window opens: a start that cannot be made still ends with its own
// message and status, and the window that opened meanwhile closes cleanly.
TEST_F(WindowedShowcase, AStartSceneThatCannotLoadEndsTheWindowedRunWithItsMessage) {
  auto r = test::RunGame({"--scene", "No Such Scene", "--window", "414x800", "--mute", "--data-dir", dir.string(),
                          "--screenshot", (dir / "never.png").string(), "--at", "1"});
  EXPECT_EQ(r.status, 2) << r.err;
  EXPECT_NE(r.err.find("No Such Scene"), std::string::npos) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir / "never.png"));
}

// A script drives the windowed game: its click goes through the event system of the running window.
TEST_F(WindowedShowcase, ScriptedClickInTheWindowChangesTheLabel) {
  auto scriptFile = dir / "click.json";
  std::ofstream(scriptFile) << R"({ "steps": [
    { "wait": 0.2 }, { "probe": "ClickLabel/TextLabel.text" },
    { "click": "ClickButton" }, { "wait": 0.1 }, { "probe": "ClickLabel/TextLabel.text" },
    { "click": "ClickButton" }, { "wait": 0.1 }, { "probe": "ClickLabel/TextLabel.text" } ] })";
  auto r = test::RunGame({"--scene", "Showcase", "--window", "414x800", "--mute", "--data-dir", dir.string(),
                          "--script", scriptFile.string()});
  ASSERT_EQ(r.status, 0) << r.err;
  std::vector<std::string> values;
  for (const std::string& line : test::Lines(r.out)) {
    Json j = Json::parse(line, nullptr, false);
    if (j.is_object() && j.contains("value")) values.push_back(j["value"].get<std::string>());
  }
  EXPECT_EQ(values, (std::vector<std::string>{"Clicks: 0", "Clicks: 1", "Clicks: 2"})) << r.out;
}

// The size a player leaves the window at is the size it opens at next time.
TEST_F(WindowedShowcase, TheWindowOpensAtTheSizeItWasLeftAt) {
  auto scriptFile = dir / "short.json";
  std::ofstream(scriptFile) << R"({ "steps": [ { "wait": 0.1 } ] })";
  auto first = test::RunGame({"--scene", "Showcase", "--window", "500x960", "--mute", "--data-dir", dir.string(),
                              "--script", scriptFile.string()});
  ASSERT_EQ(first.status, 0) << first.err;
  ASSERT_TRUE(std::filesystem::exists(dir / "settings.json"));
  auto shot = dir / "again.png";
  auto second = test::RunGame({"--scene", "Showcase", "--mute", "--data-dir", dir.string(), "--screenshot", shot.string()});
  ASSERT_EQ(second.status, 0) << second.err;
  Png png = ReadPng(shot);
  EXPECT_EQ(png.w, 500);
  EXPECT_EQ(png.h, 960);
}

// Every resize and fullscreen switch moves the view and the pointer mapping with the drawable:
// a click where the button is drawn at the new size counts, and fullscreen fills the screen
// (with no window manager to resize the window, as under the virtual X server).
TEST_F(WindowedShowcase, TheViewAndThePointerFollowResizesAndFullscreen) {
  SDL_Rect screen{};
  Rect button = ButtonRect();
  TextLabel* label = world->FindObject("ClickLabel")->Get<TextLabel>();
  auto drawable = [] {
    int w = 0, h = 0;
    SDL_GL_GetDrawableSize(OpenWindow(), &w, &h);
    return std::pair<int, int>{w, h};
  };
  // A click on the button's centre, mapped through the letterbox of the window's size now.
  auto clickButton = [&] {
    auto [w, h] = drawable();
    gl::Letterbox lb = gl::Letterbox::Fit(w, h);
    Vec2 c = button.center();
    float x = float(lb.x) + c.x * lb.scale, y = float(h) - (float(lb.y) + c.y * lb.scale);
    for (Uint32 type : {Uint32(SDL_MOUSEBUTTONDOWN), Uint32(SDL_MOUSEBUTTONUP)}) {
      SDL_Event e{};
      e.type = type;
      e.button.button = SDL_BUTTON_LEFT;
      e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
      e.button.x = int(x);
      e.button.y = int(y);
      SDL_PushEvent(&e);
    }
  };
  auto pressF11 = [] {
    for (Uint32 type : {Uint32(SDL_KEYDOWN), Uint32(SDL_KEYUP)}) {
      SDL_Event e{};
      e.type = type;
      e.key.keysym.sym = SDLK_F11;
      SDL_PushEvent(&e);
    }
  };
  struct Step {
    std::pair<int, int> size;  // the drawable size this step waits for
    std::string clicks;        // the label once this size's click has landed
  };
  std::vector<Step> steps;
  std::vector<std::string> reached;
  size_t step = 0;
  int frame = 0, waited = 0;
  bool clicked = false;
  options.realtime = true;
  options.beforeFrame = [&](World&) {
    if (++frame == 1) {
      SDL_GetDisplayBounds(0, &screen);
      steps = {{{kW, kH}, "Clicks: 1"}, {{700, 520}, "Clicks: 2"}, {{screen.w, screen.h}, "Clicks: 3"}, {{700, 520}, "Clicks: 4"}};
    }
    if (step == steps.size() || ++waited > 600) return false;
    const Step& s = steps[step];
    if (drawable() != s.size) return true;
    if (!clicked) {
      clickButton();
      clicked = true;
      return true;
    }
    if (label->text() != s.clicks) return true;
    reached.push_back(std::to_string(s.size.first) + "x" + std::to_string(s.size.second) + " " + label->text());
    // On to the next size: a resize, into fullscreen, out of it.
    if (step == 0) SDL_SetWindowSize(OpenWindow(), 700, 520);
    if (step == 1 || step == 2) pressF11();
    ++step;
    clicked = false;
    waited = 0;
    return true;
  };
  ASSERT_EQ(RunWindowedGame(*world, options), 0);
  ASSERT_GT(screen.w, 700);
  std::vector<std::string> expected;
  for (const Step& s : steps) expected.push_back(std::to_string(s.size.first) + "x" + std::to_string(s.size.second) + " " + s.clicks);
  EXPECT_EQ(reached, expected);
}

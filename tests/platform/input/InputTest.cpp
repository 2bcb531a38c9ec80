/*
 * Feeds keys, buttons and pointer events into a test world and checks what game code sees after
 * each tick. Queued input takes effect at the next tick, where down and up last one frame while
 * held lasts until the release. Back presses go on from the input to the application's listeners.
 * The last tests cover key names, colour tags in log text and listeners removed while a raise is
 * under way.
 */
#include <gtest/gtest.h>

#include "platform/core/Log.h"
#include "platform/scene/World.h"
#include "support/TestWorld.h"

using namespace rescue;

namespace {
// Keeps a copy of each event, so the order can be checked after the tick.
struct Router : PointerRouter {
  std::vector<PointerEvent> seen;
  void Route(const PointerEvent& e) override { seen.push_back(e); }
};
}  // namespace

TEST(Input, KeysAreDownForOneFrameAndHeldUntilReleased) {
  test::TestWorld world;
  world.input().QueueKey(Key::Space, true);
  world.Tick(0.016f);
  EXPECT_TRUE(world.input().KeyDown(Key::Space));
  EXPECT_TRUE(world.input().KeyHeld(Key::Space));
  world.Tick(0.016f);
  EXPECT_FALSE(world.input().KeyDown(Key::Space));
  EXPECT_TRUE(world.input().KeyHeld(Key::Space));
  world.input().QueueKey(Key::Space, false);
  world.Tick(0.016f);
  EXPECT_FALSE(world.input().KeyHeld(Key::Space));
  EXPECT_TRUE(world.input().KeyUp(Key::Space));
}

TEST(Input, PointerEventsReachTheRouterInOrder) {
  test::TestWorld world;
  Router router;
  world.SetPointerRouter(&router);
  // Finger 0 goes down, finger 1 goes down, finger 0 lifts, all before one tick. The position is
  // that of the last event, even though it is a release.
  world.input().QueuePointer({0, {100, 200}, true});
  world.input().QueuePointer({1, {300, 400}, true});
  world.input().QueuePointer({0, {110, 210}, false});
  world.Tick(0.016f);
  ASSERT_EQ(router.seen.size(), 3u);
  EXPECT_EQ(router.seen[1].pointerId, 1);
  EXPECT_FALSE(router.seen[2].down);
  EXPECT_EQ(world.input().pointerPosition(), Vec2(110, 210));
  EXPECT_TRUE(world.input().pointerHeld());  // finger 1 is still down
}

// Escape and a controller's B are the back wherever they come from (a window or a script), and
// the back observer (a recorder of the run) does not hear them twice: the press is in the input.
TEST(Input, EscapeAndBAreTheBackAndButtonsTrackTheDevice) {
  test::TestWorld world;
  int backs = 0, observed = 0;
  world.app().AddBackListener([&] { ++backs; });
  world.app().SetBackObserver([&] { ++observed; });
  EXPECT_EQ(world.input().lastDevice(), InputDevice::Pointer);
  world.input().QueueKey(Key::Escape, true);
  world.Tick(0.016f);
  EXPECT_EQ(world.input().lastDevice(), InputDevice::Keyboard);
  world.input().QueueButton(PadButton::B, true);
  world.input().QueueButton(PadButton::B, true);  // held: no second press
  world.Tick(0.016f);
  EXPECT_EQ(world.input().lastDevice(), InputDevice::Gamepad);
  EXPECT_TRUE(world.input().ButtonDown(PadButton::B));
  world.Tick(0.016f);
  EXPECT_FALSE(world.input().ButtonDown(PadButton::B));
  EXPECT_TRUE(world.input().ButtonHeld(PadButton::B));
  // One back for Escape and one for B: neither the repeated press nor the frames in which B stays
  // held add another.
  EXPECT_EQ(backs, 2);
  EXPECT_EQ(observed, 0);
  // A back raised directly did not come from the input, so the observer hears it as well as the
  // listener, which makes three backs in total. Releasing B adds none.
  world.app().RaiseBack();
  EXPECT_EQ(observed, 1);
  world.input().QueueButton(PadButton::B, false);
  world.Tick(0.016f);
  EXPECT_TRUE(world.input().ButtonUp(PadButton::B));
  EXPECT_EQ(backs, 3);
}

TEST(Input, KeyNamesRoundTrip) {
  for (Key k : {Key::Space, Key::A, Key::Z, Key::Escape, Key::F3, Key::F11, Key::Num7})
    EXPECT_EQ(KeyFromName(KeyName(k)), k);
  // Names are matched without regard to case.
  EXPECT_EQ(KeyFromName("SPACE"), Key::Space);
  EXPECT_FALSE(KeyFromName("f13"));
  EXPECT_FALSE(KeyFromName("f4294967297"));  // would wrap round to f1
  EXPECT_FALSE(KeyFromName("spacebar"));
  for (PadButton b : {PadButton::A, PadButton::Start, PadButton::DpadLeft, PadButton::RightTrigger})
    EXPECT_EQ(PadButtonFromName(PadButtonName(b)), b);
  EXPECT_EQ(PadButtonFromName("DPAD_UP"), PadButton::DpadUp);
  EXPECT_FALSE(PadButtonFromName("z"));
}

TEST(Logging, ColourTagsBecomeAnsiOrAreStripped) {
  const std::string line = "Wave<color=green> ==> </color>started";
  EXPECT_EQ(Log::StripColorTags(line), "Wave ==> started");
  // 32 is the ANSI code for green and 0 resets the colour. The spaces inside the tags belong to
  // the text and stay.
  EXPECT_EQ(Log::ColorTagsToAnsi(line), "Wave\x1b[32m ==> \x1b[0mstarted");
  LogCapture capture;
  Log::Error("bad <color=red>thing</color>");
  EXPECT_TRUE(capture.Contains("error: bad <color=red>thing</color>"));
}

TEST(Application, ListenersRemovedDuringARaiseAreNotCalled) {
  test::TestWorld world;
  Application& app = world.app();
  std::vector<std::string> heard;
  // The first listener needs an id that exists only after the second is added, so it captures this
  // variable by reference and reads it during the raise.
  int second = -1;
  // The first listener's answer takes the second one away (its page closed): it must not hear this back.
  app.AddBackListener([&] {
    heard.push_back("first");
    app.RemoveBackListener(second);
  });
  second = app.AddBackListener([&] { heard.push_back("second"); });
  app.AddBackListener([&] { heard.push_back("third"); });
  app.RaiseBack();
  // The third listener is still called, so a removal in the middle neither ends the round nor
  // skips the one after it.
  EXPECT_EQ(heard, (std::vector<std::string>{"first", "third"}));

  int focusSecond = -1;
  int focusCalls = 0;
  app.AddFocusListener([&](bool) { app.RemoveFocusListener(focusSecond); });
  focusSecond = app.AddFocusListener([&](bool) { ++focusCalls; });
  app.RaiseFocus(false);
  EXPECT_EQ(focusCalls, 0);
}

/*
 * Runs the start-up component through scene loads and frames, and judges it by the clients' state,
 * the log and the JSON lines the clients write. StartupWorld fixes the platform and the data
 * folder first; a test then loads a scene and ticks one frame, in which analytics and attribution
 * start. The dependency check ends separately: a test waits for it, then ticks again so that its
 * answer is taken up. The last test uses the same world to check purchase and advert events.
 */
#include <gtest/gtest.h>
#include <stdlib.h>

#include <fstream>

#include "platform/app/Application.h"
#include "platform/clients/ClientsService.h"
#include "platform/core/Log.h"
#include "platform/scene/SceneObject.h"
#include "services/QV_AnalyticsEvents.h"
#include "services/QV_AppConfigInit.h"
#include "support/GameTestSupport.h"
#include "support/TempDir.h"

using namespace rescue;

namespace {

// A file that does not exist gives an empty list, so "nothing written" and "no file yet" look the
// same to the caller.
std::vector<Json> ReadLines(const std::filesystem::path& file) {
  std::vector<Json> out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) out.push_back(Json::parse(line));
  return out;
}

int CountEvents(const std::vector<Json>& lines, const std::string& event) {
  int n = 0;
  for (auto& l : lines)
    if (l.value("event", "") == event) ++n;
  return n;
}

// Created after the start-up object, so its first frame runs right after the start-up's and sees
// what had started by then.
class StartSpy : public Component {
 public:
  // Static because the scene creates the spy and the tests hold no pointer to it. The value
  // outlives its world, so it means something only after a frame has run in a world loaded with
  // LoadWithSpy.
  static inline bool analyticsAtFirstFrame = false;
  void OnFirstFrame() override {
    analyticsAtFirstFrame = world().Service<ClientsService>()->analytics().initialized();
  }
};

// A world whose clients write into a temporary folder. dir is declared before gw so that it is
// destroyed after it, and the folder object outlives the clients using it. clients refers into the
// world and is valid only as long as gw.
struct StartupWorld {
  TempDir dir;
  std::unique_ptr<test::GameWorld> gw = test::MakeGameWorld();
  ClientsService& clients = *(*gw)->Service<ClientsService>();

  explicit StartupWorld(Platform platform) {
    (*gw)->app().SetPlatform(platform);
    // The scene text names the spy by this string, so it must be registered before LoadWithSpy
    // runs.
    gw->registry.Register<StartSpy>("StartSpy");
    EXPECT_TRUE(clients.UseDataDirectory(dir.path()).ok());
  }
  // The services object is listed before the spy, since the spy relies on being created second. A
  // token is set so that attribution has what it needs to start.
  void LoadWithSpy() {
    ASSERT_TRUE(gw->LoadSceneText(R"({ "format": 1, "name": "Startup", "objects": [
        { "template": "templates/services.json", "id": "services",
          "set": { "Attribution/AttributionSettings.appToken": "q7Zr2LmX9kTb" } },
        { "id": "spy", "name": "Spy", "components": [ { "type": "StartSpy" } ] } ] })").ok());
  }
  // A failed ASSERT_TRUE leaves only this helper; the calling test is marked as failed but carries
  // on.
  void Load(const char* file) {
    ASSERT_TRUE(gw->LoadSceneFile(std::string(RESCUE_TEST_FIXTURES "/services/") + file).ok());
  }
  void Frames(int n) {
    for (int i = 0; i < n; ++i) (*gw)->Tick(1.0f / 60);
  }
  // Reads the file anew on each call, so a stored result is a snapshot that later frames do not
  // change.
  std::vector<Json> Analytics() { return ReadLines(dir.path() / "analytics.jsonl"); }
  std::vector<Json> Attribution() { return ReadLines(dir.path() / "attribution.jsonl"); }
};

}  // namespace

TEST(AppConfigInit, ElsewhereAnalyticsAndAttributionStartAtTheFirstFrameWithoutWaitingForTheCheck) {
  StartupWorld w(Platform::Other);
  w.LoadWithSpy();
  EXPECT_FALSE(w.clients.analytics().initialized()) << "nothing starts on creation";
  w.Frames(1);
  EXPECT_TRUE(StartSpy::analyticsAtFirstFrame) << "started at once";
  EXPECT_EQ(CountEvents(w.Analytics(), "tracking_authorization"), 0) << "no prompt off iOS";
  EXPECT_TRUE(w.clients.attribution().started());
  auto attribution = w.Attribution();
  ASSERT_EQ(attribution.size(), 1u);
  EXPECT_EQ(attribution[0]["environment"], "Production");
  EXPECT_EQ(attribution[0]["logLevel"], "Warn");
  EXPECT_EQ(attribution[0]["sendInBackground"], true);
  // The file shows a mask in place of the token given in the scene.
  EXPECT_EQ(attribution[0]["appToken"], "********");
  // The check answers on a later frame; the app instance is made then.
  w.clients.appPlatform().WaitForChecks();
  // Waiting only lets the check finish; its answer is handled during a tick, so without this frame
  // the instance would not be initialised yet.
  w.Frames(1);
  EXPECT_TRUE(w.clients.appPlatform().DefaultInstance().initialized);
  EXPECT_EQ(w.gw->Probe("QV_AppConfigInit.attributionObj"), "Attribution") << "found among the children";
}

TEST(AppConfigInit, OnIosAnalyticsWaitsForTheTrackingAnswerWhateverItIs) {
  // Every answer, refusals included, must let analytics start; only the recorded outcome differs.
  for (auto answer : {TrackingAuthorization::NotDetermined, TrackingAuthorization::Restricted,
                      TrackingAuthorization::Denied, TrackingAuthorization::Authorized}) {
    StartupWorld w(Platform::IOS);
    // The answer has to be in place before the first frame, which is when the prompt is raised.
    w.clients.analytics().SetTrackingAnswer(answer);
    w.LoadWithSpy();
    w.Frames(1);
    EXPECT_FALSE(StartSpy::analyticsAtFirstFrame) << EnumName(answer) << ": waits for the prompt's answer";
    EXPECT_TRUE(w.clients.attribution().started()) << "attribution does not wait for the prompt";
    // The spy saw analytics off earlier in this same frame, so the answer arrived and analytics
    // started before the tick ended.
    EXPECT_TRUE(w.clients.analytics().initialized()) << EnumName(answer);
    auto lines = w.Analytics();
    ASSERT_EQ(CountEvents(lines, "tracking_authorization"), 1);
    EXPECT_EQ(lines.back()["outcome"], std::string(EnumName(answer)));
    EXPECT_EQ(CountEvents(lines, "initialize"), 1);
    // A late second answer, as a script gives it, starts nothing again.
    w.gw->Call("QV_AppConfigInit.TrackingListenerAuthorized");
    EXPECT_EQ(CountEvents(w.Analytics(), "initialize"), 1);
  }
}

TEST(AppConfigInit, ASecondSceneKeepsOneStartupObjectAndStartsNothingAgain) {
  StartupWorld w(Platform::Other);
  w.Load("startup.json");
  w.Frames(2);
  QV_AppConfigInit* first = QV_AppConfigInit::instance.get();
  ASSERT_NE(first, nullptr);
  for (int load = 0; load < 2; ++load) {
    // A new capture for each load, so a message is tied to the load that caused it.
    LogCapture log;
    w.Load("second.json");
    w.Frames(2);
    EXPECT_NE((*w.gw)->FindObject("Marker"), nullptr) << "the second scene is loaded";
    EXPECT_EQ(QV_AppConfigInit::instance.get(), first) << "the older one stays";
    int objects = 0;
    for (auto* c : (*w.gw)->FindAll<QV_AppConfigInit>()) objects += c ? 1 : 0;
    EXPECT_EQ(objects, 1);
    EXPECT_FALSE(log.Contains("already")) << log.text();
  }
  w.clients.appPlatform().WaitForChecks();
  w.Frames(1);
  // Three scene loads in all, yet one initialize line and one attribution line.
  EXPECT_EQ(CountEvents(w.Analytics(), "initialize"), 1);
  EXPECT_EQ(w.Attribution().size(), 1u);
}

TEST(AppConfigInit, AFailedDependencyCheckIsLoggedAndTheOthersStartAnyway) {
  TempDir tmp;
  // The temporary stream closes at the end of this statement, so the file exists before its path
  // is used below.
  std::ofstream(tmp.path() / "file") << "x";
  StartupWorld w(Platform::Other);
  // Only the app platform client is moved to the bad path, after the constructor gave the clients
  // a good folder, so the other two can still start.
  w.clients.appPlatform().UseDataDirectory(tmp.path() / "file");  // a file where the folder should be
  LogCapture log;
  w.Load("startup.json");
  w.Frames(1);
  w.clients.appPlatform().WaitForChecks();
  w.Frames(1);
  EXPECT_TRUE(log.Contains("app platform dependencies")) << log.text();
  EXPECT_TRUE(log.Contains("UnavailableInvalid (2)")) << log.text();
  EXPECT_TRUE(w.clients.analytics().initialized());
  EXPECT_TRUE(w.clients.attribution().started());
}

// A process that makes many worlds (a benchmark) and meets the same failure each time says so once.
TEST(AppConfigInit, TheSameFailedCheckIsLoggedOncePerProcess) {
  TempDir tmp;
  // Both the folder and the capture sit outside the loop: each run meets the same path and so the
  // same failure, and the count covers all three worlds.
  LogCapture log;
  for (int run = 0; run < 3; ++run) {
    StartupWorld w(Platform::Other);
    w.clients.appPlatform().UseDataDirectory(tmp.path() / "missing" / "deeper");  // cannot be made
    w.Load("startup.json");
    w.Frames(1);
    w.clients.appPlatform().WaitForChecks();
    w.Frames(1);
    EXPECT_TRUE(w.clients.analytics().initialized()) << "run " << run;
  }
  EXPECT_EQ(log.Count("Could not resolve all app platform dependencies"), 1) << log.text();
}

TEST(AppConfigInit, WithoutAttributionSettingsItSaysSoAndStillStartsAnalytics) {
  StartupWorld w(Platform::Other);
  LogCapture log;
  ASSERT_TRUE(w.gw->LoadSceneText(R"({ "format": 1, "name": "Bare",
      "objects": [ { "id": "s", "name": "Services", "components": [ { "type": "QV_AppConfigInit" } ] } ] })").ok());
  w.Frames(1);
  EXPECT_TRUE(log.Contains("no AttributionSettings")) << log.text();
  // The message gives the object's name, "Services", and not its id, "s".
  EXPECT_TRUE(log.Contains("'Services'")) << log.text();
  EXPECT_FALSE(w.clients.attribution().started());
  EXPECT_TRUE(w.clients.analytics().initialized());
}

// The game as shipped, with no token anywhere: attribution stays off without an error line.
TEST(AppConfigInit, WithoutATokenAttributionIsSkippedWithoutAnError) {
  // Keeps a token set on the machine running the tests from reaching attribution. It must come
  // before the first frame, and it stays unset for the rest of the process.
  unsetenv(AttributionClient::kTokenVariable);
  StartupWorld w(Platform::Other);
  LogCapture log;
  ASSERT_TRUE(w.gw->LoadSceneText(R"({ "format": 1, "name": "Startup",
      "objects": [ { "template": "templates/services.json", "id": "services" } ] })").ok());
  w.Frames(1);
  w.clients.appPlatform().WaitForChecks();
  w.Frames(1);
  EXPECT_TRUE(w.clients.analytics().initialized());
  EXPECT_FALSE(w.clients.attribution().started());
  EXPECT_TRUE(w.clients.attribution().skipped());
  EXPECT_FALSE(log.Contains("error:")) << log.text();
  EXPECT_FALSE(log.Contains("attribution")) << "the shipped settings log at Warn: " << log.text();
  auto attribution = w.Attribution();
  // Skipping is still recorded, as a single line, so an empty file would be a failure here.
  ASSERT_EQ(attribution.size(), 1u);
  EXPECT_EQ(attribution[0]["event"], "skipped");
}

TEST(AnalyticsEvents, RecordPurchasesAndAdvertEventsAndRefuseBadOnes) {
  StartupWorld w(Platform::Other);
  w.Load("startup.json");
  w.Frames(1);
  World& world = **w.gw;
  EXPECT_TRUE(QV_AnalyticsEvents::SendPurchaseData(world, "USD", 199, "coins", "pack_small", "shop").ok());
  EXPECT_TRUE(QV_AnalyticsEvents::ClickOnVideo(world).ok());
  // Called by name, as a script would; it produces the VideoSeen event checked last.
  w.gw->Call("QV_AppConfigInit.FinishVideo");
  // Refused for the lower-case currency code; the next call is refused for its negative amount.
  EXPECT_FALSE(QV_AnalyticsEvents::SendPurchaseData(world, "usd", 199, "coins", "pack", "shop").ok());
  EXPECT_FALSE(QV_AnalyticsEvents::SendPurchaseData(world, "USD", -5, "coins", "pack", "shop").ok());

  std::vector<Json> events;
  for (auto& l : w.Analytics())
    if (l.value("event", "") != "initialize") events.push_back(l);
  // Five calls were made and three lines remain once initialize is left out, so the refused
  // purchases wrote nothing. The lines keep the order of the calls.
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0]["currency"], "USD");
  EXPECT_EQ(events[0]["amount"], 199);
  EXPECT_EQ(events[0]["itemType"], "coins");
  EXPECT_EQ(events[0]["itemId"], "pack_small");
  EXPECT_EQ(events[0]["cartType"], "shop");
  EXPECT_EQ(events[1]["eventId"], "AdsData:ClickOnVideo");
  EXPECT_EQ(events[2]["eventId"], "AdsData:VideoSeen");
}

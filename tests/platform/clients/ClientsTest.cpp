/*
 * Runs the analytics, attribution and app platform clients in a small test world and judges them
 * mostly by the JSON lines they leave in a temporary data folder. A client is reached through the
 * world's ClientsService; its events wait in memory until the folder is known and, for analytics,
 * until Initialize has been called. The tests then read the files back and compare records, log
 * text and error text, so that a token shows up in none of them. Answers that arrive later, such
 * as the tracking prompt and the dependency check, are delivered by ticking the world.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <fstream>
#include <thread>

#include "platform/clients/AttributionSettings.h"
#include "platform/clients/ClientsService.h"
#include "platform/clients/EventLog.h"
#include "platform/core/Log.h"
#include "platform/scene/World.h"
#include "platform/loading/Probe.h"
#include "platform/loading/SceneManager.h"
#include "support/TempDir.h"
#include "support/TestWorld.h"

using namespace rescue;

namespace {

// Binary mode keeps the bytes as they are on disk. A file that cannot be opened reads as an empty
// string, so a check that some text is absent needs another one beside it that proves the records
// are there.
std::string ReadAll(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// Parses without exceptions: a bad line comes back as a discarded value, fails the test with its
// text and is still added, so an index in the result stays the line's place in the file. A missing
// file gives an empty list.
std::vector<Json> ReadLines(const std::filesystem::path& file) {
  std::vector<Json> out;
  std::ifstream in(file);
  for (std::string line; std::getline(in, line);) {
    Json j = Json::parse(line, nullptr, false);
    EXPECT_FALSE(j.is_discarded()) << line;
    out.push_back(j);
  }
  return out;
}

// Member order matters: the folder is built first and destroyed last, so it outlives the world
// whose service writes into it, and the reference to the service is bound only once the world
// exists. The constructor then points the clients at the folder, so tests using this start with a
// known data directory.
struct ClientsWorld {
  TempDir dir;
  test::TestWorld world{WorldConfig{.assets = RESCUE_TEST_FIXTURES "/clients"}};
  ClientsService& clients = *world.Service<ClientsService>();
  ClientsWorld() { EXPECT_TRUE(clients.UseDataDirectory(dir.path()).ok()); }
};

// A component, so that it can be put on a scene object and destroyed with it. The strings equal
// the EnumName of each answer, which lets the prompt test compare them directly.
class Listener : public Component, public TrackingAuthorizationListener {
 public:
  std::vector<std::string> heard;
  void TrackingListenerNotDetermined() override { heard.push_back("NotDetermined"); }
  void TrackingListenerRestricted() override { heard.push_back("Restricted"); }
  void TrackingListenerDenied() override { heard.push_back("Denied"); }
  void TrackingListenerAuthorized() override { heard.push_back("Authorized"); }
};

}  // namespace

TEST(AnalyticsClient, WritesOneJsonLinePerEventKeepingEarlyEvents) {
  test::TestWorld world;
  auto& clients = *world.Service<ClientsService>();
  auto& analytics = clients.analytics();
  // Recorded before initialising and before the data folder is known: nothing is lost.
  ASSERT_TRUE(analytics.DesignEvent("AdsData:ClickOnVideo").ok());
  analytics.Initialize();
  // The quotes and braces in the item type would end the string and open a second object if it
  // were pasted into the line unescaped. It has to come back below as one plain value.
  ASSERT_TRUE(analytics.BusinessEvent("USD", 199, "gems \"big\"},{\"x\":1", "gem_pack_1", "shop").ok());
  TempDir dir;
  ASSERT_TRUE(clients.UseDataDirectory(dir.path()).ok());
  ASSERT_TRUE(analytics.DesignEvent("AdsData:VideoSeen").ok());

  // Four records are expected in this order: initialize, the early design event, the purchase, the
  // late design event. The early event was recorded before Initialize, yet its line comes after
  // the initialize line.
  auto lines = ReadLines(dir.path() / "analytics.jsonl");
  ASSERT_EQ(lines.size(), 4u) << ReadAll(dir.path() / "analytics.jsonl");
  EXPECT_EQ(lines[0]["event"], "initialize");
  EXPECT_EQ(lines[1]["event"], "design");
  EXPECT_EQ(lines[1]["eventId"], "AdsData:ClickOnVideo");
  // The time differs on each run, so it is copied from the record itself. Comparing the whole
  // object also catches a field that is missing or was added.
  EXPECT_EQ(lines[2], (Json{{"time", lines[2]["time"]}, {"event", "business"}, {"currency", "USD"}, {"amount", 199},
                            {"itemType", "gems \"big\"},{\"x\":1"}, {"itemId", "gem_pack_1"}, {"cartType", "shop"}}));
  EXPECT_EQ(lines[3]["eventId"], "AdsData:VideoSeen");
  for (auto& l : lines) EXPECT_TRUE(l["time"].get<std::string>().ends_with("Z"));
}

// The records go only into plain files of the data folder: a link is not followed (its target
// stays as it was) and a pipe is never waited on; the lines wait in memory meanwhile.
TEST(AnalyticsClient, RecordsAreNotWrittenThroughLinksOrIntoPipes) {
  TempDir dir, elsewhere;
  const auto target = elsewhere.path() / "other.log";
  std::ofstream(target) << "someone else's\n";
  std::filesystem::create_symlink(target, dir.path() / "analytics.jsonl");
  // Opening a pipe for writing normally blocks until someone reads from it, and nobody does here,
  // so a writer that opened it that way would hang the test.
  ASSERT_EQ(mkfifo((dir.path() / "attribution.jsonl").c_str(), 0600), 0);
  for (const char* name : {"analytics.jsonl", "attribution.jsonl"}) {
    SCOPED_TRACE(name);
    EventLog log(name);
    LogCapture lines;
    EXPECT_TRUE(log.UseDirectory(dir.path()).ok()) << "nothing waits yet";
    // The first append is where the folder is really written to, so this is where the refusal
    // appears. The error names the full path, and the record stays in pending() instead of being
    // dropped.
    auto s = log.Append({{"event", "design"}});
    ASSERT_FALSE(s.ok());
    EXPECT_NE(s.error().find(std::string("cannot write ") + (dir.path() / name).string()), std::string::npos) << s.error();
    EXPECT_EQ(log.pending().size(), 1u);
  }
  // Both ends of the link are checked: the file it points to has gained no text, and the link
  // itself was not replaced by a plain file.
  EXPECT_EQ(ReadAll(target), "someone else's\n");
  EXPECT_TRUE(std::filesystem::is_symlink(dir.path() / "analytics.jsonl"));
}

TEST(AnalyticsClient, BadEventsAreRefusedAndNotWritten) {
  ClientsWorld w;
  auto& a = w.clients.analytics();
  a.Initialize();
  LogCapture log;
  EXPECT_FALSE(a.DesignEvent("").ok());
  EXPECT_FALSE(a.DesignEvent("a::b").ok());
  // Six parts are one too many; the five parts of a:b:c:d:e are accepted further down, which fixes
  // the limit from both sides.
  EXPECT_FALSE(a.DesignEvent("a:b:c:d:e:f").ok());
  EXPECT_FALSE(a.DesignEvent(std::string(65, 'x')).ok());
  EXPECT_FALSE(a.DesignEvent("line\nbreak").ok());
  EXPECT_FALSE(a.DesignEvent("bad:\xff").ok());          // not UTF-8
  EXPECT_FALSE(a.DesignEvent("cut:\xc3").ok());          // a sequence cut short
  // These three bytes have the shape of UTF-8 but encode U+D800, half of a surrogate pair, which
  // UTF-8 does not allow. A check of lead and continuation bytes alone would let them through.
  EXPECT_FALSE(a.BusinessEvent("USD", 1, "t\xed\xa0\x80", "i", "c").ok());  // a lone surrogate
  EXPECT_TRUE(a.DesignEvent("caf\xc3\xa9:\xe2\x82\xac").ok());
  EXPECT_TRUE(a.DesignEvent("a:b:c:d:e").ok());
  EXPECT_FALSE(a.BusinessEvent("usd", 1, "t", "i", "c").ok());
  EXPECT_FALSE(a.BusinessEvent("USDX", 1, "t", "i", "c").ok());
  EXPECT_FALSE(a.BusinessEvent("USD", -1, "t", "i", "c").ok());
  EXPECT_FALSE(a.BusinessEvent("USD", 1, "", "i", "c").ok());
  // One message for each refused call: eight before the accepted events and four purchases after
  // them. The file then holds three lines, the initialize record and the two accepted design
  // events.
  EXPECT_EQ(log.Count("not recorded"), 12);
  auto lines = ReadLines(w.dir.path() / "analytics.jsonl");
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[1]["eventId"], "caf\xc3\xa9:\xe2\x82\xac");
  EXPECT_EQ(lines[2]["eventId"], "a:b:c:d:e");
}

TEST(AnalyticsClient, TrackingPromptCallsExactlyOneListenerOperationOnALaterFrame) {
  for (auto answer : {TrackingAuthorization::NotDetermined, TrackingAuthorization::Restricted,
                      TrackingAuthorization::Denied, TrackingAuthorization::Authorized}) {
    ClientsWorld w;
    auto& listener = w.world.Create("AppConfig").Add<Listener>();
    w.clients.analytics().SetTrackingAnswer(answer);
    w.clients.analytics().RequestTrackingAuthorization(listener);
    // The request itself must not call back. The two ticks that follow allow for the answer and
    // for a wrong repeat of it, and the exact comparison with one entry rules the repeat out.
    EXPECT_TRUE(listener.heard.empty());
    w.world.Tick(1.0f / 60);
    w.world.Tick(1.0f / 60);
    ASSERT_EQ(listener.heard, std::vector<std::string>{std::string(EnumName(answer))});
    // The outcome is recorded too, and waits for Initialize like any event.
    EXPECT_FALSE(std::filesystem::exists(w.dir.path() / "analytics.jsonl"));
    w.clients.analytics().Initialize();
    auto lines = ReadLines(w.dir.path() / "analytics.jsonl");
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[1]["outcome"], std::string(EnumName(answer)));
  }
  // A listener destroyed before the answer hears nothing.
  ClientsWorld w;
  auto& o = w.world.Create("Gone");
  auto& listener = o.Add<Listener>();
  w.clients.analytics().RequestTrackingAuthorization(listener);
  // Destroys the object while its answer is still pending. The tick after it would call into a
  // dead listener if the client had kept a bare reference.
  w.world.DestroyNow(o);
  w.world.Tick(1.0f / 60);
}

TEST(AttributionClient, StartRecordsTheSettingsWithTheTokenMasked) {
  ClientsWorld w;
  ASSERT_TRUE(w.world.scenes().LoadFile(RESCUE_TEST_FIXTURES "/clients/scenes/startup.json").ok());
  const std::string token = "q7Zr2LmX9kTb";
  auto* settings = w.world.FindFirst<AttributionSettings>();
  ASSERT_NE(settings, nullptr);

  LogCapture log;
  // A probe reads a field of the live scene by its path, so it is one more way for the token to
  // get out. It gets the mask, and asking for a part of the token, such as its length, is an error
  // that does not quote the value either.
  auto probe = ReadProbe(w.world, "AppConfig/AttributionSettings.appToken");
  ASSERT_TRUE(probe.ok()) << probe.error();
  EXPECT_EQ(probe.value(), "********");
  auto deeper = ReadProbe(w.world, "AttributionSettings.appToken.length");
  ASSERT_FALSE(deeper.ok());
  EXPECT_EQ(deeper.error().find(token), std::string::npos);

  AttributionConfig config(settings->appToken, settings->environment, true);
  config.SetLogLevel(settings->logLevel);
  config.SetEventBuffering(settings->eventBuffering);
  config.SetSendInBackground(settings->sendInBackground);
  ASSERT_TRUE(w.clients.attribution().Start(config).ok());
  EXPECT_TRUE(w.clients.attribution().started());
  // A second start is refused and leaves no record, which is why the file below holds exactly one
  // line.
  auto second = w.clients.attribution().Start(config);
  EXPECT_FALSE(second.ok());

  std::string file = ReadAll(w.dir.path() / "attribution.jsonl");
  auto lines = ReadLines(w.dir.path() / "attribution.jsonl");
  ASSERT_EQ(lines.size(), 1u);
  EXPECT_EQ(lines[0]["event"], "start");
  EXPECT_EQ(lines[0]["appToken"], "********");
  EXPECT_EQ(lines[0]["environment"], "Production");
  EXPECT_EQ(lines[0]["logLevel"], "Verbose");
  EXPECT_EQ(lines[0]["eventBuffering"], true);
  EXPECT_EQ(lines[0]["sendInBackground"], true);
  EXPECT_TRUE(log.Contains("attribution: started"));
  // Checks each text produced on the way: the raw file, the log, the error of the second start and
  // the probe's answer. The raw file is searched rather than the parsed lines, so a token in an
  // unexpected field would be found too.
  for (const std::string& shown : {file, log.text(), second.error(), probe.value().dump()})
    EXPECT_EQ(shown.find(token), std::string::npos) << shown;
}

TEST(AttributionClient, BadTokensFailWithoutShowingThem) {
  struct Case {
    std::string token;
    const char* expect;
  };
  const std::vector<Case> cases = {
      {"tok en with spaces", "malformed"},
      {"x1", "malformed"},
      {"SECRET\"},{\"leak", "malformed"},
  };
  // A token can also come from this variable, so it is cleared first; otherwise the machine's own
  // environment could affect the result.
  unsetenv(AttributionClient::kTokenVariable);
  for (const auto& c : cases) {
    ClientsWorld w;
    LogCapture log;
    auto started = w.clients.attribution().Start(AttributionConfig(SecretString(c.token), AttributionEnvironment::Sandbox, true));
    // A malformed token is a real error: it is logged as one and leaves no file at all, unlike a
    // missing token, which is recorded as skipped.
    ASSERT_FALSE(started.ok()) << c.token;
    EXPECT_NE(started.error().find(c.expect), std::string::npos) << started.error();
    EXPECT_FALSE(w.clients.attribution().started());
    EXPECT_FALSE(std::filesystem::exists(w.dir.path() / "attribution.jsonl"));
    EXPECT_EQ(started.error().find(c.token), std::string::npos);
    EXPECT_EQ(log.text().find(c.token), std::string::npos);
    EXPECT_TRUE(log.Contains("error: attribution")) << log.text();
  }
}

// A player who never set a token has attribution off: no error on every start, one quiet line at
// most, and the skip on record; a token set later still starts it.
TEST(AttributionClient, WithoutATokenTheStartIsSkippedQuietly) {
  // The level decides only whether the one line is logged: Info lets it through, Warn does not.
  // The skipped record is written in both cases.
  struct Case {
    AttributionLogLevel level;
    bool line;
  };
  unsetenv(AttributionClient::kTokenVariable);
  for (const Case& c : {Case{AttributionLogLevel::Info, true}, Case{AttributionLogLevel::Warn, false}}) {
    ClientsWorld w;
    LogCapture log;
    AttributionConfig config(SecretString(), AttributionEnvironment::Sandbox, true);
    config.SetLogLevel(c.level);
    EXPECT_FALSE(w.clients.attribution().Start(config).ok());
    EXPECT_FALSE(w.clients.attribution().started());
    EXPECT_TRUE(w.clients.attribution().skipped());
    EXPECT_FALSE(log.Contains("error:")) << log.text();
    EXPECT_FALSE(log.Contains("warning:")) << log.text();
    EXPECT_EQ(log.Count("attribution: not started, no app token"), c.line ? 1 : 0) << log.text();
    auto lines = ReadLines(w.dir.path() / "attribution.jsonl");
    ASSERT_EQ(lines.size(), 1u);
    EXPECT_EQ(lines[0]["event"], "skipped");
    EXPECT_EQ(lines[0]["reason"], "no app token");

    // A skip is not final. The same client accepts a token afterwards, and its start record is
    // added behind the skipped one, hence back().
    ASSERT_TRUE(w.clients.attribution().Start(AttributionConfig(SecretString("q7Zr2LmX9kTb"), AttributionEnvironment::Sandbox, true)).ok());
    EXPECT_TRUE(w.clients.attribution().started());
    EXPECT_EQ(ReadLines(w.dir.path() / "attribution.jsonl").back()["event"], "start");
  }
}

TEST(AttributionClient, ABrokenSceneFileDoesNotShowTheTokenInItsError) {
  ClientsWorld w;
  const std::string token = "q7Zr2LmX9kTb";
  const auto file = w.dir.path() / "broken.json";
  // The token is followed by a raw line break inside the JSON string, which JSON forbids. The
  // parser therefore fails right after reading the token, when a message quoting the text read
  // last would show it. The break also starts the third line of the file, the one the error has to
  // name.
  std::ofstream(file) << "{ \"format\": 1, \"objects\": [ { \"name\": \"AppConfig\", \"components\": [\n"
                         "  { \"type\": \"AttributionSettings\", \"appToken\": \"" << token << "\n\" } ] } ] }";
  auto loaded = w.world.scenes().LoadFile(file.string());
  ASSERT_FALSE(loaded.ok());
  EXPECT_NE(loaded.error().find("not valid JSON"), std::string::npos) << loaded.error();
  EXPECT_NE(loaded.error().find("line 3"), std::string::npos) << loaded.error();
  EXPECT_EQ(loaded.error().find(token), std::string::npos) << loaded.error();
}

TEST(AttributionClient, TokenFromTheEnvironmentAndQuietLevels) {
  ClientsWorld w;
  setenv(AttributionClient::kTokenVariable, "EnvToken12345", 1);
  // The last argument decides whether Suppress may be chosen: with false it becomes Assert, with
  // true, as in the second config below, it is kept.
  AttributionConfig config(SecretString(), AttributionEnvironment::Sandbox, false);
  config.SetLogLevel(AttributionLogLevel::Suppress);  // not allowed: the quietest is Assert
  EXPECT_EQ(config.logLevel(), AttributionLogLevel::Assert);
  LogCapture log;
  ASSERT_TRUE(w.clients.attribution().Start(config).ok());
  unsetenv(AttributionClient::kTokenVariable);
  EXPECT_EQ(log.text(), "");  // a quiet level logs nothing
  std::string file = ReadAll(w.dir.path() / "attribution.jsonl");
  EXPECT_EQ(file.find("EnvToken12345"), std::string::npos);
  // The quiet level silences the log but not the record, and the record holds the level in force,
  // not the one asked for.
  EXPECT_NE(file.find("\"Assert\""), std::string::npos);

  AttributionConfig allowed(SecretString("abcdef"), AttributionEnvironment::Sandbox, true);
  allowed.SetLogLevel(AttributionLogLevel::Suppress);
  EXPECT_EQ(allowed.logLevel(), AttributionLogLevel::Suppress);
}

TEST(AppPlatformClient, DependencyCheckRunsAwayAndAnswersOnTheMainThread) {
  struct Case {
    const char* what;
    // A function rather than a path, because each case gets its own temporary folder inside the
    // loop and one of them must first create a file there.
    std::function<std::filesystem::path(const std::filesystem::path&)> dir;
    bool available;
  };
  const std::vector<Case> cases = {
      {"existing folder", [](const std::filesystem::path& d) { return d; }, true},
      {"missing folder is made", [](const std::filesystem::path& d) { return d / "new"; }, true},
      {"a file in the way",
       [](const std::filesystem::path& d) {
         std::ofstream(d / "file") << "x";
         return d / "file";
       },
       false},
      {"no folder", [](const std::filesystem::path&) { return std::filesystem::path(); }, false},
  };
  for (const auto& c : cases) {
    TempDir tmp;
    test::TestWorld world;
    auto& client = world.Service<ClientsService>()->appPlatform();
    client.UseDataDirectory(c.dir(tmp.path()));
    auto task = client.CheckAndFixDependenciesAsync();
    std::vector<std::pair<DependencyStatus, std::thread::id>> heard;
    task->ContinueWith([&](DependencyStatus s) { heard.emplace_back(s, std::this_thread::get_id()); });
    // Waits for the background check without ticking the world. That separates the two steps: the
    // task is done, but its continuation has not run, because only a tick delivers it.
    client.WaitForChecks();
    EXPECT_TRUE(task->isDone());
    EXPECT_TRUE(heard.empty()) << "continuations wait for the main thread";
    world.Tick(1.0f / 60);
    ASSERT_EQ(heard.size(), 1u) << c.what;
    EXPECT_EQ(heard[0].first == DependencyStatus::Available, c.available) << c.what << ": " << EnumName(heard[0].first);
    EXPECT_EQ(heard[0].second, std::this_thread::get_id());
    // Attached after the end: runs at the next delivery, once.
    task->ContinueWith([&](DependencyStatus s) { heard.emplace_back(s, std::this_thread::get_id()); });
    world.Tick(1.0f / 60);
    world.Tick(1.0f / 60);
    EXPECT_EQ(heard.size(), 2u);
  }
  test::TestWorld world;
  auto& instance = world.Service<ClientsService>()->appPlatform().DefaultInstance();
  EXPECT_TRUE(instance.initialized);
  // The same address on both calls shows that the instance is kept and shared, not made anew for
  // each caller.
  EXPECT_EQ(&instance, &world.Service<ClientsService>()->appPlatform().DefaultInstance());
}

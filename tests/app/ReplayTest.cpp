/*
 * Runs the game headless in a separate process and compares the World.checksum values it prints,
 * so the same seed and input must lead to the same world. Play builds the command line and returns
 * the ended process, Checksums reads the probe lines from its stdout, and RecordedChecksum reads
 * the closing line from its stderr. The replay tests record a first run into a file in the scratch
 * folder and pass that file as the script of a second run.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "platform/fields/Json.h"
#include "support/RunProcess.h"
#include "support/TempDir.h"

using namespace rescue;
using rescue::test::Lines;
using rescue::test::RunGame;

namespace {

const std::string kFixtures = RESCUE_TEST_FIXTURES;
const std::string kLevel = kFixtures + "/game/level.json";

// The checksum the recording run ended on, from its closing line.
std::string RecordedChecksum(const std::string& err) {
  auto at = err.find("(checksum ");
  // The marker "(checksum " is 10 characters long, so at + 10 is the first character of the sum,
  // and 16 are taken. Without the marker the result is empty.
  return at == std::string::npos ? "" : err.substr(at + 10, 16);
}

// A path in this run's scratch folder, which goes when the tests end.
std::string Temp(const std::string& name) {
  // Static, so the tests of this process share one folder, and two tests must not use the same
  // file name at once.
  static const TempDir scratch;
  return (scratch.path() / name).string();
}

// The checksum of every probe line, in order.
std::vector<std::string> Checksums(const std::string& out) {
  std::vector<std::string> sums;
  for (const std::string& l : Lines(out)) {
    // With exceptions off, a line that is not JSON gives a discarded value, which is_object()
    // turns away.
    Json j = Json::parse(l, nullptr, false);
    if (j.is_object() && j.value("probe", "") == "World.checksum") sums.push_back(j["value"].get<std::string>());
  }
  return sums;
}

test::ProcessResult Play(const std::string& seed, std::vector<std::string> extra = {}) {
  std::vector<std::string> args = {"--headless", "--scene", kLevel, "--seed", seed, "--data-dir", Temp("data-" + seed)};
  args.insert(args.end(), extra.begin(), extra.end());
  auto r = RunGame(args);
  // A second run with the same seed uses the same folder name, so a save left here could change
  // where that run starts.
  std::filesystem::remove_all(Temp("data-" + seed));
  return r;
}

}  // namespace

TEST(Determinism, TheSameSeedAndScriptGiveTheSameChecksumsAndAnotherSeedDoesNot) {
  const std::string script = kFixtures + "/replay/play.json";
  auto a = Play("7", {"--script", script});
  auto b = Play("7", {"--script", script});
  auto c = Play("8", {"--script", script});
  ASSERT_EQ(a.status, 0) << a.err;
  auto sa = Checksums(a.out), sb = Checksums(b.out), sc = Checksums(c.out);
  // Asserted, not expected, because the lines below index sa[0] to sa[3].
  ASSERT_EQ(sa.size(), 4u) << a.out;
  EXPECT_EQ(sa, sb);
  // The world moves on between probes.
  EXPECT_NE(sa[0], sa[1]);
  EXPECT_NE(sa[2], sa[3]);
  ASSERT_EQ(sc.size(), sa.size());
  for (size_t i = 0; i < sa.size(); ++i) EXPECT_NE(sa[i], sc[i]) << "probe " << i;
}

TEST(Replay, ARecordedScriptedRunPlaysBackToTheSameChecksum) {
  const std::string record = Temp("scripted.json");
  auto played = Play("5", {"--script", kFixtures + "/replay/play.json", "--record", record});
  ASSERT_EQ(played.status, 0) << played.err;
  auto replayed = Play("5", {"--script", record});
  ASSERT_EQ(replayed.status, 0) << replayed.err;
  auto again = Checksums(replayed.out);
  // The same play.json gives four probes in the test above, but its recording gives one, which is
  // compared with the sum the recording run closed on.
  ASSERT_EQ(again.size(), 1u) << replayed.out;
  EXPECT_EQ(again[0], RecordedChecksum(played.err)) << played.err;
  // The recording holds the input as it came, frame by frame.
  Json file = Json::parse(std::ifstream(record));
  EXPECT_EQ(file["recorded"]["seed"], 5);
  bool sawBack = false, sawSpace = false, sawPad = false;
  for (const Json& step : file["steps"])
    for (const Json& action : step.value("input", Json::array())) {
      // The flags gather over the whole recording, since the three kinds of input may lie in
      // different steps.
      sawBack |= action.contains("back");
      sawSpace |= action.value("key_down", "") == "space";
      sawPad |= action.value("button_up", "") == "a";
    }
  EXPECT_TRUE(sawBack && sawSpace && sawPad) << file.dump();
  std::filesystem::remove(record);
}

TEST(Replay, ARecordedAutoplayRunPlaysBackToTheSameChecksum) {
  const std::string record = Temp("autoplay.json");
  auto played = Play("4", {"--autoplay", "--record", record});
  ASSERT_EQ(played.status, 0) << played.err;
  std::string recorded = RecordedChecksum(played.err);
  ASSERT_FALSE(recorded.empty()) << played.err;
  auto replayed = Play("4", {"--script", record});
  ASSERT_EQ(replayed.status, 0) << replayed.err;
  auto again = Checksums(replayed.out);
  ASSERT_EQ(again.size(), 1u) << replayed.out;
  EXPECT_EQ(again[0], recorded);
  // Played with another seed the same input leads elsewhere.
  EXPECT_NE(Checksums(Play("5", {"--script", record}).out), again);
  std::filesystem::remove(record);
}

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/scenes/Json.h"
#include "support/RunProcess.h"

using namespace rescue;
using rescue::test::Lines;
using rescue::test::RunGame;

namespace {

std::string WriteScript(const std::filesystem::path& dir, const std::string& name, const Json& steps) {
  std::filesystem::path file = dir / name;
  std::ofstream(file) << Json{{"steps", steps}}.dump();
  return file.string();
}

}  // namespace

TEST(SaveAcrossRuns, ScriptSavesOutliveTheRunInTheDataFolder) {
  std::string pattern = (std::filesystem::temp_directory_path() / "rescue-runs-XXXXXX").string();
  std::filesystem::path tmp = mkdtemp(pattern.data());
  std::filesystem::path data = tmp / "data";
  auto first = WriteScript(tmp, "first.json",
                           Json::array({Json{{"set_save", {{"Data.txt?tag=COIN", 5}, {"name", "Ann"}, {"flag", true}}}},
                                        Json{{"probe", "save:Data.txt?tag=COIN"}}}));
  auto r1 = RunGame({"--headless", "--data-dir", data.string(), "--script", first});
  ASSERT_EQ(r1.status, 0) << r1.err;
  struct stat st {};
  ASSERT_EQ(stat(data.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_TRUE(std::filesystem::exists(data / "save.db"));

  auto second = WriteScript(tmp, "second.json",
                            Json::array({Json{{"probe", "save:Data.txt?tag=COIN"}}, Json{{"probe", "save:name"}},
                                         Json{{"probe", "save:flag"}}, Json{{"probe", "save:missing"}}}));
  auto r2 = RunGame({"--headless", "--data-dir", data.string(), "--script", second});
  ASSERT_EQ(r2.status, 0) << r2.err;
  auto lines = Lines(r2.out);
  ASSERT_EQ(lines.size(), 4u) << r2.out;
  std::vector<Json> values;
  for (auto& l : lines) values.push_back(Json::parse(l)["value"]);
  EXPECT_EQ(values, (std::vector<Json>{5, "Ann", true, nullptr}));

  // Too big for a save value: the step fails, says why and saves nothing.
  for (const Json& value : {Json(4294967296LL), Json(18446744073709551615ULL)}) {
    auto big = WriteScript(tmp, "big.json", Json::array({Json{{"set_save", {{"k", value}}}}, Json{{"probe", "save:k"}}}));
    auto r3 = RunGame({"--headless", "--data-dir", data.string(), "--script", big});
    EXPECT_EQ(r3.status, 1) << value;
    EXPECT_NE((r3.out + r3.err).find("32-bit"), std::string::npos) << r3.out << r3.err;
    auto probed = Lines(r3.out);
    ASSERT_EQ(probed.size(), 1u) << r3.out;
    EXPECT_EQ(Json::parse(probed[0])["value"], nullptr) << value;
  }

  // A data folder that cannot be made stops the run with one message.
  std::ofstream(tmp / "file") << "x";
  auto r4 = RunGame({"--headless", "--data-dir", (tmp / "file").string(), "--script", second});
  EXPECT_EQ(r4.status, 2);
  EXPECT_NE(r4.err.find("file"), std::string::npos);
  std::filesystem::remove_all(tmp);
}

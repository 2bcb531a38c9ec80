/*
 * Checks the icon drawing twice: first the pixels DrawIcon returns, then the PNG files the built
 * tool writes, which must decode to those same pixels. Both tests walk kIconSizes, so a size added
 * there is covered without a change here.
 */
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>

#include "IconGen.h"
#include "support/TempDir.h"

#define STB_IMAGE_IMPLEMENTATION
#include <stb_image.h>

namespace fs = std::filesystem;

namespace {

// Goes through the shell, so callers quote their paths. Gives the tool's exit status, or -1 when
// it did not exit normally.
int RunTool(const std::string& args) {
  int status = std::system((std::string(RESCUE_TOOL_EXE) + " " + args + " >/dev/null 2>&1").c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Takes u and v as fractions from 0 up to but not including 1: at size 48, 0.99 lands on pixel 47,
// while 1 would step past the row.
const uint8_t* At(const std::vector<uint8_t>& rgba, int size, float u, float v) {
  return &rgba[(static_cast<size_t>(v * size) * size + static_cast<size_t>(u * size)) * 4];
}

}  // namespace

// A rounded tile (clear corners, soft edges) with the gold hero standing out in the middle, at every size.
TEST(IconGen, EverySizeIsARoundedTileWithTheHeroInTheMiddle) {
  for (int size : icongen::kIconSizes) {
    SCOPED_TRACE(size);
    auto icon = icongen::DrawIcon(size);
    ASSERT_EQ(icon.size(), static_cast<size_t>(size) * size * 4);
    for (auto [u, v] : {std::pair{0.0f, 0.0f}, {0.99f, 0.0f}, {0.0f, 0.99f}, {0.99f, 0.99f}}) EXPECT_EQ(At(icon, size, u, v)[3], 0);
    const uint8_t* body = At(icon, size, 0.5f, 0.62f);
    EXPECT_EQ(body[3], 255);
    EXPECT_GT(body[0], 200);  // gold: much red and green, little blue
    EXPECT_GT(body[1], 150);
    EXPECT_LT(body[2], 100);
    int soft = 0;
    // Counts pixels whose alpha is strictly between 0 and 255, which a hard-edged tile would not
    // have.
    for (size_t i = 3; i < icon.size(); i += 4) soft += icon[i] > 0 && icon[i] < 255;
    EXPECT_GT(soft, size) << "the tile's edge is not antialiased";
  }
}

TEST(IconGen, TheToolWritesEverySizeAsAPngOfThosePixels) {
  TempDir scratch;
  const fs::path dir = scratch.path() / "icons";
  ASSERT_EQ(RunTool("'" + dir.string() + "'"), 0);
  for (int size : icongen::kIconSizes) {
    SCOPED_TRACE(size);
    fs::path file = dir / (std::to_string(size) + "x" + std::to_string(size)) / "rescue-run.png";
    int w = 0, h = 0, channels = 0;
    // Asks for 4 channels per pixel, while `channels` still reports what the file itself stores,
    // so the check for 4 below proves the PNG has alpha.
    stbi_uc* pixels = stbi_load(file.c_str(), &w, &h, &channels, 4);
    ASSERT_NE(pixels, nullptr) << file;
    EXPECT_EQ(w, size);
    EXPECT_EQ(h, size);
    EXPECT_EQ(channels, 4);
    EXPECT_TRUE(std::equal(pixels, pixels + size * size * 4, icongen::DrawIcon(size).begin()));
    stbi_image_free(pixels);
  }
  EXPECT_EQ(RunTool(""), 2);
  // A folder that cannot be made: a file stands where it should go.
  EXPECT_EQ(RunTool("'" + (dir / "48x48" / "rescue-run.png" / "below").string() + "'"), 1);
  fs::remove_all(dir);
}

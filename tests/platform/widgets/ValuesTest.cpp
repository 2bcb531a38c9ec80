#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "UiBuilder.h"
#include "platform/widgets/RichText.h"
#include "platform/widgets/Slider.h"
#include "platform/widgets/TextLabel.h"
#include "support/TestWorld.h"

using namespace rescue;
using namespace rescue::test;

TEST(ImageFill, FillAmountStaysWithinZeroAndOne) {
  test::TestWorld world;
  Image& image = world.Create("Gauge").Add<Image>();
  const std::pair<float, float> cases[] = {
      {-0.5f, 0}, {0, 0}, {1.0f / 3, 1.0f / 3}, {1, 1}, {1.7f, 1}, {std::numeric_limits<float>::quiet_NaN(), 0},
      {std::numeric_limits<float>::infinity(), 1}};
  for (auto [in, out] : cases) {
    image.SetFillAmount(in);
    EXPECT_EQ(image.fillAmount(), out) << in;
  }
  // The super-power gauge reads its fill back: 3 of 3 must read exactly full.
  image.SetFillAmount(3 / 3.0f);
  EXPECT_FALSE(image.fillAmount() < 1);
}

TEST(SliderRange, ValueIsClampedBySettingEitherEnd) {
  test::TestWorld world;
  Slider& bar = world.Create("Bar").Add<Slider>();
  EXPECT_EQ(bar.value(), 0);
  bar.SetMaxValue(15);
  bar.SetValue(20);
  EXPECT_EQ(bar.value(), 15);
  bar.SetValue(-3);
  EXPECT_EQ(bar.value(), 0);

  // The upper end set below the value: the value becomes the upper end and compares equal to it.
  bar.SetMaxValue(40);
  bar.SetValue(33.7f);
  bar.SetMaxValue(25.3f);
  EXPECT_TRUE(bar.value() == bar.maxValue());
  // The lower end set above the value lifts it.
  bar.SetMinValue(25);
  bar.SetMaxValue(34);
  bar.SetValue(20);
  EXPECT_EQ(bar.value(), 25);

  // Pouring potions one at a time from 25 to the 34 mark ends exactly on the upper end.
  for (int i = 0; i < 9; ++i) bar.SetValue(bar.value() + 1);
  EXPECT_TRUE(bar.value() == bar.maxValue());
  // Sitting on the mark, one more keeps it there, still equal.
  bar.SetValue(bar.value() + 1);
  EXPECT_TRUE(bar.value() == bar.maxValue());
  // Level up: new upper end, lower end the old upper end; the bar starts again at its left end.
  float old = bar.maxValue();
  bar.SetMaxValue(79);
  bar.SetMinValue(old);
  EXPECT_EQ(bar.value(), 34);
  EXPECT_EQ(bar.normalizedValue(), 0);

  // Ends crossed while being moved: the upper end set under both follows the same rule.
  bar.SetMaxValue(10);
  EXPECT_TRUE(bar.value() == bar.maxValue());
  bar.SetMinValue(0);
  EXPECT_EQ(bar.value(), 10);
}

TEST(SliderRange, WholeNumbersAndTheFillImage) {
  test::TestWorld world;
  SceneObject& o = world.Create("Bar");
  Slider& bar = o.Add<Slider>();
  Image& fill = world.Create("Fill", &o.transform()).Add<Image>();
  bar.SetFill(&fill);
  bar.SetMaxValue(10);
  bar.SetValue(2.5f);
  EXPECT_FLOAT_EQ(fill.fillAmount(), 0.25f);
  bar.SetWholeNumbers(true);
  EXPECT_EQ(bar.value(), 3);
  bar.SetValue(9.6f);
  EXPECT_EQ(bar.value(), 10);
  EXPECT_EQ(fill.fillAmount(), 1);
  bar.SetMinValue(10);
  EXPECT_EQ(bar.normalizedValue(), 0);  // empty range
  bar.SetValue(std::numeric_limits<float>::quiet_NaN());
  EXPECT_EQ(bar.value(), 10);
}

TEST(RichTextRuns, ColourTagsBecomeRuns) {
  const Color base{0.2f, 0.2f, 0.2f, 0.5f};
  const Color red{1, 0, 0, 0.5f};
  const Color lime{0, 1, 0, 0.5f};
  struct Case {
    const char* text;
    std::vector<TextRun> runs;
  };
  const Case cases[] = {
      {"plain", {{"plain", base}}},
      {"", {}},
      {"Level <color=#ff0000>3</color>!", {{"Level ", base}, {"3", red}, {"!", base}}},
      {"<color=red>a<color=lime>b</color>c</color>d", {{"a", red}, {"b", lime}, {"c", red}, {"d", base}}},
      {"<color=#00ff0080>x</color>", {{"x", {0, 1, 0, 128 / 255.0f}}}},
      {"<color=\"red\">q</color>", {{"q", red}}},
      {"<color=RED>open to the end", {{"open to the end", red}}},
      {"stray </color> and <color=nosuch>x</color>", {{"stray </color> and <color=nosuch>x</color>", base}}},
      {"a <b>bold</b> <i>it</i>", {{"a ", base}, {"bold", base, true}, {" ", base}, {"it", base, false, true}}},
      {"<color=red></color>", {}},
      {"x < y > z", {{"x < y > z", base}}},
      {"<color=#12345g>bad hex</color>", {{"<color=#12345g>bad hex</color>", base}}},
  };
  for (const Case& c : cases) EXPECT_EQ(ParseRichText(c.text, base), c.runs) << c.text;
}

TEST(RichTextRuns, LabelsWithoutRichTextShowTheTags) {
  test::TestWorld world;
  TextLabel& label = world.Create("Label").Add<TextLabel>();
  label.SetText("<color=green>5</color> allies");
  EXPECT_EQ(label.PlainText(), "5 allies");
  ASSERT_EQ(label.Runs().size(), 2u);
  label.SetRichText(false);
  EXPECT_EQ(label.PlainText(), "<color=green>5</color> allies");
}

#include <gtest/gtest.h>
#include "platform/core/MathUtil.h"
TEST(Placeholder, Builds) { EXPECT_EQ(rescue::MoveTowards(0.f, 1.f, 2.f), 1.f); }

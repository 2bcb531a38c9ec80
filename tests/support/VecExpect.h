/*
 * Compares two vectors axis by axis, so a failure shows which component differs.
 */
#pragma once
#include <gtest/gtest.h>

#include "platform/core/Vec3.h"

namespace rescue::test {

inline void ExpectNear(Vec3 a, Vec3 b, float eps = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, eps);
  EXPECT_NEAR(a.y, b.y, eps);
  EXPECT_NEAR(a.z, b.z, eps);
}

}  // namespace rescue::test

/*
 * Takes one checksum as a baseline and compares it after display-only edits, which must not move
 * it, and after edits to game state, which must.
 */
#include <gtest/gtest.h>

#include "platform/cameras/GroupFraming.h"
#include "platform/scene/LooksOnly.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "support/TestWorld.h"

using namespace rescue;

// The checksum compares game states: what only shows things may change freely, anything else may not.
TEST(Checksum, LeavesOutLooksOnlySubtreesAndComponentsButNothingElse) {
  test::TestWorld world;
  SceneObject& hero = world.Create("Hero");
  SceneObject& gauge = world.Create("Gauge");
  gauge.Add<LooksOnly>();
  SceneObject& needle = world.Create("Needle");
  needle.transform().SetParent(&gauge.transform(), false);
  const uint64_t start = world.Checksum();

  needle.transform().SetPosition({3, 4, 5});
  gauge.SetActive(false);
  world.Create("Spark").transform().SetParent(&needle.transform(), false);
  // The hero itself counts, but this component on it does not, so the exclusion also works for a
  // single component.
  hero.Add<GroupFraming>().SetEnabled(false);
  EXPECT_EQ(world.Checksum(), start) << "a looks-only change moved the checksum";

  hero.transform().SetPosition({0, 0, 1});
  EXPECT_NE(world.Checksum(), start);
  // Undoing the move must restore the baseline: the checksum depends on the present state and not
  // on how it was reached.
  hero.transform().SetPosition({0, 0, 0});
  EXPECT_EQ(world.Checksum(), start);
  world.Create("Guard");
  EXPECT_NE(world.Checksum(), start) << "a new game object must count";
}

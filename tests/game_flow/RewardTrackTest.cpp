/*
 * Checks the row of reward points laid out along the last wave's track. TrackLevel writes the
 * scene as JSON for the given marker positions, label count and templates; Track loads it, sets
 * the prisoner counts and ticks the one frame in which the row is built. The tests then read the
 * manager's lists of points, effects and plain tiles, and find the labels by name. The row has one
 * point more than the prisoners of all waves together, so counts of 2, 0 and 3 give six.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game_flow/GameManager.h"
#include "game_flow/RewardPointSetting.h"
#include "game_flow/WaveController.h"
#include "platform/core/Log.h"
#include "platform/core/Quat.h"
#include "platform/rendering/MeshRenderer.h"
#include "platform/scene/SceneObject.h"
#include "platform/widgets/TextLabel.h"
#include "support/GameTestSupport.h"

using namespace rescue;
using rescue::test::GameWorld;

namespace {

// Three waves; the last carries the track between two markers, with the game's two tile templates,
// `labels` world labels and an authored leftover under the begin marker.
std::string TrackLevel(float begin, float end, int labels, const std::string& templates) {
  std::string labelObjects, labelRefs;
  for (int i = 0; i < labels; ++i) {
    // The comma goes in front of each label but the first, because JSON allows none after the
    // last. The names L0, L1 and so on are what Track::Label searches for.
    labelObjects += std::string(i ? "," : "") + R"({ "id": "l)" + std::to_string(i) + R"(", "name": "L)" +
                    std::to_string(i) + R"(", "components": [ { "type": "Canvas", "mode": "world" }, { "type": "TextLabel" } ] })";
  }
  // The end marker's height 7 and depth -9 differ from the begin marker's 0.5 and 3, so a row that
  // took them from the wrong marker would fail the checks. The templates text is pasted in as it
  // stands and must therefore be a JSON array, "[]" included.
  return R"({ "format": 1, "name": "Track", "objects": [
    { "id": "save", "name": "Save", "components": [ { "type": "SaveOrLoadManager" } ] },
    { "id": "begin", "name": "Begin", "position": [)" + std::to_string(begin) + R"(, 0.5, 3],
      "components": [ { "type": "RewardTrackColors", "colors": [ [0, 1, 0], [1, 0, 0] ] } ],
      "children": [ { "id": "old", "name": "Authored point" } ] },
    { "id": "end", "name": "End", "position": [)" + std::to_string(end) + R"(, 7, -9] },
    { "id": "canvas", "name": "RewardCanvas", "children": [ )" + labelObjects + R"( ] },
    { "id": "w0", "name": "Wave 0", "components": [ { "type": "WaveController" } ] },
    { "id": "w1", "name": "Wave 1", "components": [ { "type": "WaveController" } ] },
    { "id": "w2", "name": "Wave 2", "components": [ { "type": "WaveController",
        "rewardPointBegin": { "ref": "begin" }, "rewardPointEnd": { "ref": "end" }, "rewardCanvas": { "ref": "canvas" },
        "rewardTextOffset": [0, 2, -1], "rewardPointPrefab": )" + templates + R"( } ] },
    { "id": "hero", "name": "Hero", "components": [ { "type": "PlayerController" } ] },
    { "id": "gm", "name": "GameManager", "components": [ { "type": "GameManager", "player": { "ref": "hero" },
        "waves": [ { "ref": "w0" }, { "ref": "w1" }, { "ref": "w2" } ] } ] } ] })";
}

const char* kTwoTemplates = R"([ "templates/reward_point_a.json", "templates/reward_point_b.json" ])";

struct Track {
  std::unique_ptr<GameWorld> gw = test::MakeGameWorld();
  GameManager* gm = nullptr;
  // Prisoners per wave are set between loading and the first frame, where the layout runs.
  Track(std::vector<int> prisoners, float begin, float end, int labels = 12,
        const std::string& templates = kTwoTemplates) {
    Status s = gw->LoadSceneText(TrackLevel(begin, end, labels, templates));
    EXPECT_TRUE(s.ok()) << (s.ok() ? "" : s.error());
    gm = GameManager::instance.get();
    // Only the number of prisoners is needed for the row, so resize fills the lists with default
    // entries. Each count needs a wave at the same index, and the scene has three.
    for (size_t w = 0; w < prisoners.size(); ++w) gm->waves[w]->thisWavePrisoners.resize(prisoners[w]);
    (*gw)->Tick(1.0f / 60);
  }
  TextLabel& Label(int i) { return *(*gw)->FindObject("L" + std::to_string(i))->Get<TextLabel>(); }
};

}  // namespace

TEST(RewardTrack, OnePointPerPrisonerPlusOneNamedLabelledAndSpacedTowardLargerX) {
  struct Case { float begin, end; std::vector<float> xs; };
  // Six points leave five gaps, so a distance of 10 between the markers gives steps of 2. With the
  // markers swapped the distance is still 10, and the row runs from 10 to 20, away from the end
  // marker.
  const Case cases[] = {
      {0, 10, {0, 2, 4, 6, 8, 10}},
      {10, 0, {10, 12, 14, 16, 18, 20}},  // the row runs toward larger X whichever side the end is on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE("begin " + std::to_string(c.begin) + ", end " + std::to_string(c.end));
    Track t({2, 0, 3}, c.begin, c.end);
    EXPECT_EQ(t.gm->thisLevelAlliesCount, 5);
    // Fatal on a wrong size, because the loop below indexes the list six times.
    ASSERT_EQ(t.gm->rewardPoints.size(), 6u);
    for (int i = 0; i < 6; ++i) {
      SceneObject& point = *t.gm->rewardPoints[i];
      EXPECT_EQ(point.name(), "RewardPoint " + std::to_string(i));
      EXPECT_EQ(point.transform().parent()->object().name(), "Begin");
      const Vec3 p = point.transform().position();
      EXPECT_NEAR(p.x, c.xs[i], 1e-4);
      EXPECT_NEAR(p.y, 0.5, 1e-4) << "height and depth come from the begin marker";
      EXPECT_NEAR(p.z, 3, 1e-4);
      // Templates in turn, copied lying with (90, 90, 0) and standing exactly on their point.
      ASSERT_EQ(point.transform().childCount(), 1);
      SceneObject& tile = point.transform().GetChild(0)->object();
      EXPECT_EQ(tile.name(), i % 2 == 0 ? "RewardTileA" : "RewardTileB");
      const Quat q = tile.transform().rotation(), want = Quat::Euler(90, 90, 0);
      // A quaternion and its negative describe the same rotation, so the absolute value of their
      // dot product is compared with 1 instead of the components.
      EXPECT_NEAR(std::fabs(q.x * want.x + q.y * want.y + q.z * want.z + q.w * want.w), 1, 1e-4);
      EXPECT_NEAR((tile.transform().position() - p).Magnitude(), 0, 1e-4);
      TextLabel& label = t.Label(i);
      EXPECT_EQ(label.text(), "x" + std::to_string(i + 1));
      EXPECT_TRUE(label.object().activeSelf());
      // The offset is the rewardTextOffset of the last wave in the scene text, added to the
      // point's world position.
      EXPECT_NEAR((label.transform().position() - (p + Vec3{0, 2, -1})).Magnitude(), 0, 1e-4);
    }
    // Twelve labels exist and points 0 to 5 use the first six, so L6 is the first one left over.
    EXPECT_FALSE(t.Label(6).object().activeSelf()) << "labels beyond the row stay hidden";
    // FindObject still finds the inactive label above, so a null here means that the object was
    // removed and not just hidden.
    EXPECT_EQ((*t.gw)->FindObject("Authored point"), nullptr) << "authored children are gone";
  }
}

TEST(RewardTrack, ALevelWithoutPrisonersHasOnePointOnTheBeginMarker) {
  // With 0 + 1 = 1 point there is no gap to spread over the 20 units between the markers, so the
  // point stays at the begin marker's X.
  Track t({0, 0, 0}, 10, 30);
  ASSERT_EQ(t.gm->rewardPoints.size(), 1u);
  EXPECT_EQ(t.gm->rewardPoints[0]->name(), "RewardPoint 0");
  EXPECT_NEAR(t.gm->rewardPoints[0]->transform().position().x, 10, 1e-4);
  EXPECT_EQ(t.Label(0).text(), "x1");
}

TEST(RewardTrack, EachPointStartsPlainWithItsCelebrationListedAndTilesRunLowToHigh) {
  Track t({1, 1, 2}, 0, 8);
  ASSERT_EQ(t.gm->rewardPointParticles.size(), 5u);
  ASSERT_EQ(t.gm->rewardPointOldQuad.size(), 5u);
  for (int i = 0; i < 5; ++i) {
    // The two lists run parallel to rewardPoints: entry i holds the effect and the plain tile of
    // point i, with the effect switched off and the tile showing.
    SceneObject* effect = t.gm->rewardPointParticles[i].get();
    SceneObject* plain = t.gm->rewardPointOldQuad[i].get();
    ASSERT_TRUE(effect && plain);
    EXPECT_EQ(effect->name(), "Glow");
    EXPECT_FALSE(effect->activeSelf());
    EXPECT_TRUE(plain->activeSelf());
    EXPECT_TRUE(plain->transform().IsChildOf(t.gm->rewardPoints[i]->transform()));
  }
  // The track's two colours, green and red, are blended along the row by position. Point 2 of 0 to
  // 4 lies at 2 / 4 = 0.5, which gives a red part of 0.5, and the ends take the pure colours.
  const Color low = t.gm->rewardPointOldQuad[0]->Get<MeshRenderer>()->color;
  const Color mid = t.gm->rewardPointOldQuad[2]->Get<MeshRenderer>()->color;
  const Color high = t.gm->rewardPointOldQuad[4]->Get<MeshRenderer>()->color;
  EXPECT_EQ(low, Color(0, 1, 0));
  EXPECT_NEAR(mid.r, 0.5, 1e-4);
  EXPECT_EQ(high, Color(1, 0, 0));
}

TEST(RewardTrack, TooFewLabelsOrNoTemplatesAreReportedAndTheRowStillStands) {
  {
    // Opened before Track is built, because the message is logged while its constructor loads the
    // scene and ticks the first frame.
    LogCapture log;
    Track t({2, 0, 3}, 0, 10, 4);
    EXPECT_TRUE(log.Contains("has 4 reward labels for 6 points"));
    ASSERT_EQ(t.gm->rewardPoints.size(), 6u);
    // Index 3 is the last of the four labels. Points 4 and 5 go without one, yet the row keeps its
    // full length up to X = 10.
    EXPECT_EQ(t.Label(3).text(), "x4");
    EXPECT_NEAR(t.gm->rewardPoints[5]->transform().position().x, 10, 1e-4);
  }
  {
    LogCapture log;
    // One prisoner gives two points, which stand on the markers at 0 and 10 although there is no
    // tile to put on them.
    Track t({1, 0, 0}, 0, 10, 12, "[]");
    EXPECT_TRUE(log.Contains("no reward point templates"));
    ASSERT_EQ(t.gm->rewardPoints.size(), 2u);
    EXPECT_TRUE(t.gm->rewardPointParticles.empty()) << "no setting on point 0: nothing to switch";
    EXPECT_NEAR(t.gm->rewardPoints[1]->transform().position().x, 10, 1e-4);
  }
}

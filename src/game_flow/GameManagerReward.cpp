// The reward track: the row of multiplier points at the end of the last wave.
#include <cmath>
#include <string>

#include "game_flow/GameManager.h"
#include "game_flow/RewardPointSetting.h"
#include "game_flow/RewardTrackColors.h"
#include "game_flow/WaveController.h"
#include "platform/core/Log.h"
#include "platform/core/Quat.h"
#include "platform/particles/ParticleEffect.h"
#include "platform/rendering/MeshRenderer.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"
#include "platform/widgets/TextLabel.h"

namespace rescue {

namespace {

void Paint(SceneObject& root, Color color) {
  for (MeshRenderer* r : root.GetAllInChildren<MeshRenderer>(true)) r->color = color;
}

// The celebration keeps its point's colour, lit up, so the row still reads low to high once the
// band stands on it.
void PaintCelebration(SceneObject& root, Color color) {
  // Each channel moves a fifth of the way to full: 0.5 becomes 0.6, and 1 stays 1. Alpha is kept.
  const Color lit{color.r + (1 - color.r) * 0.2f, color.g + (1 - color.g) * 0.2f, color.b + (1 - color.b) * 0.2f,
                  color.a};
  Paint(root, lit);
  for (ParticleEffect* p : root.GetAllInChildren<ParticleEffect>(true)) {
    p->color = lit;
    // The end colour is the unlit one with zero alpha, so particles fade out within their point's
    // hue.
    p->endColor = Color{color.r, color.g, color.b, 0};
  }
}

}  // namespace

// Builds one point more than the level has prisoners, in two passes: the first creates the points
// and copies the templates, the second places, labels and paints them. It has to run while the
// waves still list their prisoners, because the list sizes decide the length of the row.
void GameManager::InstantiateRewardPoint() {
  if (waves.empty() || !waves.back()) {
    Log::Error("GameManager: no last wave to lay the reward track out on");
    return;
  }
  WaveController& w = *waves.back();
  if (!w.rewardPointBegin || !w.rewardPointEnd) {
    Log::Error("GameManager: wave '" + w.object().name() + "' has no reward track markers");
    return;
  }
  Transform& begin = w.rewardPointBegin->transform();
  // Points left in the authored scene must not stay beside the generated row.
  for (int i = begin.childCount() - 1; i >= 0; --i) world().DestroyNow(begin.GetChild(i)->object());

  for (auto& wave : waves)
    if (wave) thisLevelAlliesCount += static_cast<int>(wave->thisWavePrisoners.size());
  // The loop above adds to the count without resetting it, so n is the number of prisoners only
  // when the count was zero before.
  const int n = thisLevelAlliesCount;
  const float b = begin.position().x;
  const float e = w.rewardPointEnd->transform().position().x;
  const float y = begin.position().y;
  const float z = begin.position().z;

  rewardPoints.clear();
  rewardPointParticles.clear();
  rewardPointOldQuad.clear();
  const int t = static_cast<int>(w.rewardPointPrefab.size());
  if (t == 0)
    Log::Error("GameManager: wave '" + w.object().name() + "' has no reward point templates; the points stay bare");
  const Quat lying = Quat::Euler(90, 90, 0);
  for (int i = 0; i <= n; ++i) {
    SceneObject& point = world().Create("RewardPoint " + std::to_string(i));
    rewardPoints.push_back(Ref<SceneObject>(&point));
    point.transform().SetParent(&begin, true);
    // Templates repeat in order: with three of them, points 0 to 4 use 0, 1, 2, 0, 1.
    if (t > 0) world().Copy(w.rewardPointPrefab[i % t], Vec3{0, 0, 0}, lying, &point.transform());
  }

  // Point 0 exists even without prisoners, so this index is valid. It answers for the whole row:
  // if it has no setting, the particle and quad lists stay empty.
  const bool hasSetting = rewardPoints[0]->GetInChildren<RewardPointSetting>(true) != nullptr;
  // With no prisoners there is one point and no gap to share out.
  const float spacing = n > 0 ? std::fabs(e - b) / static_cast<float>(n) : 0.0f;
  const int labels = static_cast<int>(w.rewardText.size());
  if (labels < n + 1)
    Log::Error("GameManager: wave '" + w.object().name() + "' has " + std::to_string(labels) +
               " reward labels for " + std::to_string(n + 1) + " points; the last points go unlabelled");
  const RewardTrackColors* colors = w.rewardPointBegin->Get<RewardTrackColors>();
  // With markers at 0 and 12 and four prisoners the spacing is 3, which puts the five points at 0,
  // 3, 6, 9 and 12.
  float x = b;
  for (int l = 0; l < static_cast<int>(rewardPoints.size()); ++l) {
    const Vec3 at{x, y, z};
    if (l < labels && w.rewardText[l]) {
      TextLabel& label = *w.rewardText[l];
      label.transform().SetPosition(at + w.rewardTextOffset);
      // Labels count from one, so four prisoners give x1 to x5.
      label.SetText("x" + std::to_string(l + 1));
      label.object().SetActive(true);
    }
    SceneObject& point = *rewardPoints[l];
    point.transform().SetPosition(at);
    RewardPointSetting* setting = hasSetting ? point.GetInChildren<RewardPointSetting>(true) : nullptr;
    // A point without its own setting still adds a null to both lists, which keeps their indices
    // in step with rewardPoints.
    if (hasSetting) {
      rewardPointParticles.push_back(setting ? setting->rewardParticle : Ref<SceneObject>());
      rewardPointOldQuad.push_back(setting ? setting->quadOld : Ref<SceneObject>());
    }
    if (colors) {
      const Color c = colors->At(n > 0 ? static_cast<float>(l) / static_cast<float>(n) : 0.0f);
      // Without a plain marker the whole point is painted. The celebration has to come after that,
      // or its lit colour could be painted over.
      Paint(setting && setting->quadOld ? *setting->quadOld : point, c);
      if (setting && setting->rewardParticle) PaintCelebration(*setting->rewardParticle, c);
    }
    x += spacing;
  }
}

}  // namespace rescue

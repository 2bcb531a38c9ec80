#include "app/Autoplay.h"

#include <cmath>

#include "characters/Enemy_Base.h"
#include "characters/HealthScript.h"
#include "characters/PlayerController.h"
#include "game_flow/GameManager.h"
#include "game_flow/TouchControl.h"
#include "level/LevelLoaderManager.h"
#include "game_flow/WaveController.h"
#include "platform/core/Log.h"
#include "platform/scene/Checksum.h"
#include "platform/scene/World.h"
#include "platform/fields/ComponentRegistry.h"
#include "platform/fields/Json.h"
#include "platform/loading/SceneManager.h"
#include "platform/widgets/UiLayout.h"
#include "platform/widgets/Button.h"
#include "platform/widgets/UiRect.h"
#include "tutorials/FirstSceneTutorial.h"
#include "ui/MenuPage.h"
#include "ui/WinPage.h"

namespace rescue {

namespace {

// What the guards being fought have left between them.
float GuardsHealth(const GameManager& gm) {
  float sum = 0;
  for (const auto& enemy : gm.enemyList)
    if (enemy && enemy->health) sum += enemy->health->currentHealth;
  return sum;
}

// The middle of the play area, where a thumb would rest.
Vec2 PlayAreaPoint(World& world) {
  if (TouchControl* touch = world.FindFirst<TouchControl>())
    if (UiRect* rect = touch->object().Get<UiRect>())
      if (auto area = UiLayout::ScreenRect(*rect)) return {area->x + area->width / 2, area->y + area->height / 2};
  return {414, 800};
}

}  // namespace

void Autoplay::Press(World& world, bool down) {
  if (pressed_ == down) return;
  pressed_ = down;
  world.input().QueuePointer({0, PlayAreaPoint(world), down});
}

void Autoplay::Report(World& world, const std::string& outcome) {
  GameManager* gm = GameManager::instance.get();
  Json line = {{"autoplay", played_ + 1},
               {"scene", world.scenes().activeSceneName()},
               {"outcome", outcome},
               {"t", world.clock().time()},
               {"time", world.clock().time() - levelStartGameTime_},
               {"checksum", ChecksumHex(world.Checksum())}};
  if (gm) {
    line["wave"] = gm->currentWaveIndex;
    line["band"] = gm->allies.size();
    // Allies on their reward points have left the band list; the hero's point counts them.
    if (gm->reachedMultiplier > 0) {
      line["band"] = gm->reachedMultiplier - 1;
      line["multiplier"] = gm->reachedMultiplier;
    }
    // The hero's health left as a share of his full health, to see how close the level was.
    if (gm->player && gm->player->healthScript && gm->player->healthScript->health > 0) {
      const HealthScript& h = *gm->player->healthScript;
      line["heroHealth"] = std::round(std::max(0.0, static_cast<double>(h.currentHealth)) / h.health * 1000) / 1000;
    }
    // Where a stalled hero stands and what he waits for, to find what held him.
    if (outcome == "stalled" && gm->player) {
      PlayerController& hero = *gm->player;
      Vec3 at = hero.transform().position();
      line["hero"] = {{"position", {at.x, at.y, at.z}}, {"canRun", hero.canRun}, {"canExit", hero.canExit},
                      {"alive", hero.isAlive}, {"enemies", gm->enemyList.size()},
                      {"prisonersWaiting", gm->currentWave ? gm->currentWave->thisWavePrisoners.size() : 0}};
    }
  }
  out_ << line.dump() << '\n';
  out_.flush();
  if (outcome != "won") status_ = 1;
  ++played_;
  --levelsLeft_;
}

bool Autoplay::NextLevel(World& world) {
  // Until the win page leads on, the next level is the next scene of the build list.
  int next = world.scenes().activeSceneIndex() + 1;
  if (next <= 0 || next >= static_cast<int>(world.scenes().buildList().size())) return false;
  if (noteAction_) noteAction_({{"load_scene", world.scenes().buildList()[static_cast<size_t>(next)]}});
  if (auto s = world.scenes().LoadNow(next); !s) {
    Log::Error("autoplay: " + s.error());
    status_ = 1;
    return false;
  }
  phase_ = Phase::Settle;
  phaseStart_ = -1;
  return true;
}

// The menu's play button, pressed as a finger would; a scene without a menu is started directly.
bool Autoplay::StartLevel(World& world) {
  GameManager* gm = GameManager::instance.get();
  MenuPage* menu = MenuPage::instance.get();
  if (menu && menu->startButton && menu->object().activeInHierarchy()) {
    if (auto s = UiLayout::ClickButton(world, menu->startButton->object().name()); s) return true;
    else Log::Warning("autoplay: " + s.error() + "; starting the level directly");
  }
  if (noteAction_) noteAction_({{"call", "GameManager.StartLevel"}});
  gm->StartLevel();
  return true;
}

bool Autoplay::LeaveWonLevel(World& world, double now) {
  WinPage* win = WinPage::instance.get();
  if (!win || !win->nextLevelBtn) {
    if (now - phaseStart_ < kCelebrateSeconds) return true;
    return levelsLeft_ > 0 && NextLevel(world);
  }
  if (levelsLeft_ <= 0) return now - phaseStart_ < kCelebrateSeconds;
  if (!win->finished() || !win->nextLevelBtn->object().activeInHierarchy()) {
    if (now - phaseStart_ < kWinPageSeconds) return true;
    Log::Error("autoplay: the win page offered no next level");
    status_ = 1;
    return false;
  }
  if (auto s = UiLayout::ClickButton(world, win->nextLevelBtn->object().name()); !s) {
    Log::Error("autoplay: " + s.error());
    status_ = 1;
    return false;
  }
  wonManager_ = GameManager::instance;
  phase_ = Phase::Settle;
  phaseStart_ = -1;
  return true;
}

bool Autoplay::BeforeFrame(World& world) {
  const double now = world.clock().unscaledTime();
  if (phase_ == Phase::Celebrate) return LeaveWonLevel(world, now);
  if (levelsLeft_ <= 0) return false;
  if (phaseStart_ < 0) phaseStart_ = now;
  GameManager* gm = GameManager::instance.get();
  PlayerController* hero = gm ? gm->player.get() : nullptr;

  if (phase_ == Phase::Settle) {
    // The won level is still up until its next level arrives; the loading scene brings it.
    const bool loading = (gm && wonManager_.get() == gm) || (!gm && world.FindFirst<LevelLoaderManager>());
    if (loading) {
      // A loading scene that says it cannot load its level has nothing more to come.
      if (LevelLoaderManager* loader = LevelLoaderManager::instance.get(); loader && !loader->loadFailure().empty()) {
        Log::Error("autoplay: " + loader->loadFailure());
        Report(world, "the next level did not load");
        return false;
      }
      if (loadingSince_ < 0) loadingSince_ = now;
      phaseStart_ = now;  // the settling starts once the level is there
      if (now - loadingSince_ < kLoadingSeconds) return true;
      Report(world, "the next level did not load");
      return false;
    }
    loadingSince_ = -1;
    if (now - phaseStart_ < kSettleSeconds) return true;
    if (!gm || !hero) {
      Report(world, "no level in this scene");
      return false;
    }
    wonManager_.reset();
    if (!StartLevel(world)) return false;
    phase_ = Phase::Play;
    lastProgressAt_ = hero->transform().position();
    lastProgressTime_ = now;
    lastGuardsHealth_ = GuardsHealth(*gm);
    levelStart_ = now;
    levelStartGameTime_ = world.clock().time();
    return true;
  }

  std::string outcome;
  if (!gm || !hero) outcome = "the level went away";
  // Won once the hero stands on his reward point and the end of the level has begun.
  else if (gm->reachedMultiplier > 0) outcome = "won";
  else if (!hero->isAlive) outcome = "lost";
  if (outcome.empty() && hero) {
    Vec3 at = hero->transform().position();
    // A long fight where the hero stands and hits is progress too, as long as the guards lose health.
    const float guardsHealth = GuardsHealth(*gm);
    const bool hurtGuards = guardsHealth < lastGuardsHealth_;
    lastGuardsHealth_ = guardsHealth;
    if ((at - lastProgressAt_).Magnitude() > 0.5f || hurtGuards) {
      lastProgressAt_ = at;
      lastProgressTime_ = now;
    } else if (now - lastProgressTime_ > kStallSeconds) {
      outcome = "stalled";
    }
    // A band that keeps moving without ever finishing (a chase round and round) ends the run too.
    if (outcome.empty() && now - levelStart_ > kLevelSeconds) outcome = "stalled";
  }
  if (!outcome.empty()) {
    Press(world, false);
    Report(world, outcome);
    if (outcome != "won") return false;
    phase_ = Phase::Celebrate;
    phaseStart_ = now;
    return true;
  }
  // A lesson on the screen waits for a fresh touch, as a player would give it.
  if (FirstSceneTutorial* lesson = FirstSceneTutorial::instance.get(); lesson && lesson->tutIsPlaying) {
    Press(world, !pressed_);
    return true;
  }
  // Hold while the hero walks; tap while he stands (a fight, a boss, the end of a wave).
  if (hero->canRun) {
    Press(world, true);
  } else if (style_ == Style::Idle) {
    Press(world, false);
  } else if (now - lastTap_ >= kTapInterval) {
    lastTap_ = now;
    Press(world, !pressed_);
  }
  return true;
}

}  // namespace rescue

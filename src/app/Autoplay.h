#pragma once
#include <functional>
#include <ostream>
#include <string>

#include "platform/core/Vec3.h"
#include "platform/scene/Ref.h"
#include "platform/fields/Json.h"

namespace rescue {

class World;
class GameManager;

// Plays levels by itself with the input a player gives: it presses the menu's play button (or starts
// the level itself where a scene has no menu), holds the play area while the hero walks and taps it
// while he stands and fights, and after a win presses the win page's next level, which goes through
// the loading scene. One JSON line per level says how it went (won, lost, stalled when the hero has
// neither moved nor hurt a guard for a while, or no level in the scene).
class Autoplay {
 public:
  // Tapper holds while the hero walks and taps through every fight; Idle holds the walks too but
  // never touches the screen while the band fights, so fights run at the hero's own pace.
  enum class Style { Tapper, Idle };
  Autoplay(int levels, std::ostream& out, Style style = Style::Tapper) : levelsLeft_(levels), out_(out), style_(style) {}
  // Called before every frame; false once the run is over.
  bool BeforeFrame(World& world);
  // 0 when every level played was won, 1 otherwise.
  int status() const { return status_; }
  // Told of what it does in a player's place beyond input ({"call": ...}, {"load_scene": ...}),
  // so a recording of the run can do it again.
  void SetActionObserver(std::function<void(Json)> observer) { noteAction_ = std::move(observer); }

  static constexpr double kSettleSeconds = 0.5;
  static constexpr double kStallSeconds = 20;
  static constexpr double kLevelSeconds = 600;  // no level takes a player this long
  // After a win the end of the level plays out (the band cheering, the reward camera) before the
  // next level or the end of the run.
  static constexpr double kCelebrateSeconds = 2.5;
  static constexpr double kTapInterval = 0.25;
  // How long the loading scene and the win page's pouring may take before the run gives up.
  static constexpr double kLoadingSeconds = 20;
  static constexpr double kWinPageSeconds = 60;

 private:
  enum class Phase { Settle, Play, Celebrate };
  void Report(World& world, const std::string& outcome);
  void Press(World& world, bool down);
  bool NextLevel(World& world);
  bool StartLevel(World& world);
  // After a win: the win page's next-level button when the scene has one, else the build list.
  bool LeaveWonLevel(World& world, double now);

  std::function<void(Json)> noteAction_;
  int levelsLeft_;
  std::ostream& out_;
  Style style_;
  int status_ = 0;
  int played_ = 0;
  Phase phase_ = Phase::Settle;
  double phaseStart_ = -1;
  bool pressed_ = false;
  double lastTap_ = 0;
  Vec3 lastProgressAt_;
  double lastProgressTime_ = 0;
  float lastGuardsHealth_ = 0;
  double levelStart_ = 0;
  double levelStartGameTime_ = 0;  // game seconds, for the level's own time in its line
  double loadingSince_ = -1;
  Ref<GameManager> wonManager_;  // the game manager of the level just won, until it is gone
};

}  // namespace rescue

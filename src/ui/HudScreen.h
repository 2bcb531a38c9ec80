#pragma once
#include "game_flow/PlayScreen.h"

namespace rescue {

// The pages' side of what the play shows: the HUD, its counters, the attack texts, the fight's
// feedback and the end pages of the scene's page manager. Holds nothing; each call finds the live
// pages of the moment, so one of it serves every world.
class HudScreen : public PlayScreen {
 public:
  void BandChanged() override;
  void PrisonerJoined() override;
  void CoinsChanged() override;
  void SuperPowerGaugeChanged() override;
  void ShowSuperPowerArea(bool shown) override;
  void FillSuperPowerImage() override;
  void ShowTapFastHint(bool shown) override;
  UiRect* TakeAttackText() override;
  void Struck(HealthScript& struck, float damage) override;
  void OpenEndPage(bool lost) override;
  bool PlayAreaOpen() const override;
};

}  // namespace rescue

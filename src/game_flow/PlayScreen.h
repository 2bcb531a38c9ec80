#pragma once

namespace rescue {

class HealthScript;
class UiRect;

// What the play shows on the screen, said from the play's side. The level's manager, the characters
// and the level's pieces call it; the ui implements it (ui/HudScreen) and the app installs that, so
// the play model never includes a page. Until one is installed every call does nothing and the play
// area reads as open, as in a scene without pages.
class PlayScreen {
 public:
  virtual ~PlayScreen() = default;

  static PlayScreen& Get();
  // `screen` outlives every world that plays; null puts back the silent one.
  static void Install(PlayScreen* screen);

  // The band grew, shrank or a prisoner reached it: every counter of the HUD refreshes.
  virtual void BandChanged() {}
  // A wave's prisoner joined the band: the band counter alone refreshes.
  virtual void PrisonerJoined() {}
  // A potion was picked up: the coin counter refreshes.
  virtual void CoinsChanged() {}
  // The super-power gauge filled or emptied: its button follows.
  virtual void SuperPowerGaugeChanged() {}
  virtual void ShowSuperPowerArea(bool /*shown*/) {}
  // The lesson on the super power shows it ready: the gauge's image full.
  virtual void FillSuperPowerImage() {}
  virtual void ShowTapFastHint(bool /*shown*/) {}
  // A free floating attack text to show for a tap, or null when there is none.
  virtual UiRect* TakeAttackText() { return nullptr; }
  // A character has just lost `damage`: the blow's flash and number.
  virtual void Struck(HealthScript& /*struck*/, float /*damage*/) {}
  // The level is over: the lose or the win page opens.
  virtual void OpenEndPage(bool /*lost*/) {}
  // No page covers the play area but the HUD, so keys reach it as a finger would.
  virtual bool PlayAreaOpen() const { return true; }
};

}  // namespace rescue

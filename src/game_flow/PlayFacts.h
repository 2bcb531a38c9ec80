#pragma once
#include <optional>
#include <string_view>
#include <vector>

#include "platform/scene/Ref.h"

namespace rescue {

class AlliesController;
class PlayerController;
class WaveController;

// A few facts of the level in play, for code that needs one or two of them and not the whole
// manager (GameManager.h). Each reads the live manager; with none the answers say so.
namespace play {

// The level's hero, or null with no manager or no hero.
PlayerController* Hero();
// A hero is there and alive.
bool HeroAlive();
// The allies following the hero, in band order; null with no manager.
std::vector<Ref<AlliesController>>* Band();
// How many follow him; empty with no manager.
std::optional<int> BandSize();
// The wave being played and the level's last one; null with no manager or no such wave.
WaveController* CurrentWave();
WaveController* LastWave();
// Potions picked up in this level; empty with no manager.
std::optional<int> PotionsPicked();
// One more potion picked up; nothing with no manager.
void CountPotionPicked();
// Kills toward the super power (three fill the gauge); 0 with no manager.
int SuperPowerProgress();
// The super power was used: the gauge starts again from nothing.
void EmptySuperPowerGauge();
// The manager's debug log (written only while its `debugger` switch is on).
void DebugLog(std::string_view header, std::string_view details, bool isError);

}  // namespace play
}  // namespace rescue

#pragma once
#include <optional>
#include <string_view>

namespace rescue {

class PlayerController;

// A few facts of the level in play, for code that needs one or two of them and not the whole
// manager (GameManager.h). Each reads the live manager; with none the answers say so.
namespace play {

// The level's hero, or null with no manager or no hero.
PlayerController* Hero();
// A hero is there and alive.
bool HeroAlive();
// Allies following the hero; empty with no manager.
std::optional<int> BandSize();
// Potions picked up in this level; empty with no manager.
std::optional<int> PotionsPicked();
// One more potion picked up; nothing with no manager.
void CountPotionPicked();
// The manager's debug log (written only while its `debugger` switch is on).
void DebugLog(std::string_view header, std::string_view details, bool isError);

}  // namespace play
}  // namespace rescue

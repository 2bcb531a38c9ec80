/*
 * Fills the given registry with the game's component types, pairing each C++ class with the name
 * string under which it is known. The function keeps no state of its own and only writes to the
 * registry. A new entry needs its class's header included above as well as its line below.
 */
#include "game_flow/GameComponents.h"

#include "audio/SFXManager.h"
#include "characters/AlliesController.h"
#include "characters/CharacterAnimation.h"
#include "characters/Enemy_Boss.h"
#include "characters/EnemyController.h"
#include "characters/HealthScript.h"
#include "characters/PlayerController.h"
#include "game_flow/GameManager.h"
#include "game_flow/TouchControl.h"
#include "level/Corridor.h"
#include "level/Obstacles.h"
#include "level/Potion.h"
#include "level/WaveController.h"
#include "platform/scenes/ComponentRegistry.h"
#include "progression/SaveOrLoadManager.h"
#include "services/QV_AppConfigInit.h"
#include "ui/AttackPlusText.h"
#include "ui/ObjectPool.h"
#include "util/DestroyAfterTime.h"
#include "util/Timing.h"

namespace rescue {

// One line per type, grouped by folder and sorted within it.
void RegisterGameComponents(ComponentRegistry& registry) {
  // The string is written apart from the type, so the compiler does not check that they agree.
  // Renaming a class must leave its string alone, or scene files that use the old name no longer
  // match.
  registry.Register<SFXManager>("SFXManager");
  registry.Register<AlliesController>("AlliesController");
  registry.Register<CharacterAnimation>("CharacterAnimation");
  registry.Register<EnemyController>("EnemyController");
  // Sorted by character code, where a capital C comes before an underscore, hence EnemyController
  // first.
  registry.Register<Enemy_Boss>("Enemy_Boss");
  registry.Register<HealthScript>("HealthScript");
  registry.Register<PlayerController>("PlayerController");
  registry.Register<GameManager>("GameManager");
  registry.Register<TouchControl>("TouchControl");
  registry.Register<Corridor>("Corridor");
  registry.Register<Obstacles>("Obstacles");
  registry.Register<Potion>("Potion");
  registry.Register<WaveController>("WaveController");
  registry.Register<SaveOrLoadManager>("SaveOrLoadManager");
  registry.Register<QV_AppConfigInit>("QV_AppConfigInit");
  registry.Register<AttackPlusText>("AttackPlusText");
  registry.Register<ObjectPool>("ObjectPool");
  registry.Register<DestroyAfterTime>("DestroyAfterTime");
  registry.Register<Timing>("Timing");
}

}  // namespace rescue

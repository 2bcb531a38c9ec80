/*
 * Connects the play code and the sounds to what they ask of the rest of the game, then fills the
 * registry with the game's component types, each under a fixed name. No line depends on a
 * condition, so every registry passed in gets the same set. It has to be filled before a scene
 * that uses these names can be built from it.
 */
#include "app/GameComponents.h"

#include "audio/SFXManager.h"
#include "characters/AlliesController.h"
#include "characters/CharacterAnimation.h"
#include "characters/DungeonFraming.h"
#include "characters/Enemy_Boss.h"
#include "characters/EnemyController.h"
#include "characters/HealthScript.h"
#include "characters/PlayerController.h"
#include "characters/SideLook.h"
#include "characters/camFollow.h"
#include "game_flow/GameManager.h"
#include "game_flow/LevelUpSystem.h"
#include "game_flow/PlayFacts.h"
#include "game_flow/PlayScreen.h"
#include "game_flow/RewardPointSetting.h"
#include "game_flow/RewardTrackColors.h"
#include "game_flow/TouchControl.h"
#include "game_flow/WaveController.h"
#include "level/Corridor.h"
#include "level/GameData.h"
#include "level/LevelLoaderManager.h"
#include "level/Obstacles.h"
#include "level/Potion.h"
#include "platform/fields/ComponentRegistry.h"
#include "progression/SaveOrLoadManager.h"
#include "services/QV_AppConfigInit.h"
#include "tutorials/FirstSceneTutorial.h"
#include "tutorials/Sequence.h"
#include "tutorials/TutorialHand.h"
#include "tutorials/Tutorials.h"
#include "ui/AlliesCount_Item.h"
#include "ui/AnimatorPop.h"
#include "ui/AttackPlusText.h"
#include "ui/BossHealthBar.h"
#include "ui/CoinBar_Item.h"
#include "ui/FightFeedback.h"
#include "ui/DeviceHint.h"
#include "ui/HUDPage.h"
#include "ui/HudScreen.h"
#include "ui/LosePage.h"
#include "ui/MenuInput.h"
#include "ui/MenuPage.h"
#include "ui/ObjectPool.h"
#include "ui/PausePage.h"
#include "ui/SettingPage.h"
#include "ui/TextScale.h"
#include "ui/Setting_Item.h"
#include "ui/Switch_Item.h"
#include "ui/UI_Manager.h"
#include "ui/WinPage.h"
#include "ui/WinPageProgressBar.h"
#include "util/DestroyAfterTime.h"
#include "util/Timing.h"

namespace rescue {

// One line per type, grouped by folder and sorted within it.
void RegisterGameComponents(ComponentRegistry& registry) {
  // The play model speaks to the screen through PlayScreen; the pages answer. It holds nothing, so
  // one serves every world of the process.
  static HudScreen screen;
  // The static object outlives this call; the address of a plain local would dangle once the
  // function returned. Calling the function again for another registry installs the same address.
  // HudScreen is handed over directly and has no registration line below.
  PlayScreen::Install(&screen);
  // Passes the function itself, not its answer, so whether the hero lives can be asked afresh at
  // the moment it matters.
  SFXManager::AskHeroAlive(&play::HeroAlive);
  // The template argument picks the C++ type and the string is the key for it. Nothing compares
  // the two, so a copied line with only one half changed still compiles. When a class is renamed
  // the string must stay, or scenes that carry the old name no longer find their type.
  registry.Register<SFXManager>("SFXManager");
  registry.Register<AlliesController>("AlliesController");
  registry.Register<CharacterAnimation>("CharacterAnimation");
  registry.Register<DungeonFraming>("DungeonFraming");
  registry.Register<EnemyController>("EnemyController");
  registry.Register<Enemy_Boss>("Enemy_Boss");
  registry.Register<HealthScript>("HealthScript");
  registry.Register<PlayerController>("PlayerController");
  registry.Register<SideLook>("SideLook");
  registry.Register<camFollow>("camFollow");
  registry.Register<GameManager>("GameManager");
  registry.Register<LevelUpSystem>("LevelUpSystem");
  registry.Register<RewardPointSetting>("RewardPointSetting");
  registry.Register<RewardTrackColors>("RewardTrackColors");
  registry.Register<TouchControl>("TouchControl");
  registry.Register<WaveController>("WaveController");
  registry.Register<Corridor>("Corridor");
  registry.Register<GameData>("GameData");
  registry.Register<LevelLoaderManager>("LevelLoaderManager");
  registry.Register<Obstacles>("Obstacles");
  registry.Register<Potion>("Potion");
  registry.Register<SaveOrLoadManager>("SaveOrLoadManager");
  registry.Register<QV_AppConfigInit>("QV_AppConfigInit");
  registry.Register<FirstSceneTutorial>("FirstSceneTutorial");
  // No include above bears this type's name, and the same goes for TutorialRun below. Both are
  // registered under the type's own name, not a header's.
  registry.Register<SequenceStep>("SequenceStep");
  registry.Register<TutorialHand>("TutorialHand");
  registry.Register<TutorialRun>("TutorialRun");
  registry.Register<AlliesCount_Item>("AlliesCount_Item");
  registry.Register<AnimatorPop>("AnimatorPop");
  registry.Register<AttackPlusText>("AttackPlusText");
  registry.Register<BossHealthBar>("BossHealthBar");
  registry.Register<CoinBar_Item>("CoinBar_Item");
  registry.Register<FightFeedback>("FightFeedback");
  registry.Register<DeviceHint>("DeviceHint");
  registry.Register<HUDPage>("HUDPage");
  registry.Register<LosePage>("LosePage");
  registry.Register<MenuInput>("MenuInput");
  registry.Register<MenuPage>("MenuPage");
  registry.Register<ObjectPool>("ObjectPool");
  registry.Register<PausePage>("PausePage");
  // The one type here written with a namespace. Its key leaves the namespace out, so scenes say
  // plain "UI_Manager", and a key can't be worked out from the qualified type name.
  registry.Register<QV::UI::UI_Manager>("UI_Manager");
  registry.Register<SettingPage>("SettingPage");
  registry.Register<Setting_Item>("Setting_Item");
  registry.Register<TextScale>("TextScale");
  registry.Register<Switch_Item>("Switch_Item");
  registry.Register<WinPage>("WinPage");
  registry.Register<WinPageProgressBar>("WinPageProgressBar");
  registry.Register<DestroyAfterTime>("DestroyAfterTime");
  registry.Register<Timing>("Timing");
}

}  // namespace rescue

#pragma once
#include <optional>
#include <string>
#include <string_view>

#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/fields/Fields.h"

namespace rescue {

class KeyValueStore;

// The game's persistent state, one save key per value ("Data.txt?tag=COIN" ...). Lives across
// scene loads; a later duplicate removes its own component.
class SaveOrLoadManager : public Component {
 public:
  static Ref<SaveOrLoadManager> instance;

  static constexpr const char* File = "Data.txt";
  static constexpr const char* TagSign = "?tag=";
  static constexpr const char* coinTag = "COIN";
  static constexpr const char* tutorialIndexTag = "TUTORIAL_INDEX";
  static constexpr const char* playerXpTag = "PLAYER_XP";
  static constexpr const char* playerLevelTag = "PLAYER_LEVEL";
  static constexpr const char* currentLevelXPTag = "CURRENT_LEVEL_XP";
  static constexpr const char* currentLevelTag = "CURRENT_LEVEL";

  void OnCreate() override;

  // A missing key reads -1 (ints), no string, or false.
  int GetInt(std::string_view tag) const;
  void SetInt(int value, std::string_view tag);
  std::optional<std::string> GetString(std::string_view tag) const;
  void SetString(std::string_view value, std::string_view tag);
  bool GetBool(std::string_view tag) const;
  void SetBool(bool value, std::string_view tag);

  // A missing experience value is repaired to 0 on read; the others read -1 when missing.
  int PlayerXp() const;
  void SetPlayerXp(int value) { SetInt(value, playerXpTag); }
  int PlayerLevel() const { return GetInt(playerLevelTag); }
  void SetPlayerLevel(int value) { SetInt(value, playerLevelTag); }
  int CurrentLevelXP() const { return GetInt(currentLevelXPTag); }
  void SetCurrentLevelXP(int value) { SetInt(value, currentLevelXPTag); }
  int Coins() const { return GetInt(coinTag); }
  void SetCoins(int value) { SetInt(value, coinTag); }
  int TutorialIndex() const { return GetInt(tutorialIndexTag); }
  void SetTutorialIndex(int value) { SetInt(value, tutorialIndexTag); }
  int CurrentLevel() const { return GetInt(currentLevelTag); }
  void SetCurrentLevel(int value) { SetInt(value, currentLevelTag); }

  static std::string Key(std::string_view tag);

  static void Describe(Fields<SaveOrLoadManager>& f);

 private:
  KeyValueStore& store() const;
};

}  // namespace rescue

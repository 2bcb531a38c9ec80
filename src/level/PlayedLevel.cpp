#include "level/PlayedLevel.h"

#include <cctype>
#include <string>

#include "platform/loading/SceneManager.h"
#include "platform/scene/World.h"
#include "progression/SaveOrLoadManager.h"

namespace rescue {

int PlayedLevelNumber(World& world) {
  if (SaveOrLoadManager* save = SaveOrLoadManager::instance.get())
    if (int saved = save->CurrentLevel(); saved >= 1) return saved;
  const std::string& name = world.scenes().activeSceneName();
  size_t digits = name.size();
  while (digits > 0 && std::isdigit(static_cast<unsigned char>(name[digits - 1]))) --digits;
  // A blank before the number, as level scenes are named; nine digits at most always fit an int.
  if (digits == name.size() || digits == 0 || name[digits - 1] != ' ' || name.size() - digits > 9) return 1;
  int number = std::stoi(name.substr(digits));
  return number >= 1 ? number : 1;
}

}  // namespace rescue

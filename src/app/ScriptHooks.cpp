/*
 * Builds the functions through which a script presses buttons and reaches the saves. Clicking is
 * there for every world; the two save functions stay empty when the world has no SaveService, and
 * the script run tests for that before it uses them. They keep a plain pointer to the service, so
 * it must outlive the hooks.
 */
#include "app/ScriptHooks.h"

#include <limits>

#include "platform/save/SaveService.h"
#include "platform/scene/World.h"
#include "platform/widgets/UiLayout.h"

namespace rescue {

ScriptHooks GameScriptHooks(World& world) {
  ScriptHooks hooks;
  hooks.click = UiLayout::ClickButton;
  SaveService* saves = world.Service<SaveService>();
  if (!saves) return hooks;
  hooks.setSave = [saves](const std::string& key, const Json& value) -> Status {
    KeyValueStore& store = saves->store();
    if (value.is_boolean()) return store.Save(key, value.get<bool>());
    if (value.is_string()) return store.Save(key, value.get<std::string>());
    // An unsigned value past the int64 range would wrap to a small number when read as int64.
    const bool fits = value.is_number_unsigned()
                          ? value.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<int>::max())
                          : value.is_number_integer() && value.get<int64_t>() == static_cast<int>(value.get<int64_t>());
    // 2147483647 fits and 2147483648 does not; -5 survives the trip through int and passes. A
    // fraction such as 1.5 is no integer and is refused here as well.
    if (!fits)
      return Error{"set_save '" + key + "': values are 32-bit whole numbers, strings or true/false"};
    return store.Save(key, value.get<int>());
  };
  hooks.readSave = [saves](const std::string& key) -> Json {
    KeyValueStore& store = saves->store();
    auto type = store.TypeOf(key);
    // A key that was never saved reads as JSON null, so a probe of it prints null and is not an
    // error.
    if (!type) return nullptr;
    switch (*type) {
      case KeyValueStore::ValueType::Int: return store.LoadInt(key);
      case KeyValueStore::ValueType::String: return store.LoadString(key);
      case KeyValueStore::ValueType::Bool: return store.LoadBool(key);
    }
    return nullptr;
  };
  return hooks;
}

}  // namespace rescue

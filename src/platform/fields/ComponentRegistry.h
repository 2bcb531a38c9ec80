#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <typeindex>
#include <vector>

#include "platform/fields/Fields.h"

namespace rescue {

class Component;

struct ComponentType {
  std::string name;
  std::type_index type;
  std::function<std::unique_ptr<Component>()> make;
  std::function<bool(const Component&)> is;  // an instance of this type or a subclass
  FieldsBase fields;
};

// Component types by name, for scene files and probes. Filled by explicit registration calls.
class ComponentRegistry {
 public:
  template <class T>
  void Register(std::string name) {
    Fields<T> f;
    if constexpr (Described<T>) T::Describe(f);
    AddType(ComponentType{std::move(name), std::type_index(typeid(T)),
                          [] {
                            auto c = std::make_unique<T>();
                            c->SetHooks(Component::HooksOf<T>());
                            return std::unique_ptr<Component>(std::move(c));
                          },
                          [](const Component& c) { return dynamic_cast<const T*>(&c) != nullptr; },
                          std::move(f)});
  }

  const ComponentType* Find(std::string_view name) const;
  const ComponentType* Find(const std::type_info& type) const;
  // The registered name of the exact type, empty when not registered.
  std::string_view NameOf(const std::type_info& type) const;
  const std::vector<std::unique_ptr<ComponentType>>& types() const { return types_; }

 private:
  void AddType(ComponentType type);
  std::vector<std::unique_ptr<ComponentType>> types_;
  std::map<std::string, ComponentType*, std::less<>> byName_;
  std::map<std::type_index, ComponentType*> byType_;
};

// Every engine component type; the game adds its own with RegisterGameComponents.
void RegisterEngineComponents(ComponentRegistry& registry);

}  // namespace rescue

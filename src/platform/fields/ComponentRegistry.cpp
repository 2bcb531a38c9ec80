/*
 * Stores component types and finds them by name or by exact C++ type. The vector owns each one on
 * the heap, so the pointers in both maps stay good while it grows.
 */
#include "platform/fields/ComponentRegistry.h"

#include <stdexcept>

namespace rescue {

void ComponentRegistry::AddType(ComponentType type) {
  // Checked before anything is stored, so a refused duplicate leaves the registry unchanged.
  if (byName_.count(type.name)) throw std::logic_error("component type registered twice: " + type.name);
  auto owned = std::make_unique<ComponentType>(std::move(type));
  byName_[owned->name] = owned.get();
  // emplace keeps an existing entry: a C++ type registered under two names is found by both, but
  // NameOf gives the first.
  byType_.emplace(owned->type, owned.get());
  types_.push_back(std::move(owned));
}

const ComponentType* ComponentRegistry::Find(std::string_view name) const {
  auto it = byName_.find(name);
  return it == byName_.end() ? nullptr : it->second;
}

const ComponentType* ComponentRegistry::Find(const std::type_info& type) const {
  auto it = byType_.find(std::type_index(type));
  return it == byType_.end() ? nullptr : it->second;
}

std::string_view ComponentRegistry::NameOf(const std::type_info& type) const {
  const ComponentType* t = Find(type);
  return t ? std::string_view(t->name) : std::string_view{};
}

}  // namespace rescue

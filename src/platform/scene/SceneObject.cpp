/*
 * Updates an object's own state on activity changes and component adds, then hands over to the
 * World, which runs the hooks.
 */
#include "platform/scene/SceneObject.h"

#include "platform/scene/World.h"

namespace rescue {

SceneObject::SceneObject(World& world, std::string name) : world_(&world), name_(std::move(name)), transform_(*this) {}

SceneObject::~SceneObject() = default;

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active || destroyed_) return;
  activeSelf_ = active;
  world_->OnActiveChanged(*this);
}

Component& SceneObject::AddOwned(std::unique_ptr<Component> component, std::string_view typeName) {
  Component& ref = *component;
  Attach(std::move(component), typeName);
  return ref;
}

void SceneObject::Attach(std::unique_ptr<Component> component, std::string_view typeName) {
  Component& c = *component;
  // Owner and type name must be set before RegisterComponent, which reads the owner's activity and
  // looks up a missing name in the registry.
  c.object_ = this;
  if (!typeName.empty()) c.typeName_ = typeName;
  components_.push_back(std::move(component));
  world_->RegisterComponent(c);
}

void SceneObject::Remove(Component& component) {
  if (component.destroyed_ || component.object_ != this) return;
  // The component's memory lasts until the World's next CollectGarbage.
  world_->UnregisterComponent(component);
}

}  // namespace rescue

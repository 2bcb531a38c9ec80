/*
 * Keeps track of where a load currently is and gathers the references it must bind later. Member,
 * Index, InComponent, InObject and InFile change the location and hand back a Scope whose
 * destructor undoes the change, so scopes must end in the reverse order of their opening. The same
 * location supplies the text of error messages and the id prefix that RefId puts before
 * references.
 */
#include "platform/loading/LoadContext.h"

#include "platform/loading/TemplateCache.h"

namespace rescue {

std::string LoadContext::Where() const {
  std::string w = location_.file;
  // With every part set this reads like "a.json: object 'Hero/Sword', field
  // 'Blade.edges[2].width'". Parts that are empty are left out.
  if (!location_.objectPath.empty()) w += ": object '" + location_.objectPath + "'";
  if (!location_.component.empty() || !location_.field.empty()) {
    std::string f = location_.component;
    if (!location_.field.empty()) f += (f.empty() ? "" : ".") + location_.field;
    w += ", field '" + f + "'";
  }
  return w;
}

LoadContext::Scope::~Scope() {
  // A moved-from Scope has no context, so only the last owner restores the location.
  if (!ctx_) return;
  Location& l = ctx_->location_;
  // Cutting back to the old length is enough, because inner scopes have already undone their own
  // additions.
  if (fieldSize_ != kKept) l.field.resize(fieldSize_);
  if (objectSize_ != kKept) l.objectPath.resize(objectSize_);
  if (replacedPart_) {
    l.component = std::move(component_);
    l.field = std::move(field_);
  }
  if (replacedFile_) {
    l.file = std::move(file_);
    l.prefix = std::move(prefix_);
  }
}

LoadContext::Scope LoadContext::Member(const std::string& name) {
  Scope s(*this);
  s.fieldSize_ = location_.field.size();
  if (!location_.field.empty()) location_.field += ".";
  location_.field += name;
  return s;
}

LoadContext::Scope LoadContext::Index(size_t index) {
  Scope s(*this);
  s.fieldSize_ = location_.field.size();
  location_.field += "[" + std::to_string(index) + "]";
  return s;
}

LoadContext::Scope LoadContext::InComponent(const std::string& type) {
  Scope s(*this);
  s.replacedPart_ = true;
  // The field path starts afresh inside a component; the outer one is put back with the scope.
  s.component_ = std::exchange(location_.component, type);
  s.field_ = std::exchange(location_.field, {});
  return s;
}

LoadContext::Scope LoadContext::InObject(const std::string& name) {
  Scope s(*this);
  s.objectSize_ = location_.objectPath.size();
  if (!location_.objectPath.empty()) location_.objectPath += "/";
  location_.objectPath += name;
  s.replacedPart_ = true;
  s.component_ = std::exchange(location_.component, {});
  s.field_ = std::exchange(location_.field, {});
  return s;
}

LoadContext::Scope LoadContext::InFile(const std::string& file, const std::string& idPrefix) {
  Scope s(*this);
  s.replacedFile_ = true;
  s.file_ = std::exchange(location_.file, file);
  s.prefix_ = std::exchange(location_.prefix, idPrefix);
  return s;
}

Result<std::string> LoadContext::RefId(const Json& value) const {
  if (!value.is_object() || !value.contains("ref") || !value["ref"].is_string())
    return Fail("expected { \"ref\": \"id\" }");
  // Values from a template instance's "set" were scoped where they were written.
  if (auto it = value.find("$scope"); it != value.end() && it->is_string())
    return it->get<std::string>() + value["ref"].get<std::string>();
  // With the prefix "hero1/", a reference to "sword" becomes "hero1/sword", so two instances of
  // one template keep their ids apart.
  return location_.prefix + value["ref"].get<std::string>();
}

void LoadContext::AddObjectRef(std::string id, std::function<void(SceneObject&)> bind) {
  // Where() is taken now, since by the time the reference is bound the location has moved on.
  fixups_.push_back({std::move(id), Where(), std::move(bind), {}});
}

void LoadContext::AddComponentRef(std::string id, std::function<bool(Component&)> bind) {
  fixups_.push_back({std::move(id), Where(), {}, std::move(bind)});
}

Result<std::shared_ptr<const Template>> LoadContext::LoadTemplate(const std::string& path) {
  auto t = templates_.Get(path);
  if (!t.ok()) return Fail(t.error());
  return t;
}

}  // namespace rescue

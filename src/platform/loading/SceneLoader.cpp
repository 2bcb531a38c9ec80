/*
 * Turns scene and template JSON into prepared object trees, then builds these in the world as one
 * batch. A scene goes through Begin, repeated Step calls, Resolve and finally Instantiate;
 * InstantiateTemplate takes a single template through the same work in one go for World::Copy.
 * PrepareObject sends template instances to PrepareInstance and other objects to PrepareOwnObject,
 * and nested children come back through them. All of them share one map of ids and one
 * LoadContext, which collects references until every target is known. Preparation creates
 * components but no scene objects, so a bad file is refused before the world gains any.
 */
#include "platform/loading/SceneLoader.h"

#include <algorithm>

#include "platform/scene/Layers.h"
#include "platform/scene/World.h"
#include "platform/fields/ComponentRegistry.h"
#include "platform/loading/SceneManager.h"
#include "platform/loading/TemplateCache.h"
#include "platform/core/Log.h"

namespace rescue {
namespace {

// The keys of a template instance that replace the template's own.
constexpr const char* kPlacementKeys[] = {"name", "tag", "layer", "active", "position", "rotation", "scale"};

// Fields a template instance's "set" writes over the template's component descriptions, by
// description: the template itself is read as it is cached, never copied.
using SetFields = std::map<const Json*, std::map<std::string, Json>>;

// Declared ahead because PrepareInstance calls it, while its own children can be template
// instances that lead back there.
Result<std::unique_ptr<PreparedObject>> PrepareOwnObject(const ComponentRegistry& registry, const Json& obj,
                                                         const Json* placement, const SetFields* sets,
                                                         LoadContext& ctx, std::map<std::string, PreparedObject*>& ids);

// Marks every reference in a "set" value with the scope it was written in.
Json ScopeRefs(const Json& value, const std::string& prefix) {
  if (value.is_object()) {
    Json out = Json::object();
    for (auto it = value.begin(); it != value.end(); ++it) out[it.key()] = ScopeRefs(it.value(), prefix);
    // RefId prefers this mark to the current prefix. A "set" written under the prefix "squad/"
    // that refers to "boss" thus still means "squad/boss" when it is read inside the template,
    // where the prefix is "squad/hero/". A mark already present is kept.
    if (out.contains("ref") && !out.contains("$scope")) out["$scope"] = prefix;
    return out;
  }
  if (value.is_array()) {
    Json out = Json::array();
    for (auto& e : value) out.push_back(ScopeRefs(e, prefix));
    return out;
  }
  return value;
}

// The component description a "set" key names in a template ("Child/Component.field": the first
// child of that name at each step, then its first component of that type), and the field.
template <class J>
Result<J*> SetTarget(J& root, const std::string& key, std::string& field, LoadContext& ctx) {
  // "Arm/Hand/Grip.force" splits at the last dot into the field "force" and the path
  // "Arm/Hand/Grip". The loop then walks through the children "Arm" and "Hand", and the "Grip"
  // left over is the component type. J is const Json for a cached template and plain Json for a
  // copy that may be written to.
  size_t dot = key.rfind('.');
  if (dot == std::string::npos || dot == 0 || dot + 1 == key.size())
    return ctx.Fail("set '" + key + "': expected \"Component.field\" or \"Child/Component.field\"");
  field = key.substr(dot + 1);
  std::string path = key.substr(0, dot);
  J* target = &root;
  size_t slash;
  while ((slash = path.find('/')) != std::string::npos) {
    std::string child = path.substr(0, slash);
    path = path.substr(slash + 1);
    J* found = nullptr;
    if (auto children = target->find("children"); children != target->end() && children->is_array())
      for (auto& c : *children)
        if (auto name = c.is_object() ? c.find("name") : c.end(); name != c.end() && *name == child) {
          found = &c;
          break;
        }
    if (!found) return ctx.Fail("set '" + key + "': the template has no child '" + child + "'");
    target = found;
  }
  if (auto components = target->find("components"); components != target->end() && components->is_array())
    for (auto& comp : *components)
      if (auto type = comp.is_object() ? comp.find("type") : comp.end(); type != comp.end() && *type == path)
        return &comp;
  return ctx.Fail("set '" + key + "': the template's object has no " + path + " component");
}

Status ApplySet(Json& root, const std::string& key, const Json& value, LoadContext& ctx) {
  std::string field;
  auto target = SetTarget(root, key, field, ctx);
  if (!target.ok()) return Error{target.error()};
  (*target.value())[field] = value;
  return {};
}

Result<std::unique_ptr<PreparedObject>> PrepareInstance(const ComponentRegistry& registry, const Json& obj,
                                                        LoadContext& ctx, std::map<std::string, PreparedObject*>& ids) {
  static constexpr std::string_view kKeys[] = {"template", "id", "name", "tag", "layer", "active",
                                               "position", "rotation", "scale", "set"};
  if (!obj["template"].is_string()) return ctx.Fail("\"template\" must be a path");
  std::string path = obj["template"].get<std::string>();
  // A label for error messages only. The id is checked properly further down, so a wrong type here
  // just falls back to the path.
  std::string shown = obj.contains("id") && obj["id"].is_string() ? obj["id"].get<std::string>() : path;
  auto where = ctx.InObject(shown);
  for (auto it = obj.begin(); it != obj.end(); ++it)
    if (std::find(std::begin(kKeys), std::end(kKeys), it.key()) == std::end(kKeys))
      return ctx.Fail("unknown key '" + it.key() + "' on a template instance");
  auto& stack = ctx.templateStack();
  // The stack holds the templates being expanded around this one. If a.json uses b.json and that
  // uses a.json again, the error shows "a.json -> b.json -> a.json"; without the check the
  // expansion would never end.
  if (std::find(stack.begin(), stack.end(), path) != stack.end()) {
    std::string loop;
    for (auto& s : stack) loop += s + " -> ";
    return ctx.Fail("template loop: " + loop + path);
  }
  auto tmpl = ctx.LoadTemplate(path);
  if (!tmpl.ok()) return Error{tmpl.error()};
  const Json& original = tmpl.value()->object;
  // A template that is itself an instance is prepared from a copy with the placement written in. So
  // is one whose "set" changes a component's type, which later keys may then look for. Any other
  // "set" is kept beside the cached template and read over it.
  bool copy = original.contains("template");
  if (auto set = obj.find("set"); set != obj.end() && set->is_object())
    for (auto it = set->begin(); it != set->end() && !copy; ++it)
      copy = it.key().ends_with(".type");
  Json merged;
  // The cached template is shared, so changes go into a copy. Only the placement keys are carried
  // over here; the "set" values follow below.
  if (copy) {
    merged = original;
    for (const char* k : kPlacementKeys)
      if (obj.contains(k)) merged[k] = obj[k];
  }
  SetFields sets;
  if (obj.contains("set")) {
    if (!obj["set"].is_object()) return ctx.Fail("\"set\" must be an object of \"Component.field\": value");
    for (auto it = obj["set"].begin(); it != obj["set"].end(); ++it) {
      if (copy) {
        // References are scoped here, while the prefix is still that of the file holding the
        // instance. Once InFile is open it would be the template's.
        if (auto s = ApplySet(merged, it.key(), ScopeRefs(it.value(), ctx.idPrefix()), ctx); !s) return Error{s.error()};
        continue;
      }
      std::string field;
      auto target = SetTarget(original, it.key(), field, ctx);
      if (!target.ok()) return Error{target.error()};
      // The key is the address of the component description inside the cached template.
      // PrepareOwnObject finds it again by address, so both must walk the same JSON and never a
      // copy of it. tmpl keeps that JSON alive until this method returns.
      sets[target.value()][field] = ScopeRefs(it.value(), ctx.idPrefix());
    }
  }
  std::string instanceId;
  if (obj.contains("id")) {
    if (!obj["id"].is_string()) return ctx.Fail("\"id\" must be a string");
    instanceId = ctx.idPrefix() + obj["id"].get<std::string>();
  } else {
    // An instance without an id still needs a unique prefix for the ids inside it. The number of
    // ids so far provides one: with 3 in the map, "rock.json" becomes "$3:rock.json" after the
    // prefix. Each finished instance adds an entry, so a second rock next to it gets a higher
    // number.
    instanceId = ctx.idPrefix() + "$" + std::to_string(ids.size()) + ":" + path;
  }
  if (ids.count(instanceId)) return ctx.Fail("id '" + instanceId + "' is used twice");

  // Pushed only around the expansion and popped even when it fails, so siblings may use the same
  // template without being taken for a loop.
  stack.push_back(path);
  Result<std::unique_ptr<PreparedObject>> made = Error{""};
  {
    // Inside this block errors name the template file, and its ids start with the instance id:
    // "sword" in the instance "hero1" is "hero1/sword".
    auto file = ctx.InFile(path, instanceId + "/");
    made = copy ? PrepareObject(registry, merged, ctx, ids)
                : PrepareOwnObject(registry, original, &obj, sets.empty() ? nullptr : &sets, ctx, ids);
  }
  stack.pop_back();
  if (!made.ok()) return made;
  // If the template's root has an id of its own, that stays in the map as well, so both ids lead
  // to the same object. The object itself carries the instance's id.
  ids[instanceId] = made.value().get();
  made.value()->id = instanceId;
  return made;
}

// Loads one field of a component (or its "enabled" flag).
Status LoadField(const ComponentType& type, Component& c, const std::string& key, const Json& value, LoadContext& ctx) {
  // Covers the whole load, so errors from nested values name this field too.
  auto member = ctx.Member(key);
  // "enabled" is a flag of the component, not a described field, so the registry is not asked for
  // it.
  if (key == "enabled") {
    if (!value.is_boolean()) return ctx.Fail("expected true or false");
    c.SetEnabled(value.get<bool>());
    return {};
  }
  const FieldInfo* f = type.fields.FindField(key);
  if (!f) return ctx.Fail("unknown field");
  return f->load(&c, value, ctx);
}

// `set`, when given, holds fields written over the description's; all are loaded in key order.
Status LoadComponent(const ComponentRegistry& registry, const Json& desc, const std::map<std::string, Json>* set,
                     PreparedObject& into, LoadContext& ctx) {
  if (!desc.is_object() || !desc.contains("type") || !desc["type"].is_string())
    return ctx.Fail("a component needs a \"type\"");
  // Read from the description alone, before any written field is seen. That is why PrepareInstance
  // makes a copy when a "set" changes a type.
  const std::string& typeName = desc["type"].get_ref<const std::string&>();
  auto scope = ctx.InComponent(typeName);
  const ComponentType* type = registry.Find(typeName);
  if (!type) return ctx.Fail("unknown component type '" + typeName + "'");
  std::unique_ptr<Component> c = type->make();
  auto own = desc.begin();
  // Without a set, start and end are equal and the loop simply walks the description.
  auto written = set ? set->begin() : std::map<std::string, Json>::const_iterator{};
  const auto writtenEnd = set ? set->end() : written;
  // With "hp" and "type" in the description and "hp" and "name" in the set, the loop loads the
  // set's "hp", then "name", and skips "type". Fields thus load in the order they would have if
  // the set had been written into the description. It relies on Json objects being sorted by key,
  // as nlohmann::json keeps them.
  while (own != desc.end() || written != writtenEnd) {
    // Both run in key order: the smaller key next, and a written field in place of its own.
    const bool takeOwn = written == writtenEnd || (own != desc.end() && own.key() <= written->first);
    const std::string& key = takeOwn ? own.key() : written->first;
    const bool overridden = takeOwn && written != writtenEnd && own.key() == written->first;
    const Json& value = takeOwn && !overridden ? own.value() : written->second;
    // key and value refer to the map entries, not to the iterators, so stepping on before the load
    // leaves them valid.
    if (takeOwn) ++own;
    if (!takeOwn || overridden) ++written;
    if (key == "type") continue;
    if (auto s = LoadField(*type, *c, key, value, ctx); !s) return s;
  }
  into.components.emplace_back(std::move(c), type->name);
  return {};
}

}  // namespace

namespace {

// An object written out in full (not a template instance); `placement`, when given, is a template
// instance whose name, tag, layer, active flag and pose win over the object's own.
Result<std::unique_ptr<PreparedObject>> PrepareOwnObject(const ComponentRegistry& registry, const Json& obj,
                                                         const Json* placement, const SetFields* sets,
                                                         LoadContext& ctx, std::map<std::string, PreparedObject*>& ids) {
  // One pass over the object's keys (and the placement's) instead of a look-up per key.
  struct Keys {
    // Pointers into the object's or the placement's JSON; null means the key was not given and the
    // default in PreparedObject stays.
    const Json *id = nullptr, *name = nullptr, *tag = nullptr, *layer = nullptr, *active = nullptr,
               *position = nullptr, *rotation = nullptr, *scale = nullptr, *components = nullptr, *children = nullptr;
    const Json** Slot(std::string_view key, bool placementOnly) {
      if (key == "name") return &name;
      if (key == "tag") return &tag;
      if (key == "layer") return &layer;
      if (key == "active") return &active;
      if (key == "position") return &position;
      if (key == "rotation") return &rotation;
      if (key == "scale") return &scale;
      // An instance's id, like its "template" and "set", is dealt with in PrepareInstance and must
      // not replace the template's own id, components or children.
      if (placementOnly) return nullptr;
      if (key == "id") return &id;
      if (key == "components") return &components;
      if (key == "children") return &children;
      return nullptr;
    }
  } keys;
  // Only remembered at first, so the error can be raised once the object's name is part of the
  // location.
  const std::string* unknown = nullptr;
  for (auto it = obj.begin(); it != obj.end(); ++it) {
    if (const Json** slot = keys.Slot(it.key(), false)) *slot = &it.value();
    else if (!unknown) unknown = &it.key();
  }
  // Taken before the placement is laid over the slots.
  const Json* ownId = keys.id;
  // Runs after the object's own keys, so the instance's values replace them.
  if (placement)
    for (auto it = placement->begin(); it != placement->end(); ++it)
      if (const Json** slot = keys.Slot(it.key(), true)) *slot = &it.value();
  auto p = std::make_unique<PreparedObject>();
  if (const Json* name = keys.name) {
    if (!name->is_string()) return ctx.Fail("\"name\" must be a string");
    p->name = name->get<std::string>();
  } else if (ownId && ownId->is_string()) {
    p->name = ownId->get<std::string>();
  }
  auto where = ctx.InObject(p->name);
  if (unknown) return ctx.Fail("unknown key '" + *unknown + "'");
  if (ownId) {
    if (!ownId->is_string()) return ctx.Fail("\"id\" must be a string");
    p->id = ctx.idPrefix() + ownId->get_ref<const std::string&>();
    // Stores a plain pointer, which stays good when the unique_ptr is moved into its parent or the
    // scene. Entered before the children are prepared, so a child that repeats the id is caught.
    // After a failed load the map must not be used, as its objects may be gone.
    if (!ids.try_emplace(p->id, p.get()).second) return ctx.Fail("id '" + p->id + "' is used twice");
  }
  if (const Json* tag = keys.tag) {
    if (!tag->is_string()) return ctx.Fail("\"tag\" must be a string");
    p->tag = tag->get<std::string>();
  }
  if (const Json* l = keys.layer) {
    // Read wide: a huge number must not wrap round into the 0..31 range.
    int64_t layer = l->is_string() ? Layers::NameToLayer(l->get<std::string>()) : (l->is_number_integer() ? l->get<int64_t>() : -1);
    // A value that is neither a string nor an integer was turned into -1 and fails here. So does
    // an unsigned number too large for int64_t, which comes out negative.
    if (layer < 0 || layer > 31) return ctx.Fail("unknown layer " + l->dump());
    p->layer = static_cast<int>(layer);
  }
  if (const Json* active = keys.active) {
    if (!active->is_boolean()) return ctx.Fail("\"active\" must be true or false");
    p->active = active->get<bool>();
  }
  if (const Json* v = keys.position) {
    auto m = ctx.Member("position");
    if (auto s = ValueTraits<Vec3>::Load(*v, p->position, ctx); !s) return Error{s.error()};
  }
  if (const Json* v = keys.rotation) {
    auto m = ctx.Member("rotation");
    if (auto s = ValueTraits<Quat>::Load(*v, p->rotation, ctx); !s) return Error{s.error()};
  }
  if (const Json* v = keys.scale) {
    auto m = ctx.Member("scale");
    if (auto s = ValueTraits<Vec3>::Load(*v, p->scale, ctx); !s) return Error{s.error()};
  }
  if (const Json* components = keys.components) {
    if (!components->is_array()) return ctx.Fail("\"components\" must be a list");
    // Engine services look up an object's components by type; far more than any object needs would
    // make each frame crawl.
    if (components->size() > kMaxComponentsPerObject)
      return ctx.Fail(std::to_string(components->size()) + " components on one object; an object holds at most " +
                      std::to_string(kMaxComponentsPerObject));
    // Must go by reference: the sets are keyed by the address of each description, and a copied
    // one would never be found.
    for (const Json& c : *components) {
      const std::map<std::string, Json>* set = nullptr;
      if (sets)
        if (auto it = sets->find(&c); it != sets->end()) set = &it->second;
      if (auto s = LoadComponent(registry, c, set, *p, ctx); !s) return Error{s.error()};
    }
  }
  if (const Json* children = keys.children) {
    if (!children->is_array()) return ctx.Fail("\"children\" must be a list");
    for (const Json& c : *children) {
      // A "set" reaches into the template's own children, never into a template they copy.
      auto child = sets && c.is_object() && !c.contains("template")
                       ? PrepareOwnObject(registry, c, nullptr, sets, ctx, ids)
                       : PrepareObject(registry, c, ctx, ids);
      // Hands the first error straight up, so one bad child fails the whole tree.
      if (!child.ok()) return child;
      p->children.push_back(std::move(child.value()));
    }
  }
  return p;
}

}  // namespace

Result<std::unique_ptr<PreparedObject>> PrepareObject(const ComponentRegistry& registry, const Json& obj,
                                                      LoadContext& ctx, std::map<std::string, PreparedObject*>& ids) {
  if (!obj.is_object()) return ctx.Fail("an object must be a JSON object");
  if (obj.contains("template")) return PrepareInstance(registry, obj, ctx, ids);
  return PrepareOwnObject(registry, obj, nullptr, nullptr, ctx, ids);
}

namespace {

// Checks every reference against the finished id map and binds those to components, which already
// exist in the prepared objects. References to scene objects are only checked, since there is
// nothing to bind yet. Must run before MakeObject, which moves the components away.
Status ResolveFixups(std::vector<RefFixup>& fixups, const std::map<std::string, PreparedObject*>& ids) {
  for (RefFixup& f : fixups) {
    auto it = ids.find(f.targetId);
    if (it == ids.end()) return Error{f.where + ": no object with id '" + f.targetId + "'"};
    if (f.bindComponent) {
      bool bound = false;
      // bindComponent answers whether the component fits the field, so the first fitting one in
      // list order is bound.
      for (auto& [c, name] : it->second->components)
        if (f.bindComponent(*c)) { bound = true; break; }
      if (!bound) return Error{f.where + ": object '" + f.targetId + "' has no component of the field's type"};
    }
  }
  return {};
}

// Builds one prepared object and then its children under it, so a parent exists before its
// children. Components are handed over to the scene object, which leaves the prepared tree good
// for a single use.
SceneObject& MakeObject(World& world, PreparedObject& p, Transform* parent) {
  SceneObject& o = world.Create(p.name, parent);
  o.SetTag(p.tag);
  o.SetLayer(p.layer);
  o.SetSceneId(p.id);
  o.transform().SetLocalPosition(p.position);
  o.transform().SetLocalRotation(p.rotation);
  o.transform().SetLocalScale(p.scale);
  if (!p.active) o.SetActive(false);
  // BindObjectRefs reads this to get from an id to the real object.
  p.made = &o;
  for (auto& [c, name] : p.components) o.AddOwned(std::move(c), name);
  p.components.clear();
  for (auto& child : p.children) MakeObject(world, *child, &o.transform());
  return o;
}

// Needs ResolveFixups to have passed, so that every id is found, and MakeObject to have run for
// the whole tree, so that made is set.
void BindObjectRefs(std::vector<RefFixup>& fixups, const std::map<std::string, PreparedObject*>& ids) {
  for (RefFixup& f : fixups)
    if (f.bindObject) f.bindObject(*ids.at(f.targetId)->made);
}

}  // namespace

ScenePreparation::ScenePreparation(World& world, TemplateCache& templates, std::filesystem::path file,
                                   std::string shownFile)
    : world_(world), path_(std::move(file)), ctx_(std::move(shownFile), templates) {}

Status ScenePreparation::Begin() {
  auto parsed = ctx_.templates().Scene(path_, ctx_.file());
  if (!parsed.ok()) return Error{parsed.error()};
  json_ = std::move(parsed.value());
  const Json& json = *json_;
  if (!json.is_object()) return ctx_.Fail("a scene file is a JSON object");
  // A file without a format is accepted; one that gives it must say 1.
  if (json.contains("format") && json["format"] != 1) return ctx_.Fail("unknown format " + json["format"].dump());
  if (!json.contains("objects") || !json["objects"].is_array()) return ctx_.Fail("\"objects\" must be a list");
  scene_ = std::make_unique<PreparedScene>();
  scene_->file = ctx_.file();
  // Checked first because value() throws when the key is there with another type. A missing name
  // falls back to the file name without its extension.
  if (json.contains("name") && !json["name"].is_string()) return ctx_.Fail("\"name\" must be a string");
  scene_->name = json.value("name", path_.stem().string());
  for (auto it = json.begin(); it != json.end(); ++it)
    if (it.key() != "objects") scene_->settings[it.key()] = it.value();
  total_ = json["objects"].size();
  // Template files are read while the frame goes on, and several at once.
  ctx_.templates().PrefetchFor(json["objects"]);
  return {};
}

// Prepares the next few root objects, so a load can be spread over several calls. With 10 in all,
// 8 done and a limit of 5, it does the last 2. The limit counts roots only: each is prepared with
// all its children, however many. Begin must have succeeded, and ids are shared between calls, so
// duplicates are found across the whole scene.
Status ScenePreparation::Step(size_t maxRootObjects) {
  const Json& objects = (*json_)["objects"];
  for (size_t end = std::min(total_, next_ + maxRootObjects); next_ < end; ++next_) {
    auto p = PrepareObject(world_.registry(), objects[next_], ctx_, scene_->ids);
    if (!p.ok()) return Error{p.error()};
    scene_->roots.push_back(std::move(p.value()));
  }
  return {};
}

// Call after the last Step, because a reference may point to an object further down the file. The
// fixups move into the scene, where Instantiate needs them.
Status ScenePreparation::Resolve() {
  if (auto s = ResolveFixups(ctx_.fixups(), scene_->ids); !s) return s;
  scene_->fixups = std::move(ctx_.fixups());
  return {};
}

std::vector<SceneObject*> Instantiate(World& world, PreparedScene& scene) {
  std::vector<SceneObject*> roots;
  world.BeginCreateBatch();
  for (auto& r : scene.roots) roots.push_back(&MakeObject(world, *r, nullptr));
  // Waits until all roots are made, since an object may refer to one in a later root, but comes
  // before the batch ends.
  BindObjectRefs(scene.fixups, scene.ids);
  world.EndCreateBatch();
  return roots;
}

Result<SceneObject*> InstantiateTemplate(World& world, const Template& tmpl, Vec3 position, Quat rotation,
                                         Transform* parent) {
  LoadContext ctx(tmpl.path, world.scenes().templates());
  // The template counts as already being expanded, so one that contains itself is reported as a
  // loop.
  ctx.templateStack().push_back(tmpl.path);
  // A fresh map for each copy, so ids need to be unique only within the template. It points into
  // p, which therefore has to live until the references are bound.
  std::map<std::string, PreparedObject*> ids;
  auto p = PrepareObject(world.registry(), tmpl.object, ctx, ids);
  if (!p.ok()) return Error{p.error()};
  // The last step that can fail, and still ahead of the batch: an error leaves no objects behind.
  if (auto s = ResolveFixups(ctx.fixups(), ids); !s) return Error{s.error()};
  world.BeginCreateBatch();
  SceneObject& root = MakeObject(world, *p.value(), parent);
  // Replaces the position and rotation the template gave its root; the template's scale stays.
  root.transform().SetPosition(position);
  root.transform().SetRotation(rotation);
  BindObjectRefs(ctx.fixups(), ids);
  world.EndCreateBatch();
  return &root;
}

// The world's copy operations live with the instancing, so the world core need not include the loader.
SceneObject* World::Copy(const Template& tmpl, Vec3 position, Quat rotation, Transform* parent) {
  auto made = InstantiateTemplate(*this, tmpl, position, rotation, parent);
  if (!made.ok()) {
    Log::Error(made.error());
    return nullptr;
  }
  return made.value();
}

SceneObject* World::Copy(const TemplateRef& tmpl, Vec3 position, Quat rotation, Transform* parent) {
  if (!tmpl) {
    Log::Error("copy of an empty template");
    return nullptr;
  }
  return Copy(*tmpl, position, rotation, parent);
}

}  // namespace rescue

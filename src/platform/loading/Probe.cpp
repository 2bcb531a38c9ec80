/*
 * Reads values out of a running world, and runs operations, by text path. ParseProbePath splits
 * the path, then ReadProbe answers Clock and World itself and sends the rest to an object or to a
 * component found by type. The component's registered field descriptions do the actual reading,
 * each field getting the segments left after its own name. CallOperation uses the same parsing and
 * component search but ends in an operation instead of a value. Failures come back as error text.
 */
#include "platform/loading/Probe.h"

#include "platform/scene/Checksum.h"

#include "platform/scene/World.h"
#include "platform/fields/ComponentRegistry.h"
#include "platform/fields/Fields.h"

namespace rescue {
namespace {

// Handles Transform by hand, field by field, instead of through the component registry. Vector
// fields are gathered in v and share the ValueTraits call at the end, which gets the remaining
// segments; parent and childCount return at once. Rotations are given as Euler angles, so
// "rotation" and "eulerAngles" read the same value.
Result<Json> ProbeTransform(Transform& t, std::span<const std::string> rest) {
  if (rest.empty()) return Error{"Transform needs a field"};
  const std::string& f = rest[0];
  auto sub = rest.subspan(1);
  Vec3 v;
  if (f == "position") v = t.position();
  else if (f == "localPosition") v = t.localPosition();
  else if (f == "rotation" || f == "eulerAngles") v = t.eulerAngles();
  else if (f == "localRotation" || f == "localEulerAngles") v = t.localEulerAngles();
  else if (f == "localScale") v = t.localScale();
  else if (f == "forward") v = t.forward();
  else if (f == "parent") return t.parent() ? Json(t.parent()->object().name()) : Json(nullptr);
  else if (f == "childCount") return Json(t.childCount());
  else return Error{"'" + f + "' is not a Transform field"};
  return ValueTraits<Vec3>::Probe(v, sub);
}

Result<Json> ProbeObjectFields(SceneObject& o, std::span<const std::string> rest) {
  if (rest.size() != 1) return Error{"Object needs one field"};
  const std::string& f = rest[0];
  if (f == "activeSelf") return Json(o.activeSelf());
  if (f == "activeInHierarchy") return Json(o.activeInHierarchy());
  if (f == "tag") return Json(o.tag());
  if (f == "name") return Json(o.name());
  if (f == "layer") return Json(o.layer());
  return Error{"'" + f + "' is not an Object field"};
}

const ComponentType* TypeOf(const Component& c) {
  const ComponentRegistry& reg = c.world().registry();
  return reg.Find(c.typeName());
}

// Takes the first match in the object's component order and skips components already destroyed,
// which may still be in the list.
Component* FindOnObject(SceneObject& o, const ComponentType& type) {
  for (auto& c : o.components())
    if (!c->destroyed() && type.is(*c)) return c.get();
  return nullptr;
}

// An object name limits the search to that one object, and a miss there is an error, never a
// reason to look elsewhere. Without a name, the first component of the type in the world's order
// is used. The type is looked up first, so a misspelt type is reported as such even when the
// object is missing too. Needs at least one segment, which ParseProbePath ensures.
Result<Component*> FindComponent(World& world, const ProbePath& p) {
  const std::string& typeName = p.segments[0];
  const ComponentType* type = world.registry().Find(typeName);
  if (!type) return Error{"unknown component type '" + typeName + "'"};
  if (!p.objectName.empty()) {
    SceneObject* o = world.FindObject(p.objectName);
    if (!o) return Error{"no object named '" + p.objectName + "'"};
    Component* c = FindOnObject(*o, *type);
    if (!c) return Error{"object '" + p.objectName + "' has no " + typeName};
    return c;
  }
  for (Component* c : world.FindAll<Component>(true))
    if (type->is(*c)) return c;
  return Error{"no " + typeName + " in the scene"};
}

}  // namespace

Result<Json> ProbeComponentPath(Component& c, std::span<const std::string> rest) {
  const ComponentType* type = TypeOf(c);
  if (!type) return Error{"component type is not registered"};
  // A path that stops at the component gives an object of all its described fields. A field that
  // can't be read on its own is left out, so one failure doesn't spoil the rest.
  if (rest.empty()) {
    Json all = Json::object();
    for (auto& f : type->fields.fields()) {
      auto v = f.probe(&c, {});
      if (v.ok()) all[f.name] = v.value();
    }
    return all;
  }
  // "enabled" belongs to the component itself and not to its described fields, so it is answered
  // before the field lookup.
  if (rest[0] == "enabled" && rest.size() == 1) return Json(c.enabled());
  const FieldInfo* f = type->fields.FindField(rest[0]);
  if (!f) return Error{"'" + rest[0] + "' is not a field of " + type->name};
  return f->probe(&c, rest.subspan(1));
}

Result<Json> ProbeObjectPath(SceneObject& o, std::span<const std::string> rest) {
  // A bare object reads as its name.
  if (rest.empty()) return Json(o.name());
  if (rest[0] == "Transform") return ProbeTransform(o.transform(), rest.subspan(1));
  if (rest[0] == "Object") return ProbeObjectFields(o, rest.subspan(1));
  const ComponentType* type = o.world().registry().Find(rest[0]);
  if (!type) return Error{"unknown component type '" + rest[0] + "'"};
  Component* c = FindOnObject(o, *type);
  if (!c) return Error{"object '" + o.name() + "' has no " + rest[0]};
  return ProbeComponentPath(*c, rest.subspan(1));
}

Result<ProbePath> ParseProbePath(const std::string& path) {
  ProbePath p;
  size_t dot = path.find('.');
  std::string body = path;
  // Only a slash before the first dot can end the object name. In
  // "Hero/PlayerController.allies[2].name" the dot is at 21 and the slash at 4, giving "Hero" and
  // the rest. The last such slash counts, so "A/B/Transform.position" has the object name "A/B".
  size_t slash = path.rfind('/', dot == std::string::npos ? std::string::npos : dot);
  if (slash != std::string::npos) {
    p.objectName = path.substr(0, slash);
    body = path.substr(slash + 1);
  }
  std::string cur;
  // Empty pieces are dropped. This is what lets the dot after "]" in "allies[2].name" pass without
  // adding an empty segment.
  auto flush = [&] {
    if (!cur.empty()) p.segments.push_back(cur);
    cur.clear();
  };
  for (size_t i = 0; i < body.size(); ++i) {
    char ch = body[i];
    if (ch == '.') {
      flush();
    } else if (ch == '[') {
      flush();
      size_t close = body.find(']', i);
      if (close == std::string::npos) return Error{"probe '" + path + "': unclosed ["};
      // The brackets stay in the segment, which tells an index "[2]" from a field named "2".
      // Everything up to "]" is taken whole, dots included.
      p.segments.push_back(body.substr(i, close - i + 1));
      i = close;
    } else {
      cur += ch;
    }
  }
  flush();
  if (p.segments.empty()) return Error{"probe '" + path + "' names nothing"};
  return p;
}

Result<Json> ReadProbe(World& world, const std::string& path) {
  auto parsed = ParseProbePath(path);
  if (!parsed.ok()) return Error{parsed.error()};
  ProbePath& p = parsed.value();
  // A view into parsed, which must stay alive for as long as the segments are passed on.
  std::span<const std::string> segs(p.segments);
  if (p.objectName.empty() && segs[0] == "Clock") {
    if (segs.size() != 2) return Error{"Clock needs one field"};
    const Clock& c = world.clock();
    if (segs[1] == "timeScale") return Json(c.timeScale());
    if (segs[1] == "time") return Json(c.time());
    if (segs[1] == "frameCount") return Json(c.frameCount());
    if (segs[1] == "deltaTime") return Json(c.deltaTime());
    return Error{"'" + segs[1] + "' is not a Clock field"};
  }
  if (p.objectName.empty() && segs[0] == "World") {
    if (segs.size() == 2 && segs[1] == "checksum") return Json(ChecksumHex(world.Checksum()));
    return Error{"World has one field: checksum"};
  }
  // Transform and Object are not looked up as component types, so they need an object name;
  // without one the path goes on to the type search below.
  if (!p.objectName.empty() && (segs[0] == "Transform" || segs[0] == "Object")) {
    SceneObject* o = world.FindObject(p.objectName);
    if (!o) return Error{"no object named '" + p.objectName + "'"};
    return ProbeObjectPath(*o, segs);
  }
  auto c = FindComponent(world, p);
  if (!c.ok()) return Error{c.error()};
  return ProbeComponentPath(*c.value(), segs.subspan(1));
}

Status CallOperation(World& world, const std::string& path) {
  auto parsed = ParseProbePath(path);
  if (!parsed.ok()) return Error{parsed.error()};
  ProbePath& p = parsed.value();
  // The object name is not a segment, so "Boss/Enemy.Die" counts two just as "Enemy.Die" does.
  if (p.segments.size() != 2) return Error{"call '" + path + "': expected Component.Operation"};
  auto c = FindComponent(world, p);
  if (!c.ok()) return Error{c.error()};
  const ComponentType* type = TypeOf(*c.value());
  // An unregistered type ends in the same error as a missing operation.
  const OperationInfo* op = type ? type->fields.FindOperation(p.segments[1]) : nullptr;
  if (!op) return Error{"call '" + path + "': " + p.segments[0] + " has no operation " + p.segments[1]};
  op->call(c.value());
  return {};
}

}  // namespace rescue

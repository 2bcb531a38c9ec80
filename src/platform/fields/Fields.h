/*
 * Lets a class name its members and methods once, so that scene files can fill them and probes can
 * read them without knowing the C++ type. T::Describe fills a Fields<T>, whose entries hide the
 * type behind accessors that take a void* owner. A load goes from the named entry to the
 * ValueTraits of the value's type, which checks the JSON and stores it; a probe goes the same way
 * with the rest of its path and returns JSON. Lists and records recurse into their parts. Object
 * and component references are set through callbacks, so their storage must stay in place until
 * those have run.
 */
#pragma once
#include <cmath>
#include <cstddef>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <limits>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Quat.h"
#include "platform/core/Result.h"
#include "platform/core/Vec2.h"
#include "platform/core/Vec3.h"
#include "platform/routines/Routine.h"
#include "platform/scene/Component.h"
#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/fields/EnumNames.h"
#include "platform/fields/Json.h"
#include "platform/core/MathUtil.h"
#include "platform/loading/LoadContext.h"
#include "platform/loading/TemplateRef.h"

namespace rescue {

// A JSON number a float can hold (converting a larger double is undefined).
inline bool FitsFloat(const Json& j) {
  // Whole numbers pass unchecked: even the largest 64-bit one, about 1.8e19, is far below a
  // float's limit of about 3.4e38.
  return !j.is_number_float() || std::fabs(j.get<double>()) <= std::numeric_limits<float>::max();
}

// Reads below a component or an object for probes ("Transform.position", "allies.size").
Result<Json> ProbeComponentPath(Component& component, std::span<const std::string> path);
Result<Json> ProbeObjectPath(SceneObject& object, std::span<const std::string> path);
// A reference's probe value: the target object's name, or null.
Json ComponentRefName(const Component* component);

// How one described field is read and printed. One instantiation per (class, value type), shared
// by every field of that type: describing a class stays cheap to compile.
class FieldAccess {
 public:
  virtual ~FieldAccess() = default;
  // owner is cast straight from void* to the described class, so it must be the address of such an
  // object; nothing can check it.
  virtual Status Load(void* owner, const Json& value, LoadContext& ctx) const = 0;
  // rest is what remains of the path after this field's name: position.x arrives at the position
  // field as {"x"}, and an empty rest asks for the whole value.
  virtual Result<Json> Probe(void* owner, std::span<const std::string> rest) const = 0;
};

struct FieldInfo {
  std::string name;
  std::shared_ptr<const FieldAccess> access;

  Status load(void* owner, const Json& value, LoadContext& ctx) const { return access->Load(owner, value, ctx); }
  Result<Json> probe(void* owner, std::span<const std::string> rest) const { return access->Probe(owner, rest); }
};

// The same type hiding as FieldAccess, for methods without arguments, and the same rule for owner.
class OperationAccess {
 public:
  virtual ~OperationAccess() = default;
  virtual void Call(void* owner) const = 0;
};

struct OperationInfo {
  std::string name;
  std::shared_ptr<const OperationAccess> access;

  void call(void* owner) const { access->Call(owner); }
};

// Holds all the data, while Fields<T> adds only the methods that fill it. ComponentType can
// therefore keep just this base part of a Fields<T> and lose nothing.
class FieldsBase {
 public:
  // A linear search in the order of description, so the first of two equal names wins. The pointer
  // goes stale if another field is added to the list.
  const FieldInfo* FindField(std::string_view name) const {
    for (auto& f : fields_)
      if (f.name == name) return &f;
    return nullptr;
  }
  const OperationInfo* FindOperation(std::string_view name) const {
    for (auto& o : operations_)
      if (o.name == name) return &o;
    return nullptr;
  }
  const std::vector<FieldInfo>& fields() const { return fields_; }
  const std::vector<OperationInfo>& operations() const { return operations_; }

 protected:
  std::vector<FieldInfo> fields_;
  std::vector<OperationInfo> operations_;
};

template <class T>
class Fields;

// A class that inherits Describe(Fields<Base>&) does not satisfy this by that alone, because
// Fields<Derived> is not a Fields<Base>.
template <class T>
concept Described = requires(Fields<T>& f) { T::Describe(f); };

// How one value type is read from a scene file and printed by a probe.
template <class T, class Enable = void>
struct ValueTraits;

// For values without parts to step into: probing x below a float gives an error that names 'x',
// while an empty rest prints the value.
template <class T>
Result<Json> ProbeLeaf(const T& v, std::span<const std::string> rest) {
  if (!rest.empty()) return Error{"'" + rest.front() + "' is not a field of this value"};
  return ValueTraits<T>::ToJson(v);
}

template <>
struct ValueTraits<bool> {
  static Status Load(const Json& j, bool& out, LoadContext& ctx) {
    if (!j.is_boolean()) return ctx.Fail("expected true or false");
    out = j.get<bool>();
    return {};
  }
  static Json ToJson(bool v) { return v; }
  static Result<Json> Probe(bool& v, std::span<const std::string> rest) { return ProbeLeaf(v, rest); }
};

template <class T>
struct ValueTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static Status Load(const Json& j, T& out, LoadContext& ctx) {
    // True for signed and unsigned JSON integers alike; 3.0 is stored as a floating-point number
    // and is refused.
    if (!j.is_number_integer()) return ctx.Fail("expected a whole number");
    // Read as the wider type first: a value the field cannot hold would wrap silently.
    const bool fits = j.is_number_unsigned()
                          ? j.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<T>::max())
                          : std::in_range<T>(j.get<int64_t>());
    // For a uint16_t field 70000 exceeds 65535 and -1 fails in_range; both leave out as it was.
    if (!fits) return ctx.Fail("whole number out of range");
    out = j.get<T>();
    return {};
  }
  static Json ToJson(T v) { return v; }
  static Result<Json> Probe(T& v, std::span<const std::string> rest) { return ProbeLeaf(v, rest); }
};

template <class T>
struct ValueTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static Status Load(const Json& j, T& out, LoadContext& ctx) {
    if (!j.is_number()) return ctx.Fail("expected a number");
    // Only narrowing needs the check: 1e39 is refused for a float field but fits a double.
    if (std::is_same_v<T, float> && !FitsFloat(j)) return ctx.Fail("number out of range");
    out = j.get<T>();
    return {};
  }
  static Json ToJson(T v) { return v; }
  static Result<Json> Probe(T& v, std::span<const std::string> rest) { return ProbeLeaf(v, rest); }
};

template <>
struct ValueTraits<std::string> {
  static Status Load(const Json& j, std::string& out, LoadContext& ctx) {
    if (!j.is_string()) return ctx.Fail("expected a string");
    out = j.get<std::string>();
    return {};
  }
  static Json ToJson(const std::string& v) { return v; }
  static Result<Json> Probe(std::string& v, std::span<const std::string> rest) { return ProbeLeaf(v, rest); }
};

// May have written some of the floats when it fails, so the callers here pass a local array and
// build their value only after success.
Status LoadFloats(const Json& j, float* out, size_t count, LoadContext& ctx, const char* what);

template <>
struct ValueTraits<Vec3> {
  static Status Load(const Json& j, Vec3& out, LoadContext& ctx) {
    float v[3];
    if (auto s = LoadFloats(j, v, 3, ctx, "[x, y, z]"); !s) return s;
    out = {v[0], v[1], v[2]};
    // Positions, sizes, offsets and destinations alike: nothing in a level lies that far out.
    if (!InsideWorld(out)) return ctx.Fail("beyond the world's bound of +-" + std::to_string(int(kWorldBound)) + " m");
    return {};
  }
  static Json ToJson(const Vec3& v) { return Json::array({v.x, v.y, v.z}); }
  static Result<Json> Probe(Vec3& v, std::span<const std::string> rest) {
    if (rest.size() == 1 && (rest[0] == "x" || rest[0] == "y" || rest[0] == "z"))
      return Json(rest[0] == "x" ? v.x : rest[0] == "y" ? v.y : v.z);
    // Computed on the spot for probes; it is not a key that a file can set.
    if (rest.size() == 1 && rest[0] == "magnitude") return Json(v.Magnitude());
    // Also takes longer paths such as x.y, which fail here with an error naming 'x'.
    return ProbeLeaf(v, rest);
  }
};

template <>
struct ValueTraits<Vec2> {
  static Status Load(const Json& j, Vec2& out, LoadContext& ctx) {
    float v[2];
    if (auto s = LoadFloats(j, v, 2, ctx, "[x, y]"); !s) return s;
    out = {v[0], v[1]};
    return {};
  }
  static Json ToJson(const Vec2& v) { return Json::array({v.x, v.y}); }
  static Result<Json> Probe(Vec2& v, std::span<const std::string> rest) {
    if (rest.size() == 1 && (rest[0] == "x" || rest[0] == "y")) return Json(rest[0] == "x" ? v.x : v.y);
    return ProbeLeaf(v, rest);
  }
};

template <>
struct ValueTraits<Color> {
  // [r, g, b] or [r, g, b, a], each 0..1, or "#rrggbb" / "#rrggbbaa".
  static Status Load(const Json& j, Color& out, LoadContext& ctx);
  static Json ToJson(const Color& c) { return Json::array({c.r, c.g, c.b, c.a}); }
  static Result<Json> Probe(Color& v, std::span<const std::string> rest) { return ProbeLeaf(v, rest); }
};

template <>
struct ValueTraits<Quat> {
  // Euler degrees [x, y, z].
  static Status Load(const Json& j, Quat& out, LoadContext& ctx) {
    float v[3];
    if (auto s = LoadFloats(j, v, 3, ctx, "Euler degrees [x, y, z]"); !s) return s;
    out = Quat::Euler(v[0], v[1], v[2]);
    return {};
  }
  // Printed in the form it is read. Several sets of Euler angles describe one rotation, so the
  // numbers can differ from those in the file.
  static Json ToJson(const Quat& q) { return ValueTraits<Vec3>::ToJson(q.EulerAngles()); }
  static Result<Json> Probe(Quat& v, std::span<const std::string> rest) { return ProbeLeaf(v, rest); }
};

template <NamedEnum E>
struct ValueTraits<E> {
  static Status Load(const Json& j, E& out, LoadContext& ctx) {
    // Names match exactly, including case. A wrong name and a value that is not a string both fall
    // through to the error, which lists the accepted names.
    if (j.is_string() && EnumFromName(j.get<std::string>(), out)) return {};
    std::string names;
    for (auto& [v, n] : EnumEntries(static_cast<const E*>(nullptr))) names += (names.empty() ? "" : ", ") + std::string(n);
    return ctx.Fail("expected one of " + names);
  }
  // A value missing from the enum's entries prints as an empty string.
  static Json ToJson(E v) { return std::string(EnumName(v)); }
  static Result<Json> Probe(E& v, std::span<const std::string> rest) { return ProbeLeaf(v, rest); }
};

template <>
struct ValueTraits<Ref<SceneObject>> {
  static Status Load(const Json& j, Ref<SceneObject>& out, LoadContext& ctx) {
    if (j.is_null()) { out.reset(); return {}; }
    auto id = ctx.RefId(j);
    if (!id.ok()) return Error{id.error()};
    // The callback holds the address of out, not a copy, so out must neither move nor be destroyed
    // before it runs.
    ctx.AddObjectRef(id.value(), [&out](SceneObject& o) { out = Ref<SceneObject>(&o); });
    return {};
  }
  static Json ToJson(const Ref<SceneObject>& r);
  static Result<Json> Probe(Ref<SceneObject>& r, std::span<const std::string> rest) {
    // An unset reference prints null even when more path follows, so probing target.position
    // without a target is not an error.
    if (rest.empty() || !r) return ToJson(r);
    return ProbeObjectPath(*r, rest);
  }
};

template <class T>
struct ValueTraits<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static Status Load(const Json& j, Ref<T>& out, LoadContext& ctx) {
    if (j.is_null()) { out.reset(); return {}; }
    auto id = ctx.RefId(j);
    if (!id.ok()) return Error{id.error()};
    ctx.AddComponentRef(id.value(), [&out](Component& c) {
      // Returns whether the component was a T; if it was not, the reference stays as it was.
      if (auto* t = dynamic_cast<T*>(&c)) { out = Ref<T>(t); return true; }
      return false;
    });
    // Success here means only that the id could be read. Whether it leads to a T is settled in the
    // callback.
    return {};
  }
  static Json ToJson(const Ref<T>& r) { return ComponentRefName(r.get()); }
  static Result<Json> Probe(Ref<T>& r, std::span<const std::string> rest) {
    if (rest.empty() || !r) return ToJson(r);
    // The rest of the path goes on from the component referred to, so a probe can cross from one
    // object to another.
    return ProbeComponentPath(*r, rest);
  }
};

template <>
struct ValueTraits<TemplateRef> {
  // Takes null for no template, a path, or an object with a string under "template", whose other
  // keys are not looked at.
  static Status Load(const Json& j, TemplateRef& out, LoadContext& ctx) {
    if (j.is_null()) { out = {}; return {}; }
    std::string path;
    if (j.is_string()) path = j.get<std::string>();
    else if (j.is_object() && j.contains("template") && j["template"].is_string()) path = j["template"].get<std::string>();
    else return ctx.Fail("expected a template path");
    // Unlike an object reference, the template is fetched right here, so a path that can't be
    // loaded fails this field at once.
    auto t = ctx.LoadTemplate(path);
    if (!t.ok()) return Error{t.error()};
    out = TemplateRef(t.value());
    return {};
  }
  static Json ToJson(const TemplateRef& t) { return t ? Json(t.path()) : Json(nullptr); }
  static Result<Json> Probe(TemplateRef& v, std::span<const std::string> rest) { return ProbeLeaf(v, rest); }
};

Result<size_t> ParseIndex(const std::string& segment);  // "[3]" -> 3

template <class E>
struct ValueTraits<std::vector<E>> {
  static Status Load(const Json& j, std::vector<E>& out, LoadContext& ctx) {
    if (!j.is_array()) return ctx.Fail("expected a list");
    // Without clearing, old elements would survive the resize, and a record among them would keep
    // its earlier values for the keys its JSON leaves out.
    out.clear();
    out.resize(j.size());  // sized once: reference fixups point into it
    for (size_t i = 0; i < j.size(); ++i) {
      // Lives until the end of the iteration, so it covers everything the element loads, nested
      // parts included.
      auto scope = ctx.Index(i);
      // The first bad element ends the load; those before it are already stored and those after it
      // keep their defaults.
      if (auto s = ValueTraits<E>::Load(j[i], out[i], ctx); !s) return s;
    }
    return {};
  }
  static Json ToJson(const std::vector<E>& v) {
    Json a = Json::array();
    for (auto& e : v) a.push_back(ValueTraits<E>::ToJson(e));
    return a;
  }
  static Result<Json> Probe(std::vector<E>& v, std::span<const std::string> rest) {
    if (rest.empty()) return ToJson(v);
    // Three spellings of the same count, tested before the index because none of them has
    // brackets.
    if (rest[0] == "size" || rest[0] == "Count" || rest[0] == "Length") {
      if (rest.size() > 1) return Error{"'size' has no fields"};
      return Json(v.size());
    }
    auto idx = ParseIndex(rest[0]);
    if (!idx.ok()) return Error{idx.error()};
    // The index is unsigned, so this one test covers the whole range; an empty list refuses even
    // [0].
    if (idx.value() >= v.size())
      return Error{"index " + std::to_string(idx.value()) + " is past the end (size " + std::to_string(v.size()) + ")"};
    // For allies[2].name the list receives {"[2]", "name"}, picks element 2 and passes {"name"} on
    // to it.
    return ValueTraits<E>::Probe(v[idx.value()], rest.subspan(1));
  }
};

// A plain record with its own Describe (not a component), written as a JSON object.
// Members are defined in the class: out-of-class definitions of a constrained partial
// specialization are refused by some compilers. Fields<T> is complete by the time they are used.
template <class T>
  requires(Described<T> && !std::is_base_of_v<Component, T>)
struct ValueTraits<T> {
  // Built on first use and then shared by every load and probe of T. It is never changed
  // afterwards, so pointers from FindField stay valid.
  static const Fields<T>& Description() {
    static const Fields<T> fields = [] {
      Fields<T> f;
      T::Describe(f);
      return f;
    }();
    return fields;
  }
  static Status Load(const Json& j, T& out, LoadContext& ctx) {
    if (!j.is_object()) return ctx.Fail("expected an object");
    // Driven by the keys in the JSON rather than by the described fields: a field the file leaves
    // out keeps the value it had, normally its default.
    for (auto it = j.begin(); it != j.end(); ++it) {
      const FieldInfo* f = Description().FindField(it.key());
      // Opened before the check for an unknown field, so that this failure too falls under the
      // key.
      auto scope = ctx.Member(it.key());
      if (!f) return ctx.Fail("unknown field");
      if (auto s = f->load(&out, it.value(), ctx); !s) return s;
    }
    return {};
  }
  static Json ToJson(const T& v) {
    Json o = Json::object();
    for (auto& f : Description().fields()) {
      // probe wants a mutable owner because paths can lead into references, but with an empty path
      // it only converts the value to JSON, so dropping const changes nothing.
      auto r = f.probe(const_cast<T*>(&v), {});
      // A field that can't be read is left out, and the rest of the record still prints.
      if (r.ok()) o[f.name] = r.value();
    }
    return o;
  }
  static Result<Json> Probe(T& v, std::span<const std::string> rest) {
    if (rest.empty()) return ToJson(v);
    // Uses up one segment per level: for stats.speed.x a stats record finds speed and passes {"x"}
    // to it.
    const FieldInfo* f = Description().FindField(rest[0]);
    if (!f) return Error{"'" + rest[0] + "' is not a field"};
    return f->probe(&v, rest.subspan(1));
  }
};

template <class T, class M>
class MemberField final : public FieldAccess {
 public:
  explicit MemberField(M T::*member) : member_(member) {}
  Status Load(void* owner, const Json& value, LoadContext& ctx) const override {
    // Passes the member itself, not a copy, so a callback for a reference later writes straight
    // into the owner, which must still be at the same address.
    return ValueTraits<M>::Load(value, static_cast<T*>(owner)->*member_, ctx);
  }
  Result<Json> Probe(void* owner, std::span<const std::string> rest) const override {
    return ValueTraits<M>::Probe(static_cast<T*>(owner)->*member_, rest);
  }

 private:
  M T::*member_;
};

// A getter and an optional setter; without a setter the value is read-only.
template <class T, class V, class Getter, class Setter>
class PropertyField final : public FieldAccess {
 public:
  PropertyField(std::string name, Getter getter, Setter setter) : name_(std::move(name)), getter_(getter), setter_(setter) {}
  Status Load(void* owner, const Json& value, LoadContext& ctx) const override {
    // Decided at compile time, because calling through a null setter in the other branch would not
    // compile.
    if constexpr (std::is_same_v<Setter, std::nullptr_t>) {
      (void)owner;
      (void)value;
      return ctx.Fail("'" + name_ + "' is read-only");
    } else {
      V v{};
      // A value that fails to load returns here, before the setter is called, so the owner keeps
      // its state.
      if (auto s = ValueTraits<V>::Load(value, v, ctx); !s) return s;
      (static_cast<T*>(owner)->*setter_)(v);
      return {};
    }
  }
  Result<Json> Probe(void* owner, std::span<const std::string> rest) const override {
    // V has no reference or const, so a getter returning a const reference is copied, and the
    // probe works on that copy.
    V v = (static_cast<T*>(owner)->*getter_)();
    return ValueTraits<V>::Probe(v, rest);
  }

 private:
  // Kept only for the read-only message, since an accessor is not told the name of its FieldInfo.
  std::string name_;
  Getter getter_;
  Setter setter_;
};

template <class T, class Fn>
class MethodOperation final : public OperationAccess {
 public:
  explicit MethodOperation(Fn fn) : fn_(fn) {}
  void Call(void* owner) const override {
    T* self = static_cast<T*>(owner);
    // A Routine has to be handed to StartRoutine; a plain call would just drop the one returned.
    // The test is at compile time, so a T without StartRoutine can still have void operations.
    if constexpr (std::is_same_v<decltype((self->*fn_)()), Routine>) self->StartRoutine((self->*fn_)());
    else (self->*fn_)();
  }

 private:
  Fn fn_;
};

template <class T>
class Fields : public FieldsBase {
 public:
  // C is the class that declares the member, which may be a base of T: &Derived::x has the type M
  // Base::* when x comes from Base. The pointer is converted to one into T, as T is what
  // MemberField casts the owner to.
  template <class M, class C>
    requires std::is_base_of_v<C, T>
  Fields& Field(std::string name, M C::*member) {
    fields_.push_back({std::move(name), std::make_shared<MemberField<T, M>>(static_cast<M T::*>(member))});
    return *this;
  }

  // A read/write property: `int P()` and `void SetP(int)`.
  template <class M, class C, class S>
    requires std::is_base_of_v<C, T>
  Fields& Property(std::string name, M (C::*getter)() const, void (S::*setter)(M)) {
    using V = std::remove_cvref_t<M>;
    using G = M (T::*)() const;
    using W = void (T::*)(M);
    // The getter and setter may come from different bases, so both are converted to pointers into
    // T. name is copied here because the next line moves it.
    auto access = std::make_shared<PropertyField<T, V, G, W>>(name, static_cast<G>(getter), static_cast<W>(setter));
    fields_.push_back({std::move(name), std::move(access)});
    return *this;
  }

  // A read-only value for probes.
  template <class M, class C>
    requires std::is_base_of_v<C, T>
  Fields& ReadOnly(std::string name, M (C::*getter)() const) {
    using V = std::remove_cvref_t<M>;
    using G = M (T::*)() const;
    // The nullptr makes Setter std::nullptr_t, which selects the branch of Load that refuses to
    // write.
    auto access = std::make_shared<PropertyField<T, V, G, std::nullptr_t>>(name, static_cast<G>(getter), nullptr);
    fields_.push_back({std::move(name), std::move(access)});
    return *this;
  }

  // The method's return type picks between the two overloads; a void method has finished by the
  // time Call returns.
  template <class C>
    requires std::is_base_of_v<C, T>
  Fields& Operation(std::string name, void (C::*fn)()) {
    using F = void (T::*)();
    operations_.push_back({std::move(name), std::make_shared<MethodOperation<T, F>>(static_cast<F>(fn))});
    return *this;
  }

  // An operation that is a routine is started on the component.
  template <class C>
    requires(std::is_base_of_v<C, T> && std::is_base_of_v<Component, T>)
  Fields& Operation(std::string name, Routine (C::*fn)()) {
    using F = Routine (T::*)();
    // F differs from the void overload's, so this is a separate MethodOperation, the one whose
    // Call uses StartRoutine.
    operations_.push_back({std::move(name), std::make_shared<MethodOperation<T, F>>(static_cast<F>(fn))});
    return *this;
  }
};

}  // namespace rescue

#pragma once
#include <memory>
#include <span>
#include <string>

#include "platform/scene/Ref.h"
#include "platform/scene/SceneObject.h"
#include "platform/fields/Fields.h"

namespace rescue {

// One follower slot of the hero: the marker an ally stands on, and whether an ally holds it. The hero
// owns the records; allies keep a Ref to the one they hold, which reads empty if the slot goes away.
struct RandomPositions : Referable {
  Ref<SceneObject> RandomObj;
  bool IsFree = true;

  static void Describe(Fields<RandomPositions>& f) {
    f.Field("RandomObj", &RandomPositions::RandomObj).Field("IsFree", &RandomPositions::IsFree);
  }
};

// The hero's slot list holds owned records; scene files cannot author them (they are built at the
// first frame), but probes read them like plain records.
template <>
struct ValueTraits<std::unique_ptr<RandomPositions>> {
  static Status Load(const Json&, std::unique_ptr<RandomPositions>&, LoadContext& ctx) {
    return ctx.Fail("follower slots are built at run time, not read from the scene");
  }
  static Json ToJson(const std::unique_ptr<RandomPositions>& r) {
    return r ? ValueTraits<RandomPositions>::ToJson(*r) : Json(nullptr);
  }
  static Result<Json> Probe(std::unique_ptr<RandomPositions>& r, std::span<const std::string> rest) {
    if (!r) return ToJson(r);
    return ValueTraits<RandomPositions>::Probe(*r, rest);
  }
};

// An ally's held slot.
template <>
struct ValueTraits<Ref<RandomPositions>> {
  static Status Load(const Json& j, Ref<RandomPositions>& out, LoadContext& ctx) {
    if (j.is_null()) { out.reset(); return {}; }
    return ctx.Fail("follower slots are handed out at run time; only null can be written here");
  }
  static Json ToJson(const Ref<RandomPositions>& r) {
    return r ? ValueTraits<RandomPositions>::ToJson(*r) : Json(nullptr);
  }
  static Result<Json> Probe(Ref<RandomPositions>& r, std::span<const std::string> rest) {
    if (!r) return ToJson(r);
    return ValueTraits<RandomPositions>::Probe(*r, rest);
  }
};

}  // namespace rescue

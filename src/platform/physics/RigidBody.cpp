/*
 * Carries a body's frozen axes between JSON and flags, hands the new body to the physics service
 * and lists its fields by name. Loading and printing mirror each other: a set goes out as one name
 * if it has one, otherwise as a list of single flags, and both forms load back.
 */
#include "platform/physics/RigidBody.h"

#include "platform/physics/Physics.h"
#include "platform/scene/World.h"

namespace rescue {

Status ValueTraits<RigidBodyConstraints>::Load(const Json& j, RigidBodyConstraints& out, LoadContext& ctx) {
  auto one = [](const Json& name, RigidBodyConstraints& v) {
    return name.is_string() && EnumFromName(name.get<std::string>(), v);
  };
  auto fail = [&ctx] {
    std::string names;
    for (auto& [v, n] : EnumEntries(static_cast<const RigidBodyConstraints*>(nullptr)))
      names += (names.empty() ? "" : ", ") + std::string(n);
    return ctx.Fail("expected one of " + names + ", or a list of them");
  };
  if (j.is_array()) {
    RigidBodyConstraints all = RigidBodyConstraints::None;
    for (const Json& e : j) {
      RigidBodyConstraints v;
      if (!one(e, v)) return fail();
      all = all | v;
    }
    // Assigned only once every entry has been understood, so a bad name in a list leaves the old
    // set in place; an empty list gives None.
    out = all;
    return {};
  }
  if (!one(j, out)) return fail();
  return {};
}

Json ValueTraits<RigidBodyConstraints>::ToJson(RigidBodyConstraints v) {
  if (std::string_view name = EnumName(v); !name.empty()) return std::string(name);
  Json flags = Json::array();
  // Walks the six single flags: 0b111010 has no name, so it prints FreezePositionY and the three
  // FreezeRotation flags.
  for (uint32_t bit = 1; bit <= 32; bit <<= 1)
    if (static_cast<uint32_t>(v) & bit) flags.push_back(std::string(EnumName(static_cast<RigidBodyConstraints>(bit))));
  return flags;
}

void RigidBody::OnCreate() {
  if (Physics* p = world().Service<Physics>()) p->Register(*this);
}

void RigidBody::Describe(Fields<RigidBody>& f) {
  f.Field("constraints", &RigidBody::constraints)
      .Property("constraintFlags", &RigidBody::constraintFlags, &RigidBody::SetConstraintFlags)
      .Field("isKinematic", &RigidBody::isKinematic)
      .Field("useGravity", &RigidBody::useGravity)
      .Field("mass", &RigidBody::mass)
      .Field("linearDamping", &RigidBody::linearDamping)
      .Field("angularDamping", &RigidBody::angularDamping)
      .Field("velocity", &RigidBody::velocity)
      .Field("angularVelocity", &RigidBody::angularVelocity);
}

}  // namespace rescue

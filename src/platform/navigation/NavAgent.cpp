/*
 * Keeps an agent's wishes (destination, stop flag, tuning values) and hands the walking itself to
 * the world's Navigation service. OnCreate registers the agent with Track; later changes of
 * enabled or shown state go through Refresh, so the service can re-examine it. Calls made before
 * creation must not reach the service: they are either just recorded or answered with a neutral
 * value such as zero or false.
 */
#include "platform/navigation/NavAgent.h"

#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"
#include "platform/navigation/Navigation.h"
#include "platform/scene/Checksum.h"
#include "platform/scene/World.h"

namespace rescue {

// The pointer is cached on the first successful look-up; while there is no service it stays null
// and the look-up is repeated, so callers test the result.
Navigation* NavAgent::navigation() const {
  if (!navigation_) navigation_ = world().Service<Navigation>();
  return navigation_;
}

bool NavAgent::SetDestination(Vec3 point) {
  if (!enabled()) return false;
  // NaN is the one value unequal to itself, so this catches it in any axis without touching the
  // destination already set.
  if (point.x != point.x || point.y != point.y || point.z != point.z) {
    Log::Warning("NavAgent on '" + object().name() + "': a destination that is not a number is ignored");
    return false;
  }
  point = ClampToWorld(point);
  if (!created()) {  // configured before the object is up: walked to once it joins
    SetConfiguredDestination(point);
    return true;
  }
  Navigation* nav = navigation();
  // Returns before anything is stored: on an inactive object the earlier destination stays.
  // Without a mesh, by contrast, the new one is kept although the answer is false.
  if (!nav || !object().activeInHierarchy()) return false;
  destination_ = point;
  hasDestination_ = true;
  if (!nav->mesh()) {
    if (!warnedNoMesh_) Log::Warning("NavAgent on '" + object().name() + "': no navigation mesh; it stands still");
    warnedNoMesh_ = true;
    return false;
  }
  // A stopped agent has its destination recorded but asks for no move target here.
  if (!isStopped) nav->RequestTarget(*this);
  return true;
}

void NavAgent::SetConfiguredDestination(Vec3 point) {
  destination_ = ClampToWorld(point);
  hasDestination_ = true;
}

void NavAgent::ResetPath() {
  hasDestination_ = false;
  // Before creation there is no target to withdraw, so clearing the flags is enough.
  if (Navigation* nav = created() ? navigation() : nullptr) nav->StopTarget(*this);
  arrived_ = false;
}

bool NavAgent::Warp(Vec3 point) {
  Navigation* nav = created() ? navigation() : nullptr;
  return nav && nav->Warp(*this, point);
}

float NavAgent::remainingDistance() const {
  Navigation* nav = created() ? navigation() : nullptr;
  return nav ? nav->RemainingDistance(*this) : 0.0f;
}

Vec3 NavAgent::velocity() const {
  Navigation* nav = created() ? navigation() : nullptr;
  return nav ? nav->Velocity(*this) : Vec3{};
}

bool NavAgent::pathPending() const {
  Navigation* nav = created() ? navigation() : nullptr;
  return nav && nav->PathPending(*this);
}

void NavAgent::OnCreate() {
  if (Navigation* nav = navigation()) nav->Track(*this);
  else Log::Error("NavAgent on '" + object().name() + "': this world has no navigation service");
}

void NavAgent::OnEnabledChanged() {
  // The enabled flag can change before OnCreate has run Track; there is nothing to refresh then.
  if (!created()) return;
  if (Navigation* nav = navigation()) nav->Refresh(*this);
}

void NavAgent::OnShown() {
  if (Navigation* nav = navigation()) nav->Refresh(*this);
}

void NavAgent::OnHidden() {
  if (Navigation* nav = navigation()) nav->Refresh(*this);
}

void NavAgent::AddToChecksum(Checksum& sum) const {
  sum.Add(destination_);
  sum.Add(hasDestination_);
  sum.Add(arrived_);
  sum.Add(isStopped);
  sum.Add(speed);
  sum.Add(velocity());
}

void NavAgent::Describe(Fields<NavAgent>& f) {
  // Setting "destination" as a field goes through SetConfiguredDestination, which skips the
  // enabled test of SetDestination and sends no request, so a disabled agent can be given one too.
  f.Field("speed", &NavAgent::speed)
      .Field("acceleration", &NavAgent::acceleration)
      .Field("angularSpeed", &NavAgent::angularSpeed)
      .Field("stoppingDistance", &NavAgent::stoppingDistance)
      .Field("autoBraking", &NavAgent::autoBraking)
      .Field("isStopped", &NavAgent::isStopped)
      .Field("radius", &NavAgent::radius)
      .Field("height", &NavAgent::height)
      .Property("destination", &NavAgent::destination, &NavAgent::SetConfiguredDestination)
      .ReadOnly("hasDestination", &NavAgent::hasDestination)
      .ReadOnly("remainingDistance", &NavAgent::remainingDistance)
      .ReadOnly("velocity", &NavAgent::velocity)
      .ReadOnly("isOnNavMesh", &NavAgent::isOnNavMesh)
      .ReadOnly("pathPending", &NavAgent::pathPending)
      .ReadOnly("hasArrived", &NavAgent::hasArrived)
      .Operation("ResetPath", &NavAgent::ResetPath);
}

}  // namespace rescue

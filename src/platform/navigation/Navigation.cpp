#include "platform/navigation/Navigation.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "platform/core/Log.h"
#include "platform/core/MathUtil.h"
#include "platform/core/SameBits.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavSceneGeometry.h"
#include "platform/physics/Physics.h"
#include "platform/scene/World.h"
#include "platform/loading/SceneManager.h"

namespace rescue {

namespace {

constexpr int kInitialCapacity = 64;
constexpr float kArriveDistance = 0.05f;  // stands this close to a destination with no stopping distance
constexpr float kMinBrakingSpeed = 0.25f;
constexpr float kMaxSubstep = 1.0f / 30.0f;
constexpr float kSlideTarget = 1.0f;  // a destination moved less than this slides the path's end

Vec3 ToVec(const float* v) { return {v[0], v[1], v[2]}; }
void FromVec(Vec3 v, float* out) { out[0] = v.x, out[1] = v.y, out[2] = v.z; }


bool Pending(unsigned char state) {
  return state == DT_CROWDAGENT_TARGET_REQUESTING || state == DT_CROWDAGENT_TARGET_WAITING_FOR_QUEUE ||
         state == DT_CROWDAGENT_TARGET_WAITING_FOR_PATH;
}

using Vec3f = float[3];

// Asked for every agent at every crowd step: compared inline.
bool ZeroBits(const Vec3f& v) {
  static constexpr Vec3f kZero = {0, 0, 0};
  return SameBits(v, kZero);
}

// Standing with no move target: the crowd plans nothing for it and only keeps it from overlapping.
bool Idle(const dtCrowdAgent& ag) {
  return ag.active && ag.state == DT_CROWDAGENT_STATE_WALKING && ag.targetState == DT_CROWDAGENT_TARGET_NONE &&
         ZeroBits(ag.vel) && ZeroBits(ag.nvel) && ZeroBits(ag.dvel);
}

bool SameParams(const dtCrowdAgentParams& a, const dtCrowdAgentParams& b) {
  return a.radius == b.radius && a.height == b.height && a.maxAcceleration == b.maxAcceleration &&
         a.maxSpeed == b.maxSpeed && a.collisionQueryRange == b.collisionQueryRange &&
         a.pathOptimizationRange == b.pathOptimizationRange && a.separationWeight == b.separationWeight &&
         a.updateFlags == b.updateFlags && a.obstacleAvoidanceType == b.obstacleAvoidanceType &&
         a.queryFilterType == b.queryFilterType;
}

}  // namespace

// An idle agent's state after a crowd step that left it where it was.
struct Navigation::Rest {
  bool settled = false;
  float npos[3] = {0, 0, 0};
  dtPolyRef poly = 0;
  dtCrowdAgentParams params{};
};

// An agent in the crowd as the parking pass sees it.
struct Navigation::Spot {
  int slot;
  float x, z;
  float reach;   // its neighbour search's half width (m)
  float radius;
  bool idle;
  bool quiet = false;   // nobody walks within reach, nobody touches it
  bool parked = false;
};

Navigation::Navigation(World& world) : world_(world) {}

Navigation::~Navigation() { dtFreeCrowd(crowd_); }

// ---------------------------------------------------------------- mesh

void Navigation::SceneLoaded() {
  if (auto s = Rebake(); !s) {
    Log::Error("scene '" + world_.scenes().activeSceneName() + "': " + s.error());
    ClearMesh();  // the last scene's mesh has nothing to do with this one
  }
}

Status Navigation::Rebake() {
  std::vector<std::string> problems;
  const Json& all = world_.scenes().settings();
  NavBakeSettings settings =
      NavBakeSettings::FromJson(all.is_object() && all.contains("navigation") ? all["navigation"] : Json(), problems);
  for (const std::string& p : problems)
    Log::Error("scene '" + world_.scenes().activeSceneName() + "', navigation settings: " + p + " (default kept)");
  std::string far;
  NavGeometry geometry = GatherNavGeometry(world_, &far);
  if (!far.empty())
    return Error{"the collider of '" + far + "' reaches beyond the world's bound of +-" +
                 std::to_string(int(kWorldBound)) + " m; no navigation mesh"};
  if (geometry.ground.empty()) {
    ClearMesh();
    return {};
  }
  const std::filesystem::path& scene = world_.scenes().activeSceneFile();
  return BakeFrom(geometry, settings, scene.empty() ? scene : NavBakeFileFor(scene));
}

Status Navigation::Bake(const NavGeometry& geometry, const NavBakeSettings& settings) {
  return BakeFrom(geometry, settings, {});
}

Status Navigation::BakeFrom(const NavGeometry& geometry, const NavBakeSettings& settings,
                            const std::filesystem::path& shipped) {
  // The baker rasterises every box into cells: one far out (or NaN) would crash or stall it.
  for (const auto* boxes : {&geometry.ground, &geometry.obstacles})
    for (const NavBox& b : *boxes)
      if (!ReachesInsideWorld(b))
        return Error{"a collider reaches beyond the world's bound of +-" + std::to_string(int(kWorldBound)) +
                     " m; no navigation mesh"};
  auto baked = bakes_.Bake(geometry, settings, shipped);
  if (!baked.ok()) return Error{baked.error()};
  mesh_ = std::move(baked.value());
  ++meshGeneration_;
  RebuildCrowd(std::max(capacity_, kInitialCapacity), std::max(maxRadius_, 1.0f));
  return {};
}

void Navigation::ClearMesh() {
  for (NavAgent* a : slots_)
    if (a) Leave(*a, false);
  dtFreeCrowd(crowd_);
  crowd_ = nullptr;
  slots_.clear();
  rest_.clear();
  mesh_.reset();
  ++meshGeneration_;
}

std::optional<Vec3> Navigation::NearestPoint(Vec3 point) const {
  if (!mesh_) return std::nullopt;
  return mesh_->NearestPoint(point);
}

int Navigation::crowdSize() const {
  return static_cast<int>(std::count_if(slots_.begin(), slots_.end(), [](NavAgent* a) { return a != nullptr; }));
}

// ---------------------------------------------------------------- crowd

void Navigation::RebuildCrowd(int capacity, float maxRadius) {
  for (NavAgent* a : slots_)
    if (a) Leave(*a, false);
  dtFreeCrowd(crowd_);
  crowd_ = nullptr;
  slots_.clear();
  capacity_ = capacity;
  maxRadius_ = maxRadius;
  if (!mesh_) return;
  crowd_ = dtAllocCrowd();
  if (!crowd_ || !crowd_->init(capacity_, maxRadius_, &mesh_->detour())) {
    Log::Error("navigation: could not make a crowd of " + std::to_string(capacity_) + " agents");
    dtFreeCrowd(crowd_);
    crowd_ = nullptr;
    return;
  }
  // One avoidance setting for everyone: fair quality at a cost that holds for a few hundred agents.
  dtObstacleAvoidanceParams avoid = *crowd_->getObstacleAvoidanceParams(0);
  avoid.velBias = 0.5f;
  avoid.adaptiveDivs = 5;
  avoid.adaptiveRings = 2;
  avoid.adaptiveDepth = 2;
  crowd_->setObstacleAvoidanceParams(0, &avoid);
  slots_.assign(static_cast<size_t>(capacity_), nullptr);
  rest_.assign(static_cast<size_t>(capacity_), Rest{});
  for (NavAgent* a : agents_)
    if (Participates(*a)) Join(*a);
}

void Navigation::FillParams(const NavAgent& agent, float maxSpeed, bool avoid, dtCrowdAgentParams& p) const {
  p = {};
  p.radius = std::max(agent.radius, 0.01f);
  p.height = std::max(agent.height, 0.01f);
  p.maxAcceleration = std::max(agent.acceleration, 0.0f);
  p.maxSpeed = std::max(maxSpeed, 0.0f);
  // Without avoidance only touching neighbours matter (collisions): a short look-up suffices.
  p.collisionQueryRange = p.radius * (avoid ? 12 : 3);
  p.pathOptimizationRange = p.radius * 30;
  p.separationWeight = 2;
  p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO;
  if (avoid) p.updateFlags |= DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
  p.obstacleAvoidanceType = 0;
  p.queryFilterType = 0;
  p.userData = nullptr;
}

bool Navigation::Participates(const NavAgent& agent) const {
  return agent.created() && !agent.destroyed() && agent.enabled() && agent.object().activeInHierarchy();
}

bool Navigation::Join(NavAgent& agent) {
  if (agent.crowdIndex_ >= 0) return true;
  if (!mesh_) return false;
  agent.joinPending_ = false;
  if (!crowd_ || agent.radius > maxRadius_ || crowdSize() >= capacity_) {
    // Slots or reach run out: a larger crowd, everyone rejoins (this agent included).
    RebuildCrowd(crowdSize() >= capacity_ ? capacity_ * 2 : capacity_, std::max(maxRadius_, agent.radius));
    return agent.crowdIndex_ >= 0;
  }
  dtPolyRef ref;
  Vec3 at;
  if (!mesh_->NearestPoint(agent.transform().position(), ref, at)) {
    Log::Warning("NavAgent on '" + agent.object().name() + "': no point of the navigation mesh is near it");
    return false;
  }
  dtCrowdAgentParams params;
  FillParams(agent, agent.speed, true, params);
  float pos[3];
  FromVec(at, pos);
  int index = crowd_->addAgent(pos, &params);
  if (index < 0) {
    Log::Error("NavAgent on '" + agent.object().name() + "': the crowd refused it");
    return false;
  }
  slots_[static_cast<size_t>(index)] = &agent;
  rest_[static_cast<size_t>(index)] = Rest{};
  agent.crowdIndex_ = index;
  agent.lastSpeedField_ = agent.speed;
  agent.targetRequested_ = false;
  agent.arrived_ = false;
  agent.transform().SetPosition(at);
  agent.lastPosition_ = agent.transform().position();
  if (agent.hasDestination_ && !agent.isStopped) RequestTarget(agent);
  return true;
}

void Navigation::Leave(NavAgent& agent, bool forget) {
  if (agent.crowdIndex_ >= 0) {
    if (crowd_) crowd_->removeAgent(agent.crowdIndex_);
    if (static_cast<size_t>(agent.crowdIndex_) < slots_.size()) slots_[static_cast<size_t>(agent.crowdIndex_)] = nullptr;
    if (static_cast<size_t>(agent.crowdIndex_) < rest_.size()) rest_[static_cast<size_t>(agent.crowdIndex_)] = Rest{};
    agent.crowdIndex_ = -1;
  }
  agent.targetRequested_ = false;
  agent.arrived_ = false;
  if (forget) agent.hasDestination_ = false;
}

// ---------------------------------------------------------------- agent side

void Navigation::Track(NavAgent& agent) {
  // Physics is installed after navigation; it learns on the first agent who owns which positions.
  if (!poseQuerySet_) {
    if (Physics* physics = world_.Service<Physics>()) {
      physics->SetPoseOwnerQuery([this](SceneObject& o) {
        NavAgent* a = AgentOn(o);
        return a && a->isActiveAndEnabled();
      });
      poseQuerySet_ = true;
    }
  }
  if (std::find(agents_.begin(), agents_.end(), &agent) == agents_.end()) agents_.push_back(&agent);
  // It joins before the next frame, not now: code that adds an agent places its object after, and
  // during a scene switch the mesh here is still the old scene's. Made disabled or hidden, it keeps
  // the destination its scene gave it for when it joins.
  agent.joinPending_ = true;
}

void Navigation::Refresh(NavAgent& agent) {
  if (Participates(agent)) Join(agent);
  else Leave(agent, true);
}

void Navigation::ComponentDestroyed(Component& component) {
  auto* agent = dynamic_cast<NavAgent*>(&component);
  if (!agent) return;
  Leave(*agent, true);
  std::erase(agents_, agent);
  if (auto it = agentOn_.find(&agent->object()); it != agentOn_.end() && !it->second) agentOn_.erase(it);
}

NavAgent* Navigation::AgentOn(SceneObject& object) {
  auto it = agentOn_.find(&object);
  if (it != agentOn_.end() && it->second) return it->second.get();
  // Components are only ever appended, so the first agent stays the first while it lives.
  NavAgent* a = object.Get<NavAgent>();
  if (a) agentOn_.insert_or_assign(&object, Ref<NavAgent>(a));
  else if (it != agentOn_.end()) agentOn_.erase(it);
  return a;
}

void Navigation::RequestTarget(NavAgent& agent) {
  if (agent.crowdIndex_ < 0 || !crowd_ || !mesh_) return;
  // The nearest point it can reach: on the piece of the mesh it stands on.
  const dtCrowdAgent* ag = crowd_->getAgent(agent.crowdIndex_);
  const NavAgent::NearestCache* nearest = NearestOnIsland(agent, mesh_->IslandOf(ag->corridor.getFirstPoly()));
  if (!nearest) return;
  const auto ref = static_cast<dtPolyRef>(nearest->ref);
  const Vec3 target = nearest->point;
  if (Distance(target, agent.target_) < 0.01f) {
    if (agent.arrived_) return;  // already standing there
    if (agent.targetRequested_ && ag->targetState != DT_CROWDAGENT_TARGET_FAILED)
      return;  // already on its way
  }
  agent.arrived_ = false;
  float pos[3];
  FromVec(target, pos);
  // A destination that moved a little (a follower after someone walking) slides the end of the
  // current path along the ground instead of planning anew; through a wall it cannot, and then it
  // plans anew.
  dtCrowdAgent* edit = crowd_->getEditableAgent(agent.crowdIndex_);
  if (agent.targetRequested_ && edit->targetState == DT_CROWDAGENT_TARGET_VALID && edit->corridor.getPathCount() > 0 &&
      Distance(target, agent.target_) < kSlideTarget &&
      edit->corridor.moveTargetPosition(pos, &mesh_->query(), crowd_->getFilter(0))) {
    const float* end = edit->corridor.getTarget();
    if (dtVdist2DSqr(end, pos) < 1e-4f && std::fabs(end[1] - pos[1]) < mesh_->settings().agentClimb + 0.1f) {
      dtVcopy(edit->targetPos, end);
      edit->targetRef = edit->corridor.getLastPoly();
      agent.target_ = target;
      return;
    }
  }
  agent.targetRequested_ = crowd_->requestMoveTarget(agent.crowdIndex_, ref, pos);
  agent.target_ = target;
}

const NavAgent::NearestCache* Navigation::NearestOnIsland(NavAgent& agent, int island) {
  NavAgent::NearestCache& c = agent.nearest_;
  if (c.mesh != meshGeneration_ || c.island != island || !SameBits(c.destination, agent.destination_)) {
    dtPolyRef found = 0;
    c.found = mesh_->NearestPointOnIsland(agent.destination_, island, found, c.point);
    c.ref = found;
    c.mesh = meshGeneration_;
    c.island = island;
    c.destination = agent.destination_;
  }
  return c.found ? &c : nullptr;
}

void Navigation::StopTarget(NavAgent& agent) {
  if (agent.crowdIndex_ >= 0 && crowd_ && agent.targetRequested_) {
    if (const dtCrowdAgent* ag = crowd_->getAgent(agent.crowdIndex_); ag && ag->targetState == DT_CROWDAGENT_TARGET_VALID)
      agent.standPoint_ = ToVec(ag->corridor.getTarget());
    crowd_->resetMoveTarget(agent.crowdIndex_);
  }
  agent.targetRequested_ = false;
}

bool Navigation::Warp(NavAgent& agent, Vec3 point) {
  if (!mesh_ || !Participates(agent)) return false;
  Leave(agent, false);
  agent.transform().SetPosition(point);
  return Join(agent);
}

float Navigation::RemainingDistance(const NavAgent& agent) const {
  if (!agent.hasDestination_) return 0;
  if (agent.crowdIndex_ < 0 || !crowd_) return Distance(agent.transform().position(), agent.destination_);
  const dtCrowdAgent* ag = crowd_->getAgent(agent.crowdIndex_);
  Vec3 pos = ToVec(ag->npos);
  if (agent.arrived_) return Distance(pos, agent.standPoint_);
  if (!agent.targetRequested_ || ag->targetState != DT_CROWDAGENT_TARGET_VALID || ag->ncorners == 0)
    return Distance(pos, agent.target_);
  float total = 0;
  Vec3 from = pos;
  for (int i = 0; i < ag->ncorners; ++i) {
    Vec3 corner = ToVec(&ag->cornerVerts[i * 3]);
    total += Distance(from, corner);
    from = corner;
  }
  // Past the corners the crowd looked at, the straight line to the end is the best guess.
  if (!(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END)) total += Distance(from, ToVec(ag->corridor.getTarget()));
  return total;
}

Vec3 Navigation::Velocity(const NavAgent& agent) const {
  if (agent.crowdIndex_ < 0 || !crowd_) return {};
  return ToVec(crowd_->getAgent(agent.crowdIndex_)->vel);
}

bool Navigation::PathPending(const NavAgent& agent) const {
  if (agent.crowdIndex_ < 0 || !crowd_ || !agent.targetRequested_) return false;
  return Pending(crowd_->getAgent(agent.crowdIndex_)->targetState);
}

void Navigation::ZeroVelocity(NavAgent& agent) {
  dtCrowdAgent* ag = crowd_->getEditableAgent(agent.crowdIndex_);
  for (float* v : {ag->vel, ag->nvel, ag->dvel}) v[0] = v[1] = v[2] = 0;
}

// ---------------------------------------------------------------- frame

void Navigation::BeforeFrame(float dt) {
  if (!crowd_) return;
  for (size_t i = 0; i < agents_.size(); ++i)
    if (NavAgent* a = agents_[i]; a->joinPending_ && Participates(*a)) Join(*a);
  if (!crowd_ || dt <= 0) return;
  for (NavAgent* a : agents_)
    if (a->crowdIndex_ >= 0 && a->radius > maxRadius_) {
      RebuildCrowd(capacity_, a->radius);
      break;
    }
  if (!crowd_) return;
  // Slots, not agents_: an agent joining or leaving mid-loop must not shift the walk.
  for (size_t i = 0; i < slots_.size(); ++i)
    if (NavAgent* a = slots_[i]) BeforeStep(*a, dt);
  int steps = std::min(4, std::max(1, static_cast<int>(std::ceil(dt / kMaxSubstep))));
  for (int s = 0; s < steps; ++s) {
    const float step = dt / static_cast<float>(steps);
    ParkSettled();
    crowd_->update(step, nullptr);
    AfterCrowdStep(step);
  }
  for (size_t i = 0; i < slots_.size(); ++i)
    if (NavAgent* a = slots_[i]) AfterStep(*a, dt);
}

void Navigation::BeforeStep(NavAgent& agent, float dt) {
  // Game code moved the object: the agent goes with it.
  Vec3 now = agent.transform().position();
  if ((now - agent.lastPosition_).SqrMagnitude() > 1e-6f) {
    Leave(agent, false);
    if (!Join(agent)) return;
  }
  dtCrowdAgent* ag = crowd_->getEditableAgent(agent.crowdIndex_);

  // A new speed applies at once: the current velocity is scaled with it.
  if (agent.speed != agent.lastSpeedField_) {
    float old = agent.lastSpeedField_;
    float scale = old > 1e-3f ? agent.speed / old : 1.0f;
    Vec3 v = ToVec(ag->vel) * scale;
    if (v.Magnitude() > agent.speed) v = v.Normalized() * agent.speed;
    FromVec(v, ag->vel);
    agent.lastSpeedField_ = agent.speed;
  }

  float maxSpeed = agent.speed;
  bool avoid = true;
  bool wantsToWalk = agent.hasDestination_ && !agent.isStopped;
  // A standing agent plans no velocity: it is still an obstacle to the others and is still kept
  // from overlapping them, but sampling avoidance for a body that goes nowhere is wasted work
  // that a crowded fight pays for every frame.
  if (!wantsToWalk) {
    StopTarget(agent);
    if (!agent.hasDestination_) agent.arrived_ = false;
    ZeroVelocity(agent);
    avoid = false;
  } else if (agent.arrived_) {
    // Pushed away from where it stood: walk back.
    if (Distance(ToVec(ag->npos), agent.standPoint_) > agent.stoppingDistance + std::max(0.1f, agent.radius)) {
      agent.arrived_ = false;
      RequestTarget(agent);
    } else {
      ZeroVelocity(agent);
      avoid = false;
    }
  } else {
    if (!agent.targetRequested_) RequestTarget(agent);
    if (agent.targetRequested_ && ag->targetState == DT_CROWDAGENT_TARGET_VALID && ag->ncorners > 0) {
      float left = RemainingDistance(agent);
      // Avoidance shies away from the mesh's edges, and keeping apart from others balances the
      // ever weaker pull of the destination short of it: on the straight last stretch the agent
      // walks right up to it (bodies still never overlap).
      if ((ag->cornerFlags[0] & DT_STRAIGHTPATH_END) && left < std::max(1.0f, agent.radius * 4)) avoid = false;
      float stopAt = std::max(agent.stoppingDistance, kArriveDistance);
      if (!agent.autoBraking) stopAt = std::max(stopAt, agent.speed * dt * 0.5f);
      if (left <= stopAt) {
        StopTarget(agent);
        agent.arrived_ = true;
        ZeroVelocity(agent);
      } else if (agent.autoBraking) {
        // The fastest speed from which the agent can still stop by the stopping distance.
        float brake = std::sqrt(2 * std::max(agent.acceleration, 0.1f) * (left - agent.stoppingDistance));
        maxSpeed = std::min(agent.speed, std::max(brake, kMinBrakingSpeed));
      }
    } else if (agent.targetRequested_ && ag->targetState == DT_CROWDAGENT_TARGET_FAILED) {
      agent.targetRequested_ = false;  // asked again next frame
    }
  }

  const dtCrowdAgentParams& cur = ag->params;
  if (cur.radius != std::max(agent.radius, 0.01f) || cur.height != std::max(agent.height, 0.01f) ||
      cur.maxAcceleration != std::max(agent.acceleration, 0.0f) || cur.maxSpeed != maxSpeed ||
      ((cur.updateFlags & DT_CROWD_OBSTACLE_AVOIDANCE) != 0) != avoid) {
    dtCrowdAgentParams params;
    FillParams(agent, maxSpeed, avoid, params);
    crowd_->updateAgentParameters(agent.crowdIndex_, &params);
  }
}

void Navigation::AfterStep(NavAgent& agent, float dt) {
  const dtCrowdAgent* ag = crowd_->getAgent(agent.crowdIndex_);
  Transform& t = agent.transform();
  Vec3 pos = ToVec(ag->npos);
  if ((pos - agent.lastPosition_).SqrMagnitude() > 0) {
    t.SetPosition(pos);
    agent.lastPosition_ = t.position();
  }
  // Face the way it walks, turning at most angularSpeed.
  Vec3 flat{ag->vel[0], 0, ag->vel[2]};
  if (flat.Magnitude() > 0.1f && agent.angularSpeed > 0) {
    Quat want = Quat::LookRotation(flat.Normalized());
    t.SetRotation(Quat::RotateTowards(t.rotation(), want, agent.angularSpeed * dt));
  }
}

// ---------------------------------------------------------------- settled agents

// An idle agent no walker can see, and that touches nobody, comes out of a crowd step exactly as it
// went in, once it has been seen to: the step pushes it nowhere, and sliding it along the mesh to
// where it stands leaves it there. Such an agent sits the step out (the crowd skips inactive
// slots), which a level full of waiting prisoners and guards pays for every frame otherwise. It
// must be invisible to every agent that does step: the crowd finds neighbours through a grid, so
// "out of reach" means no grid cell of one can fall in the other's search, with a cell to spare.
// A cluster of settled agents sits out together, and any agent stepping near one brings it back.
void Navigation::ParkSettled() {
  parked_.clear();
  watched_.clear();
  spots_.clear();
  bool anyIdle = false;
  float widest = 0, largest = 0;
  for (size_t i = 0; i < slots_.size(); ++i) {
    if (!slots_[i]) continue;
    const dtCrowdAgent* ag = crowd_->getAgent(static_cast<int>(i));
    if (!ag->active) continue;
    Spot s{static_cast<int>(i), ag->npos[0], ag->npos[2], ag->params.collisionQueryRange, ag->params.radius, Idle(*ag)};
    anyIdle = anyIdle || s.idle;
    widest = std::max(widest, s.reach);
    largest = std::max(largest, s.radius);
    spots_.push_back(s);
  }
  if (!anyIdle) return;
  const float spare = 2 * crowd_->getGrid()->getCellSize() + 0.01f;
  // The box of everything some agents' searches can reach, widened by the widest search, so that
  // an agent outside it is out of reach of all of them.
  struct Box {
    float x0 = 1, x1 = -1, z0 = 1, z1 = -1;
    bool Holds(const Spot& p) const { return p.x >= x0 && p.x <= x1 && p.z >= z0 && p.z <= z1; }
  };
  auto boxOf = [&](auto&& counts) {
    Box b;
    bool any = false;
    for (const Spot& o : spots_) {
      if (!counts(o)) continue;
      const float d = o.reach + widest + spare;
      b.x0 = any ? std::min(b.x0, o.x - d) : o.x - d;
      b.x1 = any ? std::max(b.x1, o.x + d) : o.x + d;
      b.z0 = any ? std::min(b.z0, o.z - d) : o.z - d;
      b.z1 = any ? std::max(b.z1, o.z + d) : o.z + d;
      any = true;
    }
    return b;
  };
  // Quiet: no walker within reach, nobody touching (neighbours along x, a short way either side).
  const Box walkers = boxOf([](const Spot& o) { return !o.idle; });
  bool anyAway = false;
  for (Spot& p : spots_) {
    p.quiet = p.idle && !walkers.Holds(p);  // so far
    anyAway = anyAway || p.quiet;
  }
  if (!anyAway) {  // a crowd in one fight: everyone steps
    for (const Spot& p : spots_) rest_[static_cast<size_t>(p.slot)].settled = false;
    return;
  }
  std::sort(spots_.begin(), spots_.end(), [](const Spot& a, const Spot& b) { return a.x < b.x; });
  for (size_t i = 0; i < spots_.size(); ++i) {
    Spot& p = spots_[i];
    if (!p.quiet) continue;
    auto touches = [&p](const Spot& o) {
      const float d = p.radius + o.radius + 0.1f;
      return (p.x - o.x) * (p.x - o.x) + (p.z - o.z) * (p.z - o.z) <= d * d;
    };
    const float near = p.radius + largest + 0.1f;
    bool alone = true;
    for (size_t j = i; alone && j-- > 0 && p.x - spots_[j].x <= near;) alone = !touches(spots_[j]);
    for (size_t j = i + 1; alone && j < spots_.size() && spots_[j].x - p.x <= near; ++j) alone = !touches(spots_[j]);
    p.quiet = alone;
    if (!alone || !parkSettled_) continue;
    const Rest& r = rest_[static_cast<size_t>(p.slot)];
    const dtCrowdAgent* ag = crowd_->getAgent(p.slot);
    p.parked = r.settled && SameBits(r.npos, ag->npos) && r.poly == ag->corridor.getFirstPoly() &&
               SameParams(r.params, ag->params);
  }
  // Whoever steps must not see a parked agent; each one brought back may bring back more.
  for (bool changed = true; changed;) {
    changed = false;
    const Box steppers = boxOf([](const Spot& o) { return !o.parked; });
    for (Spot& p : spots_)
      if (p.parked && steppers.Holds(p)) {
        p.parked = false;
        changed = true;
      }
  }
  for (const Spot& p : spots_) {
    if (p.parked) {
      crowd_->getEditableAgent(p.slot)->active = false;
      parked_.push_back(p.slot);
      continue;
    }
    Rest& r = rest_[static_cast<size_t>(p.slot)];
    r.settled = false;
    if (!p.quiet) continue;
    // Watched through this step: settled if it comes out where it went in.
    const dtCrowdAgent* ag = crowd_->getAgent(p.slot);
    std::memcpy(r.npos, ag->npos, sizeof(r.npos));
    r.poly = ag->corridor.getFirstPoly();
    r.params = ag->params;
    watched_.push_back(p.slot);
  }
}

void Navigation::AfterCrowdStep(float dt) {
  for (int slot : parked_) {
    dtCrowdAgent* ag = crowd_->getEditableAgent(slot);
    ag->active = true;
    ag->targetReplanTime += dt;  // the one thing the step does to an agent standing still
  }
  for (int slot : watched_) {
    Rest& r = rest_[static_cast<size_t>(slot)];
    const dtCrowdAgent* ag = crowd_->getAgent(slot);
    r.settled = Idle(*ag) && SameBits(r.npos, ag->npos) && r.poly == ag->corridor.getFirstPoly() &&
                SameParams(r.params, ag->params);
  }
}

// ---------------------------------------------------------------- debug

std::vector<NavDebugLine> Navigation::DebugLines(bool meshEdges, bool agentPaths) const {
  std::vector<NavDebugLine> out;
  if (meshEdges && mesh_) mesh_->AppendDebugLines(out);
  if (agentPaths && crowd_) {
    const Color path{1.0f, 0.8f, 0.1f, 1.0f};
    const Color rest{1.0f, 0.5f, 0.1f, 0.6f};
    const Vec3 lift{0, 0.1f, 0};
    for (size_t i = 0; i < slots_.size(); ++i) {
      const NavAgent* a = slots_[i];
      if (!a || !a->targetRequested_) continue;
      const dtCrowdAgent* ag = crowd_->getAgent(static_cast<int>(i));
      Vec3 from = ToVec(ag->npos);
      for (int c = 0; c < ag->ncorners; ++c) {
        Vec3 corner = ToVec(&ag->cornerVerts[c * 3]);
        out.push_back({from + lift, corner + lift, path});
        from = corner;
      }
      if (ag->ncorners == 0 || !(ag->cornerFlags[ag->ncorners - 1] & DT_STRAIGHTPATH_END))
        out.push_back({from + lift, ToVec(ag->corridor.getTarget()) + lift, rest});
    }
  }
  return out;
}

}  // namespace rescue

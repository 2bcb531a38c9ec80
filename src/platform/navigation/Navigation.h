#pragma once
#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "platform/core/Result.h"
#include "platform/core/Vec3.h"
#include "platform/navigation/NavBakeCache.h"
#include "platform/navigation/NavBakeSettings.h"
#include "platform/navigation/NavDebugLine.h"
#include "platform/navigation/NavGeometry.h"
#include "platform/navigation/NavAgent.h"
#include "platform/navigation/NavMesh.h"
#include "platform/scene/Ref.h"
#include "platform/scene/WorldService.h"

class dtCrowd;
struct dtCrowdAgentParams;
struct dtCrowdAgent;

namespace rescue {

class NavAgent;
class SceneObject;
class World;

// The world's navigation mesh and the crowd that walks its agents. The mesh is baked when a scene
// finishes loading; agents move before the components' OnFrame, so game code sees where they are.
class Navigation : public WorldService {
 public:
  explicit Navigation(World& world);
  ~Navigation() override;

  ServiceStage stage() const override { return ServiceStage::Navigation; }
  void BeforeFrame(float dt) override;
  void SceneLoaded() override;
  void ComponentDestroyed(Component& component) override;

  // Bakes from the colliders of objects tagged "Ground", the other static colliders cutting it, with
  // the loaded scene's "navigation" settings. Without ground the mesh is cleared.
  Status Rebake();
  // Bakes from geometry given in code. On failure the old mesh stays.
  Status Bake(const NavGeometry& geometry, const NavBakeSettings& settings = {});
  // No mesh: every agent leaves the crowd and stands.
  void ClearMesh();

  const NavMesh* mesh() const { return mesh_.get(); }
  const NavBakeCache& bakes() const { return bakes_; }
  std::optional<Vec3> NearestPoint(Vec3 point) const;
  // Agents walking the mesh now.
  int crowdSize() const;

  // Line segments for a debug overlay: the mesh's polygon edges and each agent's way ahead.
  std::vector<NavDebugLine> DebugLines(bool meshEdges = true, bool agentPaths = true) const;

  // Idle agents settled far from anyone moving sit out the crowd's step: the step would leave them
  // exactly as they are. On by default; off only to show that it changes nothing.
  void SetParkSettledAgents(bool on) { parkSettled_ = on; }
  // Agents that sat out the last crowd step.
  int parkedCount() const { return static_cast<int>(parked_.size()); }

 private:
  friend class NavAgent;
  // Agent side.
  void Track(NavAgent& agent);
  // Joins or leaves the crowd after the agent was enabled, disabled, shown or hidden.
  void Refresh(NavAgent& agent);
  void RequestTarget(NavAgent& agent);
  void StopTarget(NavAgent& agent);
  bool Warp(NavAgent& agent, Vec3 point);
  float RemainingDistance(const NavAgent& agent) const;
  Vec3 Velocity(const NavAgent& agent) const;
  bool PathPending(const NavAgent& agent) const;

  Status BakeFrom(const NavGeometry& geometry, const NavBakeSettings& settings, const std::filesystem::path& shipped);

  bool Participates(const NavAgent& agent) const;
  bool Join(NavAgent& agent);
  void Leave(NavAgent& agent, bool forget);
  void RebuildCrowd(int capacity, float maxRadius);
  void FillParams(const NavAgent& agent, float maxSpeed, bool avoid, dtCrowdAgentParams& params) const;
  void BeforeStep(NavAgent& agent, float dt);
  void AfterStep(NavAgent& agent, float dt);
  void ZeroVelocity(NavAgent& agent);
  // Around each crowd step: which settled agents sit it out, and which idle ones show they are settled.
  void ParkSettled();
  void AfterCrowdStep(float dt);
  // The agent Get<NavAgent> finds on an object, remembered while it lives: physics asks for every
  // body at every step.
  NavAgent* AgentOn(SceneObject& object);
  // The agent's destination's nearest point on an island of the mesh; null when there is none.
  // Remembered per agent, as long as the destination (to the bit), the island and the mesh hold.
  const NavAgent::NearestCache* NearestOnIsland(NavAgent& agent, int island);

  World& world_;
  std::unique_ptr<NavMesh> mesh_;
  NavBakeCache bakes_;
  uint64_t meshGeneration_ = 0;  // grows with every mesh baked or cleared
  dtCrowd* crowd_ = nullptr;
  int capacity_ = 0;
  float maxRadius_ = 0;
  std::vector<NavAgent*> agents_;   // every live agent, creation order
  std::vector<NavAgent*> slots_;    // crowd slot -> agent
  bool poseQuerySet_ = false;
  std::unordered_map<const SceneObject*, Ref<NavAgent>> agentOn_;
  // Per crowd slot: the state an idle agent was left in by a step that did not move it.
  struct Rest;
  std::vector<Rest> rest_;
  struct Spot;
  std::vector<Spot> spots_;
  std::vector<int> parked_, watched_;
  bool parkSettled_ = true;
};

}  // namespace rescue

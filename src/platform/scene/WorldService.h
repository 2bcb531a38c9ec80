#pragma once

namespace rescue {

class World;
class Component;

// Order in which services run within a frame phase.
enum class ServiceStage : int {
  Physics = 0,
  Navigation = 10,
  Camera = 20,
  Animation = 30,
  Particles = 40,
  Audio = 50,
  Widgets = 55,
  Render = 60,
  Save = 70,
  Clients = 80,
  Scenes = 90,
};

// An engine service owned by the world (physics, navigation, cameras, audio, renderer ...).
class WorldService {
 public:
  virtual ~WorldService() = default;
  virtual ServiceStage stage() const = 0;
  // Phase 3, once per whole physics step, after the components' OnPhysicsStep.
  virtual void PhysicsStep(float /*step*/) {}
  // Before the components' OnFrame (navigation moves its agents here).
  virtual void BeforeFrame(float /*dt*/) {}
  // Phase 6, after OnAfterFrame.
  virtual void AfterFrame(float /*dt*/) {}
  // Phase 7, after destruction (the scene manager switches scenes here).
  virtual void EndOfFrame() {}
  // A scene finished loading and its objects have had OnCreate.
  virtual void SceneLoaded() {}
  // An object or component is going away; services drop what they hold of it.
  virtual void ComponentDestroyed(Component& /*component*/) {}
};

}  // namespace rescue

#pragma once
#include <cstdint>

namespace rescue {

// Frame time of the running world. Inside OnPhysicsStep, deltaTime is the physics step.
class Clock {
 public:
  float deltaTime() const { return inPhysicsStep_ ? physicsStep_ : deltaTime_; }
  float unscaledDeltaTime() const { return unscaledDeltaTime_; }
  float timeScale() const { return timeScale_; }
  void SetTimeScale(float scale) { timeScale_ = scale < 0 ? 0 : scale; }
  float physicsStep() const { return physicsStep_; }
  void SetPhysicsStep(float step) { physicsStep_ = step > 0 ? step : physicsStep_; }
  // Game seconds since the world started (scaled).
  double time() const { return time_; }
  double unscaledTime() const { return unscaledTime_; }
  uint64_t frameCount() const { return frameCount_; }
  bool inPhysicsStep() const { return inPhysicsStep_; }

 private:
  friend class World;
  float deltaTime_ = 0;
  float unscaledDeltaTime_ = 0;
  float timeScale_ = 1;
  float physicsStep_ = 0.02f;
  double time_ = 0;
  double unscaledTime_ = 0;
  double physicsAccumulator_ = 0;
  uint64_t frameCount_ = 0;
  bool inPhysicsStep_ = false;
};

}  // namespace rescue

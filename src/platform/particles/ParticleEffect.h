#pragma once
#include <cstdint>
#include <span>
#include <vector>

#include "platform/core/Color.h"
#include "platform/core/Random.h"
#include "platform/core/Vec3.h"
#include "platform/scene/Component.h"
#include "platform/fields/Fields.h"

namespace rescue {

class ParticleService;

// One live particle, in world space.
struct Particle {
  Vec3 position;
  Vec3 velocity;
  float age = 0;
  float lifetime = 1;
  float size = 0.2f;
  Color color;
};

// Emits particles from its object along local +y within a cone; simulated in game time by the
// particle service and drawn as camera-facing quads.
class ParticleEffect : public Component {
 public:
  static void Describe(Fields<ParticleEffect>& f);

  // --- emission settings
  bool looping = true;
  float duration = 1;          // seconds of one emission cycle
  bool playOnCreate = true;    // also when its object is shown again
  float rate = 10;             // particles per second while emitting
  int burst = 0;               // particles at the start of every cycle
  float lifetime = 1;          // seconds
  float speed = 2;             // metres per second at emission
  float size = 0.2f;           // metres
  Color color = Color::White();
  Color endColor = Color::White();  // colour at the end of a particle's life
  float gravity = 0;           // multiple of 9.81 m/s² downward
  float coneAngle = 25;        // degrees around local +y
  int maxParticles = 500;
  bool additive = false;       // drawn with additive blending (glows) instead of alpha blending

  void Play();
  // Stops emitting; live particles finish their lives.
  void Stop();
  // Stops emitting and removes every particle.
  void Clear();
  // Emitting, or particles still alive.
  bool IsPlaying() const { return emitting_ || !particles_.empty(); }
  bool isEmitting() const { return emitting_; }
  int particleCount() const { return static_cast<int>(particles_.size()); }
  std::span<const Particle> particles() const { return particles_; }
  float cycleTime() const { return cycleTime_; }

  // Advances by dt game seconds; the particle service calls it.
  void Simulate(float dt);

  void OnCreate() override;
  void OnShown() override;
  void OnHidden() override;

 private:
  friend class ParticleService;
  void Wake();
  float densityCarry_ = 0;  // the share of emitted particles a density below 1 still owes
  void Emit(int count);

  std::vector<Particle> particles_;
  Random random_;
  bool seeded_ = false;
  bool emitting_ = false;
  bool burstPending_ = false;
  bool registered_ = false;
  bool awake_ = false;                // simulated by the service
  ParticleService* service_ = nullptr;
  float cycleTime_ = 0;
  float emitDebt_ = 0;
};

}  // namespace rescue

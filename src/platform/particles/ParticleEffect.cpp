#include "platform/particles/ParticleEffect.h"

#include <algorithm>
#include <cmath>

#include "platform/core/MathUtil.h"
#include "platform/particles/ParticleService.h"
#include "platform/scene/SceneObject.h"
#include "platform/scene/World.h"

namespace rescue {

void ParticleEffect::Describe(Fields<ParticleEffect>& f) {
  f.Field("looping", &ParticleEffect::looping)
      .Field("duration", &ParticleEffect::duration)
      .Field("playOnCreate", &ParticleEffect::playOnCreate)
      .Field("rate", &ParticleEffect::rate)
      .Field("burst", &ParticleEffect::burst)
      .Field("lifetime", &ParticleEffect::lifetime)
      .Field("speed", &ParticleEffect::speed)
      .Field("size", &ParticleEffect::size)
      .Field("color", &ParticleEffect::color)
      .Field("endColor", &ParticleEffect::endColor)
      .Field("gravity", &ParticleEffect::gravity)
      .Field("coneAngle", &ParticleEffect::coneAngle)
      .Field("maxParticles", &ParticleEffect::maxParticles)
      .Field("additive", &ParticleEffect::additive)
      .ReadOnly("isPlaying", &ParticleEffect::IsPlaying)
      .ReadOnly("isEmitting", &ParticleEffect::isEmitting)
      .ReadOnly("particleCount", &ParticleEffect::particleCount)
      .Operation("Play", &ParticleEffect::Play)
      .Operation("Stop", &ParticleEffect::Stop)
      .Operation("Clear", &ParticleEffect::Clear);
}

void ParticleEffect::OnCreate() {
  if (!seeded_) {
    // Its own generator, so effects never shift the game's random sequence; seeded by creation
    // order, so a run is the same run every time.
    random_.Seed(0x9E3779B97F4A7C15ull ^ creationIndex());
    seeded_ = true;
  }
  if (!registered_) {
    service_ = world().Service<ParticleService>();
    registered_ = true;
  }
  if (playOnCreate) Play();
  Wake();  // also what a Play before its creation left pending
}

void ParticleEffect::Wake() {
  if (service_) service_->Wake(*this);
}

void ParticleEffect::OnShown() {
  if (playOnCreate) Play();
}

void ParticleEffect::OnHidden() { Clear(); }

void ParticleEffect::Play() {
  // Playing an effect that already emits does not restart it.
  if (emitting_) return;
  emitting_ = true;
  cycleTime_ = 0;
  emitDebt_ = 0;
  if (created() && object().activeInHierarchy()) Emit(burst);
  else burstPending_ = true;
  Wake();
}

void ParticleEffect::Stop() { emitting_ = false; }

void ParticleEffect::Clear() {
  emitting_ = false;
  particles_.clear();
}

void ParticleEffect::Emit(int count) {
  if (count <= 0 || !created()) return;
  // A calmer screen keeps a share of every burst and stream; the rest is carried, not lost.
  if (auto* service = world().Service<ParticleService>(); service && service->density() < 1) {
    densityCarry_ += static_cast<float>(count) * service->density();
    count = static_cast<int>(densityCarry_);
    densityCarry_ -= static_cast<float>(count);
    if (count <= 0) return;
  }
  const Transform& t = transform();
  const Vec3 origin = t.position();
  const Quat rot = t.rotation();
  for (int i = 0; i < count && static_cast<int>(particles_.size()) < maxParticles; ++i) {
    // A direction inside the cone around +y, uniform over the cap.
    float cosMax = std::cos(std::clamp(coneAngle, 0.0f, 180.0f) * 3.14159265f / 180.0f);
    float cosT = random_.Range(cosMax, 1.0f);
    float sinT = std::sqrt(std::max(0.0f, 1 - cosT * cosT));
    float phi = random_.Range(0.0f, 6.2831853f);
    Vec3 local{sinT * std::cos(phi), cosT, sinT * std::sin(phi)};
    Particle p;
    p.position = origin;
    p.velocity = rot * local * speed;
    p.lifetime = std::max(lifetime, 1e-3f);
    p.size = size;
    p.color = color;
    particles_.push_back(p);
  }
}

void ParticleEffect::Simulate(float dt) {
  if (dt <= 0) return;
  if (burstPending_) {
    burstPending_ = false;
    if (emitting_) Emit(burst);
  }
  // Age and move what is alive.
  const Vec3 g{0, -9.81f * gravity, 0};
  for (Particle& p : particles_) {
    p.age += dt;
    p.velocity += g * dt;
    p.position += p.velocity * dt;
    float k = p.age / p.lifetime;
    p.color = {Lerp(color.r, endColor.r, k), Lerp(color.g, endColor.g, k), Lerp(color.b, endColor.b, k),
               Lerp(color.a, endColor.a, k)};
  }
  std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });

  if (!emitting_) return;
  float cycle = std::max(duration, 1e-3f);
  float remaining = dt;
  while (remaining > 0 && emitting_) {
    float step = std::min(remaining, cycle - cycleTime_);
    emitDebt_ += std::max(0.0f, rate) * step;
    // Never more than the cap at once: a huge rate must not overflow the count.
    int cap = std::max(maxParticles, 0);
    int n = emitDebt_ >= static_cast<float>(cap) ? cap : emitDebt_ >= 1 ? static_cast<int>(emitDebt_) : 0;
    emitDebt_ -= static_cast<float>(n);
    if (!(emitDebt_ < static_cast<float>(cap) + 1)) emitDebt_ = 0;  // what the cap turned away is not owed
    Emit(n);
    cycleTime_ += step;
    remaining -= step;
    if (cycleTime_ >= cycle - 1e-6f) {
      if (!looping) {
        emitting_ = false;
        break;
      }
      cycleTime_ = 0;
      Emit(burst);
    }
  }
}

}  // namespace rescue

// The world's particles: every playing emitter and every live particle in packed arrays, moved
// once a frame in the particle phase, and what a renderer draws of them.
//   1. ParticleSystem components play and stop (they call Play / Stop / Release here).
//   2. the world calls ParticleSimulation::Update once a frame: emit, age, move, and lay out
//      the frame's quads;
//   3. for (const ParticleQuad& q : world.Particles().Quads()) ...  // a renderer draws them
// Headless runs simulate the same particles; only a back end that draws pictures reads Quads.
// The random numbers come from a generator of their own, seeded from the world's seed, so one
// seed gives the same particles and the particles never move the game's random sequence.
// The arrays are made to the cap once, at the first play; past the cap the oldest particles
// make room for new ones.
#pragma once

#include "engine/id_pool.h"
#include "engine/math.h"
#include "engine/particle_system.h"

#include <cstdint>
#include <vector>

namespace Engine {

class Transform;

struct ParticleSettings {
  uint32_t maxParticles = 65536;  // live particles in the world at most, > 0
};

// One particle as drawn: a camera-facing square of side `size` about `position`. 32 bytes.
struct ParticleQuad {
  Vec3 position;  // m, world
  float size;     // m
  Rgba color;
};
static_assert(sizeof(ParticleQuad) == 32);

class ParticleSimulation {
 public:
  explicit ParticleSimulation(uint32_t seed);

  // The particle phase: new cycles, bursts and rates emit; every particle ages by `deltaTime`,
  // dies at its lifetime, or moves by its velocity and gravity; then the quads are laid out.
  void Update(float deltaTime);

  const ParticleSettings& Settings() const { return settings_; }
  // A smaller cap takes effect at the next update, dropping the oldest particles past it.
  void SetSettings(const ParticleSettings& settings);

  size_t LiveCount() const { return particles_.size(); }
  // Emitters playing or with particles out.
  size_t EmitterCount() const { return emitters_.size(); }
  // The oldest particles taken away to make room, since the world began.
  uint64_t RecycledCount() const { return recycled_; }
  // What the last update left to draw, oldest first.
  const std::vector<ParticleQuad>& Quads() const { return quads_; }
  // For tests: each live particle's position in its simulation space, oldest first.
  Vec3 ParticlePosition(size_t i) const { return particles_[i].position; }

 private:
  friend class ParticleSystem;
  // Hot state of one live particle. 40 bytes.
  struct Particle {
    Vec3 position;  // m, in its emitter's simulation space
    Vec3 velocity;  // m/s, same space
    float age;      // s
    float lifetime;
    float perSecond;   // 1 / lifetime: the share of its life a second takes
    uint32_t emitter;  // the emitter's id
  };
  // One playing emitter: its settings as at Play, its cycle and where its object stands. What
  // every particle's frame reads comes first, in one cache line.
  struct alignas(64) Emitter {
    Vec3 gravity;
    float startSize;
    float sizeSpan;  // end size - start size
    Rgba startColor;
    Rgba colorSpan;  // end colour - start colour
    uint32_t local;
    // the rest of the settings
    int32_t burstCount;
    float rate;
    float duration;
    bool looping;
    Vec2 lifetime;
    Vec2 startSpeed;
    float spreadCos;  // cosine of the spread angle
    // state
    Mat4 toWorld;  // the object's pose when last read (each frame for local particles)
    Quat rotation;
    float time;      // s into the cycle
    float rateDebt;  // particles owed by the rate, fractional
    bool emitting;
    bool burstDue;    // a cycle began: its burst comes in the next update
    uint32_t toEmit;  // this update's count
    uint32_t live;
  };
  // Cold side, parallel to emitters_.
  struct Link {
    ParticleSystem* system;  // nullptr once the component went: its particles finish alone
    Transform* transform;
    uint32_t id;
  };

  void Play(ParticleSystem& system);
  void Stop(ParticleEmitterHandle h);
  // The component goes: its particles live on without it.
  void Release(ParticleSystem& system);
  const Emitter* Find(ParticleEmitterHandle h) const {
    return ids_.IsValid(h.id, h.generation) ? &emitters_[dense_[h.id]] : nullptr;
  }
  void MakeRoom();
  static void TakeSettings(Emitter& e, const ParticleSystem& s);

  void Emit(float dt);
  // Ages and moves the survivors and lays out their quads, in one pass.
  void Age(float dt, size_t dropOldest);
  void Spawn();
  void Retire();
  // Where emitter i's object stands now; the last pose stays once the object is gone.
  void RefreshPose(size_t i);
  static void LayOut(const Emitter& e, const Particle& p, ParticleQuad& q);
  uint32_t NextRandom();
  float Uniform(float lo, float hi);

  ParticleSettings settings_;
  std::vector<Particle> particles_;  // oldest first
  std::vector<ParticleQuad> quads_;
  std::vector<Emitter> emitters_;
  std::vector<Link> links_;
  IdPool ids_;
  std::vector<uint32_t> dense_;  // per id: where its emitter sits
  uint64_t random_;
  uint64_t recycled_ = 0;
  size_t toEmitTotal_ = 0;
};

}  // namespace Engine

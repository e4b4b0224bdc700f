// A particle emitter on a scene object: a burst and a rate of small coloured quads that fly out
// in a cone, fall under gravity, grow or shrink and fade over their life.
//   1. object: ParticleSystem (burstCount, rate, duration, lifetime, startSpeed, spreadAngle,
//      gravity, startSize/endSize, startColor/endColor, simulationSpace) from level data.
//   2. object.SetActive(true);   // plays when playOnActivate; or system.Play()
//   3. object.SetActive(false);  // stops emitting; the particles out finish their lives
//   4. the world's ParticleSimulation moves every particle once a frame.
// The component is a thin handle: the world keeps the emitter's state and its particles in
// packed arrays while it plays, so a system that never plays costs nothing.
#pragma once

#include "engine/component.h"
#include "engine/enum_names.h"
#include "engine/math.h"

#include <cstdint>

namespace Engine {

class ParticleSimulation;
class SceneObject;

// Where a system's particles live: in the world, left behind as the object moves on; or in
// the object's own space, carried along with it.
enum class ParticleSpace : int32_t { World = 0, Local };

}  // namespace Engine

ENGINE_ENUM_NAMES(Engine::ParticleSpace, {"World", World}, {"Local", Local});

namespace Engine {

// An emitter in its simulation; stale once the emitter stopped and its last particle died.
struct ParticleEmitterHandle {
  uint32_t id = UINT32_MAX;
  uint32_t generation = 0;
};

class ParticleSystem final : public Component {
 public:
  // Settings, read from level data; taken when a play's first frame is simulated.
  int32_t burstCount = 10;      // particles at the start of each cycle, >= 0
  float rate = 0.0f;            // particles per second through the cycle, >= 0
  float duration = 1.0f;        // seconds of one cycle, > 0
  bool looping = false;         // starts a new cycle (and burst) at the end of each
  Vec2 lifetime{1.0f, 1.0f};    // seconds, min and max, > 0
  Vec2 startSpeed{2.0f, 4.0f};  // m/s, min and max, >= 0
  float spreadAngle = 30.0f;    // degrees off the object's up axis, 0 (a line) to 180 (all round)
  Vec3 gravity{0.0f};           // m/s², in the simulation space's axes
  float startSize = 0.3f;       // m, the quad's side at birth, >= 0
  float endSize = 0.3f;         // m, at the end of its life, >= 0
  Rgba startColor{1, 1, 1, 1};  // at birth, alpha included
  Rgba endColor{1, 1, 1, 0};    // at the end of its life
  ParticleSpace simulationSpace = ParticleSpace::World;
  bool playOnActivate = true;  // plays each time its object becomes active

  // Starts a cycle from its beginning (the burst comes in this frame's particle phase).
  void Play();
  // Stops emitting, a burst not yet out included; the particles out live on.
  void Stop();
  bool IsEmitting() const;
  // Its particles alive after the last particle phase.
  int LiveCount() const;

  void Fields(FieldVisitor& v) override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnDestroyed() override;

 private:
  friend class ParticleSimulation;
  ParticleSimulation* system_ = nullptr;  // set while it has an emitter there
  ParticleEmitterHandle handle_;
};

// Plays the first system on `object` or among its active children, an element's effect that its
// level data may or may not give it; false when there is none.
bool PlayParticlesIn(const SceneObject& object);

void RegisterParticleComponents();

}  // namespace Engine

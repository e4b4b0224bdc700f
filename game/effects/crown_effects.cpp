#include "game/effects/crown_effects.h"

#include "engine/field_visitor.h"
#include "engine/transform.h"
#include "engine/tween.h"
#include "engine/world.h"

namespace {
constexpr Engine::Vec3 kBobTop{0.0f, 3.0f, 0.0f};  // local position at the far end of the bob
}

void CrownEffects::Fields(Engine::FieldVisitor& v) { v.Field("m_angleSpeed", m_angleSpeed); }

// The tween goes with the transform, so it ends when the crown is destroyed.
void CrownEffects::OnStart() {
  Engine::Tween::LocalMove(
      GetTransform(), kBobTop, kBobTime,
      {.ease = Engine::Ease::SineInOut, .loops = -1, .loopMode = Engine::LoopMode::PingPong});
}

void CrownEffects::OnFrame() {
  GetTransform().Rotate({0.0f, 0.0f, m_angleSpeed * Engine::Time::DeltaTime()},
                        Engine::Space::Self);
}

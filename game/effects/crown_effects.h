// A decoration (the crown) that bobs between where it stands and the local position (0, 3, 0),
// half a second each way without end, and spins about its own forward axis.
//   1. crown.AddComponent<CrownEffects>()->m_angleSpeed = 90.0f;   // or "m_angleSpeed" in data
//   2. from its first frame it bobs (a ping-pong tween) and spins every frame
#pragma once

#include "engine/component.h"

class CrownEffects : public Engine::Component {
 public:
  static constexpr float kBobTime = 0.5f;  // seconds of one way of the bob

  float m_angleSpeed = 0.0f;  // degrees per second about the own forward axis; < 0 turns back

  void Fields(Engine::FieldVisitor& v) override;
  void OnStart() override;
  void OnFrame() override;
};

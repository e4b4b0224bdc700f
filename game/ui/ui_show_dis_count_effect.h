// A praise text popped up by the HUD: "Excellent" below a count of 20, "Perfect" from 20 on;
// it destroys itself 1.3 seconds after its first frame.
//   1. effect->SetText(count);  effect->GetSceneObject().SetActive(true);
//   2. before its first frame it schedules "AutoDestroy" by name
#pragma once

#include "engine/component.h"
#include "engine/object.h"

namespace Engine {
class RichText;
}

class UI_ShowDisCountEffect : public Engine::Component {
 public:
  static constexpr float kLifeTime = 1.3f;  // seconds from the first frame to the destruction

  Engine::Ref<Engine::RichText> m_text;

  void SetText(float count);
  // Called by name: destroys its own scene object.
  void AutoDestroy();

  void Fields(Engine::FieldVisitor& v) override;
  void OnStart() override;
};

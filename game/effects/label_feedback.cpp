/*
 * Each effect tweens a plain number k from 0 to 1 and works out the scale from the value captured
 * at the start, so rounding errors do not add up over the frames.
 */
#include "game/effects/label_feedback.h"

#include "engine/scene_object.h"
#include "engine/transform.h"
#include "engine/tween.h"
#include "engine/ui_widgets.h"

#include <cmath>
#include <numbers>

namespace Orvo::Effects {

void PopLabel(Engine::TextLabel& label, float seconds) {
  Engine::Transform* t = &label.GetTransform();
  Engine::TextLabel* l = &label;
  const Engine::Vec3 from = t->LocalScale();
  const float alpha = label.color.a;
  Engine::Tween::To(
      Engine::Ref<Engine::Object>(&label.GetSceneObject()), [] { return 0.0f; },
      [t, l, from, alpha](float k) {
        // Halfway, at k = 0.5, the scale is 1 + 0.8 * 0.5 = 1.4 times the original and the alpha
        // is half.
        t->SetLocalScale(from * (1.0f + (kPopScale - 1.0f) * k));
        l->color.a = alpha * (1.0f - k);
      },
      1.0f, seconds, {.ease = Engine::Ease::QuadOut});
}

void PunchScale(Engine::Transform& t) {
  Engine::Transform* at = &t;
  // The scale at rest is the one before any running punch, which a kill with completion sets.
  Engine::Tween::Kill(t, true);
  const Engine::Vec3 rest = t.LocalScale();
  Engine::Tween::To(
      Engine::Ref<Engine::Object>(&t), [] { return 0.0f; },
      [at, rest](float k) {
        // The sine peaks at k = 0.5. Its float value at pi is not exactly 0, so the end is set to
        // 0 by hand to restore the rest scale exactly.
        const float swell = k >= 1.0f ? 0.0f : std::sin(std::numbers::pi_v<float> * k);
        at->SetLocalScale(rest * (1.0f + (kPunchScale - 1.0f) * swell));
      },
      1.0f, kPunchTime);
}

}  // namespace Orvo::Effects

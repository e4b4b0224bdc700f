/*
 * Turns a step number into a world position and moves objects there by tween, either in one glide
 * or as a coroutine of hops with a pause for each. Callers learn of the end through a callback.
 */
#include "game/level/stage/end_stair.h"

#include "engine/field_visitor.h"
#include "engine/scene_object.h"
#include "engine/transform.h"
#include "engine/tween.h"

namespace Orvo {

void EndStair::Fields(Engine::FieldVisitor& v) {
  // Far beyond the shipped ten steps, short of a staircase out of the world.
  v.Field("stepCount", stepCount, 0, 1000);
  v.Field("stepSpacing", stepSpacing, 0.0f, 100.0f);
}

Engine::Vec3 EndStair::GetStepPosition(int32_t step) const {
  // The same value serves height and depth: with a spacing of 1, step 3 adds (0, 3, 3).
  const float rise = stepSpacing * static_cast<float>(step);
  return GetTransform().Position() + Engine::Vec3(0.0f, rise, rise);
}

void EndStair::MoveToStep(Engine::SceneObject& go, int32_t step, float time,
                          std::function<void()> endAction) {
  Engine::Tween::Move(go.GetTransform(), GetStepPosition(step), time,
                      {.onComplete = std::move(endAction)});
}

void EndStair::ClimbStairs(Engine::SceneObject& go, int32_t step, float stepTime,
                           std::function<void()> endAction) {
  StartRoutine(ClimbStairsAsync(&go, step, stepTime, std::move(endAction)));
}

Engine::Routine EndStair::ClimbStairsAsync(Engine::Ref<Engine::SceneObject> go, int32_t step,
                                           float stepTime, std::function<void()> endAction) {
  const float t = stepTime;
  // A step of 0 or less makes no hop and goes straight to the end action.
  for (int32_t n = 1; n <= step; ++n) {
    // An object destroyed mid-climb ends the hops; the caller still hears the climb is over.
    if (!go) break;
    const Engine::Vec3 p = GetStepPosition(n);
    Engine::Transform& trans = go->GetTransform();
    Engine::Tween::MoveZ(trans, p.z, t);
    // Half a step above the landing: with a spacing of 1, the hop to step 1 peaks at 1.5 above the
    // stair and then falls to 1.
    const float peak = p.y + stepSpacing * 0.5f;
    Engine::Transform* hop = &trans;
    Engine::Tween::MoveY(
        trans, peak, t * 0.5f,
        {.ease = Engine::Ease::QuadOut, .onComplete = [hop, landing = p.y, t, target = go] {
           if (target)
             Engine::Tween::MoveY(*hop, landing, t * 0.5f, {.ease = Engine::Ease::QuadIn});
         }});
    co_await Engine::WaitSeconds{t};
  }
  if (endAction) endAction();
}

}  // namespace Orvo

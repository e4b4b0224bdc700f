// The staircase of the climb-stack-chase finale: step n stands n steps up and n steps on along
// world +y and +z from the stair's own position, whatever its rotation. Objects glide onto a
// step in one move or hop up step by step.
//   1. stair.MoveToStep(row, 3, 0.3f, [] { ... });     // straight to step 3 in 0.3 s
//   2. stair.ClimbStairs(go, 2, 0.4f, [] { ... });     // two hops, done 0.8 s later
#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/routine.h"

#include <cstdint>
#include <functional>

namespace Engine {
class SceneObject;
}

namespace Orvo {

class EndStair : public Engine::Component {
 public:
  int32_t stepCount = 10;    // 0 to 1000; caps the finale pyramid's rows and decides the finale
  float stepSpacing = 1.0f;  // m, the rise and the run of one step, 0 to 100

  int32_t StepCount() const { return stepCount; }
  // Any step: 0 is the stair's own position, negative ones lie below and behind it.
  Engine::Vec3 GetStepPosition(int32_t step) const;
  // Glides `go`'s world position to the step over `time` seconds, then calls `endAction`.
  void MoveToStep(Engine::SceneObject& go, int32_t step, float time,
                  std::function<void()> endAction);
  // Hops `go` up from step 1 to `step`, one hop and one pause of `stepTime` per step; x is kept.
  void ClimbStairs(Engine::SceneObject& go, int32_t step, float stepTime,
                   std::function<void()> endAction);

  void Fields(Engine::FieldVisitor& v) override;

 private:
  Engine::Routine ClimbStairsAsync(Engine::Ref<Engine::SceneObject> go, int32_t step,
                                   float stepTime, std::function<void()> endAction);
};

}  // namespace Orvo

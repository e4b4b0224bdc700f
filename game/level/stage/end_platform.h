// Where the climb-stack-chase finale builds its pyramid: members are stacked layer by layer at
// the points of a pyramid formation, every move a tween, and the finished layer roots are
// handed to a callback, apex row first, bottom row (the root of them all) last.
//   1. platform.StartRoutine(platform.StackPyramidAsync(members, 10, 0.1f, [](auto rows) { ... }));
//   2. platform.MoveToCenter(go, 0.5f, [] { ... });
#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/routine.h"
#include "game/role/pyramid_constructor.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace Engine {
class SceneObject;
}

namespace Level::Stage {

class EndPlatform : public Engine::Component {
 public:
  using Rows = std::vector<Engine::SceneObject*>;

  // Each tween lasts `stackStepTime`; each pause half of it, so consecutive moves overlap.
  // Members left over when the next layer cannot be filled, or the layers reach
  // `maxLayerCount`, stay where they are.
  Engine::Routine StackPyramidAsync(std::vector<Engine::SceneObject*> goes, int32_t maxLayerCount,
                                    float stackStepTime, std::function<void(Rows)> endAction);
  void StackPyramid(std::vector<Engine::SceneObject*> goes, int32_t maxLayerCount, float stackTime,
                    std::function<void(Rows)> endAction);
  void MoveToCenter(Engine::SceneObject& go, float time, std::function<void()> endAction);

 private:
  Orvo::Role::PyramidConstructor _constructor;  // reused by every run
};

}  // namespace Level::Stage

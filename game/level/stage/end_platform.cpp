/*
 * Builds a pyramid from the apex down: a coroutine pulls members one at a time into the current
 * row, then hangs the stack built so far from that row's root and lifts it by one unit. Rows
 * therefore nest, and moving the last root moves them all. Row sizes and point positions come from
 * one constructor object, reset at the start of a run, so its calls have to keep their order:
 * group size first, then that many points.
 */
#include "game/level/stage/end_platform.h"

#include "core/util/object_util.h"
#include "engine/scene_object.h"
#include "engine/transform.h"
#include "engine/tween.h"
#include "game/game_events.h"

#include <fmt/format.h>

namespace Level::Stage {

using Kest::Core::ObjectUtil;

Engine::Routine EndPlatform::StackPyramidAsync(std::vector<Engine::SceneObject*> goes,
                                               int32_t maxLayerCount, float stackStepTime,
                                               std::function<void(Rows)> endAction) {
  // Members are held by reference: one destroyed mid-run is skipped rather than touched.
  std::vector<Engine::Ref<Engine::SceneObject>> members(goes.begin(), goes.end());
  std::vector<Engine::Ref<Engine::SceneObject>> layerRoots;
  _constructor.Init(1.0f);
  const float pause = stackStepTime * 0.5f;
  size_t stackCount = 0;
  int32_t layerPointCount = _constructor.NextGroupPointCount();
  // The count left never wraps, since a row is begun only when it can be filled. With row sizes of
  // 1, 2 and 3, for instance, 5 members fill two rows and leave 2 unplaced. A negative limit is
  // clamped to 0 before the unsigned cast and stacks nothing.
  while (members.size() - stackCount >= static_cast<size_t>(layerPointCount) &&
         layerRoots.size() < static_cast<size_t>(std::max(maxLayerCount, 0))) {
    auto* root = ObjectUtil::InstantiateOrCreate<Engine::Transform>("", &GetTransform(),
                                                                    ObjectUtil::StayOption::Local);
    root->GetSceneObject().SetName(fmt::format("pyramid_layer_{0}", layerRoots.size()));
    root->SetLocalPosition(Engine::Vec3(0.0f, 0.0f, 1.0f));
    Engine::Ref<Engine::Transform> layer = root;
    // The index advances and the pause runs for a destroyed member too, so its point stays empty
    // and the others keep theirs.
    for (int32_t i = 0; i < layerPointCount; ++i, ++stackCount) {
      const Engine::Vec3 point = _constructor.NextPointPosition();
      if (Engine::SceneObject* member = members[stackCount].Get(); member && layer) {
        Engine::Transform& t = member->GetTransform();
        t.SetParent(layer.Get(), true);
        Engine::Tween::LocalMove(t, Engine::Vec3(point.x, 0.0f, 0.0f), stackStepTime);
      }
      co_await Engine::WaitSeconds{pause};
    }
    if (layer) {
      Engine::Tween::LocalMove(*layer, Engine::Vec3(0.0f), stackStepTime);
      // The stack built so far rises onto the new, wider row.
      if (!layerRoots.empty())
        if (Engine::SceneObject* below = layerRoots.back().Get()) {
          Engine::Transform& t = below->GetTransform();
          t.SetParent(layer.Get(), true);
          Engine::Tween::LocalMove(t, Engine::Vec3(0.0f, 1.0f, 0.0f), stackStepTime);
        }
    }
    co_await Engine::WaitSeconds{pause};
    // A lost root still takes an entry, so the size stays the number of rows built; the final list
    // drops it.
    layerRoots.emplace_back(layer ? &layer->GetSceneObject() : nullptr);
    Orvo::GameEvents::Tell({.kind = Orvo::GameEventKind::PyramidRowStacked,
                            .value = static_cast<int32_t>(layerRoots.size()),
                            .count = layerPointCount});
    layerPointCount = _constructor.NextGroupPointCount();
  }
  if (endAction) {
    Rows rows;
    rows.reserve(layerRoots.size());
    for (const auto& root : layerRoots)
      if (Engine::SceneObject* o = root.Get()) rows.push_back(o);
    endAction(std::move(rows));
  }
}

void EndPlatform::StackPyramid(std::vector<Engine::SceneObject*> goes, int32_t maxLayerCount,
                               float stackTime, std::function<void(Rows)> endAction) {
  StartRoutine(StackPyramidAsync(std::move(goes), maxLayerCount, stackTime, std::move(endAction)));
}

void EndPlatform::MoveToCenter(Engine::SceneObject& go, float time,
                               std::function<void()> endAction) {
  Engine::Tween::Move(go.GetTransform(), GetTransform().Position(), time,
                      {.onComplete = std::move(endAction)});
}

}  // namespace Level::Stage

#include "game/level/role/floor_splats.h"

#include "engine/scene_object.h"
#include "engine/transform.h"
#include "engine/world.h"

namespace Orvo::Level::Role {

Engine::SceneObject& FloorSplats::Leave(const Engine::SceneObject& splatTemplate) {
  const Engine::Vec3 at = splatTemplate.GetTransform().Position();
  Engine::SceneObject* reused = nullptr;
  if (splats_.size() == kMaxSplats) {
    reused = splats_[oldest_].Get();
    if (reused) {
      // Hidden first, so whatever shows it starts again as on a fresh splat.
      reused->SetActive(false);
    } else {
      // Destroyed by someone else (a scene change): a new copy takes its place in the ring.
      reused = &Engine::Instantiate(splatTemplate, nullptr, false);
      splats_[oldest_] = reused;
    }
    oldest_ = (oldest_ + 1) % kMaxSplats;
  } else {
    // The splat is left in the scene as a root of its own; the template copy stays inactive.
    reused = &Engine::Instantiate(splatTemplate, nullptr, false);
    splats_.emplace_back(reused);
  }
  reused->GetTransform().SetPosition(at);
  reused->SetActive(true);
  return *reused;
}

}  // namespace Orvo::Level::Role

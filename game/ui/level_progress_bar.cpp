/*
 * Sets the width of the fill image from the master's z between a start and a finish. Both ends are
 * fixed lazily in OnFrame, since the scene, the master or his body may not exist yet. Until all
 * are there, the width is left alone.
 */
#include "game/ui/level_progress_bar.h"

#include "engine/field_visitor.h"
#include "engine/object_store.h"
#include "engine/scene_object.h"
#include "engine/transform.h"
#include "engine/ui_widgets.h"
#include "engine/world.h"
#include "game/global/game_manager.h"
#include "game/level/level_scene.h"
#include "game/level/role/master.h"

#include <algorithm>

namespace Orvo {
namespace {

// Searches depth first, parent before children; an inactive object hides its whole subtree from
// the search.
Engine::Transform* FindTagged(const Engine::Transform& t, const std::string& tag) {
  if (!t.GetSceneObject().IsActiveInHierarchy()) return nullptr;
  if (t.GetSceneObject().Tag() == tag) return const_cast<Engine::Transform*>(&t);
  for (const Engine::Transform* child : t.Children())
    if (Engine::Transform* found = FindTagged(*child, tag)) return found;
  return nullptr;
}

}  // namespace

float LevelProgressBar::Progress(float startZ, float finishZ, float z) {
  // Written as a negation so that a NaN end also gives 0 instead of reaching the division.
  if (!(finishZ > startZ)) return 0.0f;
  return std::clamp((z - startZ) / (finishZ - startZ), 0.0f, 1.0f);
}

void LevelProgressBar::Fields(Engine::FieldVisitor& v) {
  v.Field("fill", fill);
  v.Field("finishTag", finishTag);
}

void LevelProgressBar::OnStart() {
  // Taken before OnFrame overwrites the width, which would otherwise shrink from frame to frame.
  if (fill) fullWidth_ = fill->size.x;
}

void LevelProgressBar::OnFrame() {
  Engine::Image* bar = fill.Get();
  if (!bar) return;
  const Level::LevelScene* scene = CurrentLevelScene();
  const Level::Role::Master* master = scene ? scene->Master() : nullptr;
  const Engine::Transform* body = master ? master->EntityTrans() : nullptr;
  if (!body) return;
  if (!searched_) {
    searched_ = true;
    // The roots' list keeps empty places until it is compacted.
    for (const Engine::SceneObject* root : GetWorld()->Objects().Roots()) {
      if (!root) continue;
      if (Engine::Transform* found = FindTagged(root->GetTransform(), finishTag)) {
        finish_ = found;
        break;
      }
    }
  }
  if (!finish_) return;
  if (!started_) {
    startZ_ = body->Position().z;
    started_ = true;
  }
  // From 10 to 210 with the master at 60, the share is 0.25 and a 400 px fill becomes 100 px.
  bar->size.x = fullWidth_ * Progress(startZ_, finish_->Position().z, body->Position().z);
}

}  // namespace Orvo

/*
 * Attaches roles to a moving guide and tweens them in its local space, so the glide and the
 * guide's own motion add up.
 */
#include "game/level/stage/guide_bee.h"

#include "engine/field_visitor.h"
#include "engine/scene_object.h"
#include "engine/transform.h"
#include "engine/tween.h"

namespace Level::Stage {

void GuideBee::Fields(Engine::FieldVisitor& v) {
  v.Field("entity", entity);
  v.Field("hideOnRuntime", hideOnRuntime);
}

void GuideBee::Init() {
  if (hideOnRuntime && entity) entity->SetActive(false);
}

void GuideBee::GuideObject(Engine::SceneObject& go, Engine::Vec3 offset, float closeInTime) {
  Engine::Transform& t = go.GetTransform();
  // Parented first, because the local position the tween works on is measured from the parent.
  t.SetParent(&GetTransform(), true);
  Engine::Tween::LocalMove(t, offset, closeInTime);
}

}  // namespace Level::Stage

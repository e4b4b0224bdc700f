/*
 * Makes a left-out child on first use. A set parent_ marks the pending state, in which object_
 * names the original to copy; Get replaces both with the finished child.
 */
#include "engine/child_ref.h"

#include "engine/copy.h"
#include "engine/object_store.h"
#include "engine/scene_object.h"
#include "engine/transform.h"
#include "engine/world.h"

namespace Engine {

ChildRef::ChildRef(SceneObject* object) : object_(object) {}

ChildRef::operator bool() const {
  if (!IsPending()) return static_cast<bool>(object_);
  return object_ && parent_;
}

SceneObject* ChildRef::Get() const {
  if (!IsPending()) return object_.Get();
  const SceneObject* original = object_.Get();
  Transform* parent = parent_.Get();
  // If either one has died, nothing can be made and the reference stays pending.
  if (!original || !parent) return nullptr;
  SceneObject& owner = parent->GetSceneObject();
  SceneObject* made = nullptr;
  if (World* world = owner.GetWorld()) {
    made = &world->Instantiate(*original, parent, false);
  } else if (owner.store_) {
    // A copy not yet in a running scene: the child joins the same store.
    made = &CopyHierarchy(*original, *owner.store_);
    made->GetTransform().SetParent(parent, false);
  }
  // Clearing parent_ ends the pending state, so the next Get returns this child instead of making
  // a second.
  object_ = made;
  parent_ = nullptr;
  return made;
}

void ChildRef::SetPending(const SceneObject& original, Transform& parent) {
  object_ = const_cast<SceneObject*>(&original);
  parent_ = &parent;
}

}  // namespace Engine

/*
 * Keeps a scene object's components, its active flags and the searches over its transform tree.
 * The transform is built in the object's own bytes yet is also the first entry of the component
 * list, so searches meet it like any other component while its destruction needs special care.
 * Changes to an object in a running scene are passed on to its world; elsewhere only the object's
 * own data changes. The header's templates supply a matcher or a type record, and the walks here
 * do the rest.
 */
#include "engine/scene_object.h"

#include "engine/world.h"

#include <algorithm>
#include <new>

namespace Engine {

SceneObject::SceneObject(std::string name) {
  SetName(std::move(name));
  AttachTransform();
}

SceneObject::SceneObject(const SharedText& name, size_t components) {
  SetName(name);
  components_.reserve(components);
  AttachTransform();
}

// Runs whenever a ComponentPtr lets go of its component. The transform has no heap block of its
// own to free, so it is skipped here and ~SceneObject ends it by hand. A component not yet
// attached has a null object_ and is simply deleted.
void ComponentDelete::operator()(Component* c) const {
  // A transform ends with its object.
  if (c->object_ && c == &c->object_->GetTransform()) return;
  delete c;
}

static_assert(alignof(SceneObject) <= ObjectArena::kAlign,
              "scene objects are carved from the arena");

void SceneObject::AttachTransform() {
  // The header knows Transform only by name when it reserves the bytes, so the size is written
  // there as a number. Changing Transform's fields stops the build here until kTransformSize
  // follows.
  static_assert(sizeof(Transform) == kTransformSize && alignof(Transform) <= 8,
                "SceneObject keeps room for exactly one Transform");
  auto* t = ::new (transform_) Transform();
  t->object_ = this;
  t->type_ = &TypeOf<Transform>();
  components_.emplace_back(t);
}

SceneObject::~SceneObject() {
  // Components go first (last added first), the transform last.
  while (components_.size() > 1) components_.pop_back();
  // Only the transform's entry is left, and ComponentDelete skips it, so the explicit destructor
  // call below is the one that ends it.
  components_.clear();
  GetTransform().~Transform();
}

void SceneObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  if (store_ && store_->GetWorld()) {
    store_->GetWorld()->RefreshActive(*this);
  } else {
    // Not in a running scene: only the flags follow.
    std::vector<SceneObject*> subtree;
    detail::CollectSubtree(*this, false, subtree);
    // Each flag is worked out from the parent's, so a parent must be updated before its children:
    // switching off a root turns off its child, and through that the grandchild.
    for (SceneObject* o : subtree) {
      const Transform* p = o->GetTransform().Parent();
      o->activeInHierarchy_ = o->activeSelf_ && (!p || p->GetSceneObject().activeInHierarchy_);
    }
  }
}

void SceneObject::MarkSurviveLoads() {
  // Only whole trees can survive; the mark goes on the root.
  GetTransform().Root().GetSceneObject().surviveLoads_ = true;
}

// Gives nullptr, and adds nothing, for a type that has no factory.
Component* SceneObject::AddComponent(const ComponentType& type) {
  if (!type.factory) return nullptr;
  return Attach(type.factory(), type);
}

// The owner and type are set before the component enters the list, because searches read type_.
// The world is told last, when the component can already be found.
Component* SceneObject::Attach(std::unique_ptr<Component> c, const ComponentType& type) {
  Component* raw = c.release();
  raw->object_ = this;
  raw->type_ = &type;
  components_.emplace_back(raw);
  if (IsLive()) store_->GetWorld()->OnComponentAdded(*raw);
  return raw;
}

// An inactive object hides its whole subtree unless includeInactive is set. The result is the
// matcher's T* as void*, which may differ from the component's address, so callers must cast it
// back to that same T.
void* SceneObject::FindInChildren(bool includeInactive, Matcher match) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  for (const auto& c : components_)
    if (void* t = match(c.get())) return t;
  for (Transform* child : GetTransform().Children())
    if (void* t = child->GetSceneObject().FindInChildren(includeInactive, match)) return t;
  return nullptr;
}

void SceneObject::CollectInChildren(bool includeInactive, Matcher match,
                                    std::vector<void*>& out) const {
  if (!includeInactive && !activeInHierarchy_) return;
  for (const auto& c : components_)
    if (void* t = match(c.get())) out.push_back(t);
  for (Transform* child : GetTransform().Children())
    child->GetSceneObject().CollectInChildren(includeInactive, match, out);
}

void SceneObject::VisitInChildren(bool includeInactive, Matcher match, Visitor visit,
                                  void* context) const {
  if (!includeInactive && !activeInHierarchy_) return;
  for (const auto& c : components_)
    if (void* t = match(c.get())) visit(context, t);
  for (Transform* child : GetTransform().Children())
    child->GetSceneObject().VisitInChildren(includeInactive, match, visit, context);
}

// Unlike the walks downwards, this one ignores the active flags, so a match on an inactive
// ancestor counts.
void* SceneObject::FindInParent(Matcher match) const {
  for (const Transform* t = &GetTransform(); t; t = t->Parent())
    for (const auto& c : t->GetSceneObject().components_)
      if (void* m = match(c.get())) return m;
  return nullptr;
}

Component* SceneObject::FindTypeInChildren(bool includeInactive, const ComponentType* type) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  for (const auto& c : components_)
    if (c->type_ == type) return c.get();
  for (Transform* child : GetTransform().Children())
    if (Component* t = child->GetSceneObject().FindTypeInChildren(includeInactive, type)) return t;
  return nullptr;
}

Component* SceneObject::FindTypeInParent(const ComponentType* type) const {
  for (const Transform* t = &GetTransform(); t; t = t->Parent())
    for (const auto& c : t->GetSceneObject().components_)
      if (c->type_ == type) return c.get();
  return nullptr;
}

void SceneObject::RemoveComponentNow(Component& c) {
  auto it = std::find_if(components_.begin(), components_.end(),
                         [&](const auto& p) { return p.get() == &c; });
  // Erasing the entry deletes the component, so c must not be used afterwards. One that is not in
  // the list is ignored.
  if (it != components_.end()) components_.erase(it);
}

}  // namespace Engine

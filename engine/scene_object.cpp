#include "engine/scene_object.h"

#include "engine/world.h"

#include <algorithm>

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

void SceneObject::AttachTransform() {
  auto t = std::make_unique<Transform>();
  transform_ = t.get();
  t->object_ = this;
  t->type_ = &TypeOf<Transform>();
  components_.push_back(std::move(t));
}

SceneObject::~SceneObject() {
  // Components go first (last added first), the transform last.
  while (components_.size() > 1) components_.pop_back();
  components_.clear();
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
    for (SceneObject* o : subtree) {
      const Transform* p = o->transform_->Parent();
      o->activeInHierarchy_ = o->activeSelf_ && (!p || p->GetSceneObject().activeInHierarchy_);
    }
  }
}

bool SceneObject::IsLive() const { return store_ && store_->GetWorld() && !dying_; }

World* SceneObject::GetWorld() const { return store_ ? store_->GetWorld() : nullptr; }

void SceneObject::MarkSurviveLoads() {
  // Only whole trees can survive; the mark goes on the root.
  transform_->Root().GetSceneObject().surviveLoads_ = true;
}

Component* SceneObject::AddComponent(const ComponentType& type) {
  if (!type.factory) return nullptr;
  return Attach(type.factory(), type);
}

Component* SceneObject::Attach(std::unique_ptr<Component> c, const ComponentType& type) {
  Component* raw = c.get();
  raw->object_ = this;
  raw->type_ = &type;
  components_.push_back(std::move(c));
  if (IsLive()) store_->GetWorld()->OnComponentAdded(*raw);
  return raw;
}

void* SceneObject::FindInChildren(bool includeInactive, Matcher match) const {
  if (!includeInactive && !activeInHierarchy_) return nullptr;
  for (const auto& c : components_)
    if (void* t = match(c.get())) return t;
  for (Transform* child : transform_->Children())
    if (void* t = child->GetSceneObject().FindInChildren(includeInactive, match)) return t;
  return nullptr;
}

void SceneObject::CollectInChildren(bool includeInactive, Matcher match, std::vector<void*>& out) const {
  if (!includeInactive && !activeInHierarchy_) return;
  for (const auto& c : components_)
    if (void* t = match(c.get())) out.push_back(t);
  for (Transform* child : transform_->Children())
    child->GetSceneObject().CollectInChildren(includeInactive, match, out);
}

void SceneObject::VisitInChildren(bool includeInactive, Matcher match, Visitor visit, void* context) const {
  if (!includeInactive && !activeInHierarchy_) return;
  for (const auto& c : components_)
    if (void* t = match(c.get())) visit(context, t);
  for (Transform* child : transform_->Children())
    child->GetSceneObject().VisitInChildren(includeInactive, match, visit, context);
}

void* SceneObject::FindInParent(Matcher match) const {
  for (const Transform* t = transform_; t; t = t->Parent())
    for (const auto& c : t->GetSceneObject().components_)
      if (void* m = match(c.get())) return m;
  return nullptr;
}

void SceneObject::RemoveComponentNow(Component& c) {
  auto it = std::find_if(components_.begin(), components_.end(),
                         [&](const auto& p) { return p.get() == &c; });
  if (it != components_.end()) components_.erase(it);
}

}  // namespace Engine

#include "engine/object_store.h"

#include "engine/scene_object.h"

#include <cassert>

namespace Engine {

ObjectStore::~ObjectStore() {
  // Children before parents, so no transform is left pointing at a deleted one.
  while (!objects_.empty()) {
    for (size_t i = objects_.size(); i-- > 0;) {
      if (objects_[i]->GetTransform().ChildCount() == 0) {
        SceneObject& o = *objects_[i];
        if (Transform* p = o.GetTransform().Parent()) std::erase(p->children_, &o.GetTransform());
        o.GetTransform().parent_ = nullptr;
        Take(o);
      }
    }
  }
}

SceneObject& ObjectStore::Add(std::unique_ptr<SceneObject> object) {
  SceneObject& o = *object;
  o.store_ = this;
  o.storeIndex_ = objects_.size();
  objects_.push_back(std::move(object));
  if (!o.GetTransform().Parent()) {
    o.rootIndex_ = roots_.size();
    roots_.push_back(&o);
  } else {
    o.rootIndex_ = SIZE_MAX;
  }
  return o;
}

std::unique_ptr<SceneObject> ObjectStore::Take(SceneObject& o) {
  assert(o.store_ == this);
  const size_t i = o.storeIndex_;
  std::unique_ptr<SceneObject> out = std::move(objects_[i]);
  if (i + 1 != objects_.size()) {
    objects_[i] = std::move(objects_.back());
    objects_[i]->storeIndex_ = i;
  }
  objects_.pop_back();
  if (o.rootIndex_ != SIZE_MAX) {
    roots_[o.rootIndex_] = nullptr;
    o.rootIndex_ = SIZE_MAX;
    if (++rootHoles_ > 64 && rootHoles_ > roots_.size() / 2) CompactRoots();
  }
  o.store_ = nullptr;
  return out;
}

void ObjectStore::TakeAll(ObjectStore& other) {
  other.CompactRoots();
  std::vector<SceneObject*> roots = other.roots_;
  std::vector<std::unique_ptr<SceneObject>> moved = std::move(other.objects_);
  other.objects_.clear();
  other.roots_.clear();
  other.rootHoles_ = 0;
  for (auto& o : moved) {
    SceneObject& so = *o;
    so.store_ = this;
    so.storeIndex_ = objects_.size();
    so.rootIndex_ = SIZE_MAX;
    objects_.push_back(std::move(o));
  }
  for (SceneObject* r : roots) {
    r->rootIndex_ = roots_.size();
    roots_.push_back(r);
  }
}

void ObjectStore::CompactRoots() {
  if (rootHoles_ == 0) return;
  std::erase(roots_, nullptr);
  for (size_t i = 0; i < roots_.size(); ++i) roots_[i]->rootIndex_ = i;
  rootHoles_ = 0;
}

void ObjectStore::OnRootChanged(SceneObject& o) {
  const bool isRoot = o.GetTransform().Parent() == nullptr;
  if (isRoot && o.rootIndex_ == SIZE_MAX) {
    o.rootIndex_ = roots_.size();
    roots_.push_back(&o);
  } else if (!isRoot && o.rootIndex_ != SIZE_MAX) {
    roots_[o.rootIndex_] = nullptr;
    o.rootIndex_ = SIZE_MAX;
    if (++rootHoles_ > 64 && rootHoles_ > roots_.size() / 2) CompactRoots();
  }
}

}  // namespace Engine

/*
 * Keeps each owned object's own indices into two arrays in step with those arrays, so adding,
 * removing and re-rooting need no search. Owned objects sit in a packed array whose order changes
 * on removal. Roots sit in a second array that keeps its order: a leaving root becomes a null
 * hole, and holes are squeezed out later.
 */
#include "engine/object_store.h"

#include "engine/capacity.h"
#include "engine/scene_object.h"

#include <cassert>

namespace Engine {

ObjectStore::~ObjectStore() {
  // Children before parents, so no transform is left pointing at a deleted one.
  while (!objects_.empty()) {
    // Going backwards is safe with Take's swap: the object moved into slot i was already visited
    // in this pass. Parents still holding children wait for the outer loop's next pass.
    for (size_t i = objects_.size(); i-- > 0;) {
      if (objects_[i]->GetTransform().ChildCount() == 0) {
        SceneObject& o = *objects_[i];
        if (Transform* p = o.GetTransform().Parent()) std::erase(p->ChildList(), &o.GetTransform());
        o.GetTransform().parent_ = nullptr;
        Take(o);
      }
    }
  }
}

SceneObject& ObjectStore::Add(std::unique_ptr<SceneObject> object) {
  SceneObject& o = *object;
  o.store_ = this;
  o.storeIndex_ = static_cast<uint32_t>(objects_.size());
  objects_.push_back(std::move(object));
  // The parent must be set before this call for a child to stay out of the roots.
  if (!o.GetTransform().Parent()) {
    o.rootIndex_ = static_cast<uint32_t>(roots_.size());
    roots_.push_back(&o);
  } else {
    o.rootIndex_ = SceneObject::kNotRoot;
  }
  return o;
}

std::unique_ptr<SceneObject> ObjectStore::Take(SceneObject& o) {
  assert(o.store_ == this);
  const size_t i = o.storeIndex_;
  std::unique_ptr<SceneObject> out = std::move(objects_[i]);
  // For the last slot there is nothing to move, and objects_[i] is already null, so writing its
  // index would crash.
  if (i + 1 != objects_.size()) {
    objects_[i] = std::move(objects_.back());
    objects_[i]->storeIndex_ = static_cast<uint32_t>(i);
  }
  objects_.pop_back();
  if (o.rootIndex_ != SceneObject::kNotRoot) {
    roots_[o.rootIndex_] = nullptr;
    o.rootIndex_ = SceneObject::kNotRoot;
    // With 100 slots the 65th hole compacts; with 200 it takes the 101st.
    if (++rootHoles_ > 64 && rootHoles_ > roots_.size() / 2) CompactRoots();
  }
  o.store_ = nullptr;
  return out;
}

void ObjectStore::ReserveMore(size_t count, size_t roots) {
  Engine::ReserveMore(objects_, count);
  Engine::ReserveMore(roots_, roots);
}

void ObjectStore::TakeAll(ObjectStore& other) {
  // Removes the null holes first, since the roots loop below dereferences every entry.
  other.CompactRoots();
  for (auto& o : other.objects_) {
    SceneObject& so = *o;
    so.store_ = this;
    so.storeIndex_ = static_cast<uint32_t>(objects_.size());
    so.rootIndex_ = SceneObject::kNotRoot;
    objects_.push_back(std::move(o));
  }
  for (SceneObject* r : other.roots_) {
    r->rootIndex_ = static_cast<uint32_t>(roots_.size());
    roots_.push_back(r);
  }
  other.objects_.clear();
  other.roots_.clear();
  other.rootHoles_ = 0;
}

void ObjectStore::CompactRoots() {
  if (rootHoles_ == 0) return;
  std::erase(roots_, nullptr);
  for (size_t i = 0; i < roots_.size(); ++i) roots_[i]->rootIndex_ = static_cast<uint32_t>(i);
  rootHoles_ = 0;
}

// Moving from one parent to another changes nothing here; an object that becomes a root goes to
// the end.
void ObjectStore::OnRootChanged(SceneObject& o) {
  const bool isRoot = o.GetTransform().Parent() == nullptr;
  if (isRoot && o.rootIndex_ == SceneObject::kNotRoot) {
    o.rootIndex_ = static_cast<uint32_t>(roots_.size());
    roots_.push_back(&o);
  } else if (!isRoot && o.rootIndex_ != SceneObject::kNotRoot) {
    roots_[o.rootIndex_] = nullptr;
    o.rootIndex_ = SceneObject::kNotRoot;
    if (++rootHoles_ > 64 && rootHoles_ > roots_.size() / 2) CompactRoots();
  }
}

}  // namespace Engine

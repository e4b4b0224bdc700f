// A reference to a hidden child that a copy of a template makes only when it is first used: a
// crowd member's death effect, say, which most members never show. Level data writes it as any
// other reference; the template keeps the child, its runtime copies leave it out until then.
//   1. Engine::ChildRef m_particle;                   // a field: {"ref": "chaser_death_fx"}
//   2. if (SceneObject* fx = m_particle.Get()) ...    // made now if the copy left it out
//   3. if (SceneObject* fx = m_particle.IfMade()) ... // only if it exists; never makes it
#pragma once

#include "engine/object.h"

#include <cassert>

namespace Engine {

class SceneObject;
class Transform;

class ChildRef {
 public:
  ChildRef() = default;
  ChildRef(SceneObject* object);

  // Whether there is a child to use: one that exists, or one a copy can still make (its
  // original and the object it will hang under are both alive).
  explicit operator bool() const;
  // The child, made now when the copy left it out; nullptr when there is none.
  SceneObject* Get() const;
  SceneObject* operator->() const {
    SceneObject* o = Get();
    assert(o && "use of an empty ChildRef");
    return o;
  }
  SceneObject& operator*() const { return *operator->(); }
  // The child only if it already exists.
  SceneObject* IfMade() const { return parent_.IsSet() ? nullptr : object_.Get(); }

  // Waiting to be made: a copy of `original` under `parent`, at the original's local pose.
  bool IsPending() const { return parent_.IsSet(); }
  void SetPending(const SceneObject& original, Transform& parent);
  // While pending: what the child will be copied from, and where it will hang.
  const SceneObject* PendingOriginal() const { return IsPending() ? object_.Get() : nullptr; }
  Transform* PendingParent() const { return parent_.Get(); }

 private:
  // The child; while pending, the original it will be copied from.
  mutable Ref<SceneObject> object_;
  // Set only while pending.
  mutable Ref<Transform> parent_;
};

}  // namespace Engine

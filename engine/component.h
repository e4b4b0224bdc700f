// A component: behaviour attached to a scene object, called by the engine at fixed moments.
//   1. class Spinner : public Component { void OnFrame() override; void Fields(FieldVisitor&)
//   override; };
//   2. RegisterComponent<Spinner>("Spinner").Order(0).Method("Stop", &Spinner::Stop);
//   3. object.AddComponent<Spinner>();   // OnCreate runs inside the add when the object is active
#pragma once

#include "engine/object.h"
#include "engine/object_arena.h"
#include "engine/routine.h"

#include <cstddef>
#include <cstdint>
#include <new>
#include <string_view>

namespace Engine {

class SceneObject;
class Transform;
class World;
class Collider;
class FieldVisitor;
class RenderTexture;
struct ComponentType;

class Component : public Object {
 public:
  Component() = default;
  ~Component() override;

  // Made in an arena batch (a crowd's members), carved from the object arena.
  static void* operator new(size_t size) { return ObjectArena::Allocate(size); }
  static void operator delete(void* p, size_t size) noexcept { ObjectArena::Free(p, size); }
  // Over-aligned classes stay the heap's.
  static void* operator new(size_t size, std::align_val_t a) { return ::operator new(size, a); }
  static void operator delete(void* p, size_t, std::align_val_t a) noexcept {
    ::operator delete(p, a);
  }

  SceneObject& GetSceneObject() const { return *object_; }
  // The world whose running scene holds this component, or nullptr for a template's component
  // or one of a scene still being loaded.
  World* GetWorld() const;
  Transform& GetTransform() const;
  const ComponentType& Type() const { return *type_; }

  bool IsEnabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  // Enabled, on an object that is active in its hierarchy and in the running scene; inline, as
  // the per-frame passes over thousands of components ask it of each.
  bool IsActiveAndEnabled() const;
  // OnStart has run.
  bool IsStarted() const { return started_; }

  template <class T>
  T* GetComponent() const;

  // Runs the routine at once up to its first wait; it ends with this component.
  void StartRoutine(Routine routine);
  void StopAllRoutines();

  // Whether OnFrame / OnPhysicsStep are called, for classes that override them; a component
  // with nothing to do switches them off, so a big crowd costs nothing per frame.
  void SetFrameUpdates(bool on);
  void SetPhysicsStepUpdates(bool on);

  // Calls a method registered under `method` after `seconds` of game time.
  void Invoke(std::string_view method, float seconds);
  // Drops pending calls of `method`, or all of them when empty.
  void CancelInvoke(std::string_view method = {});
  bool IsInvoking(std::string_view method) const;

  // The component's level-data fields ("enabled" is read by the loader for every component).
  virtual void Fields(FieldVisitor& v);

  // Moments. OnCreate: when the object is first active in the running scene. OnStart: once
  // before the component's first frame. OnTriggerContact: a trigger pair began to overlap.
  virtual void OnCreate() {}
  virtual void OnStart() {}
  virtual void OnFrame() {}
  virtual void OnPhysicsStep() {}
  virtual void OnTriggerContact(Collider& other) { (void)other; }
  virtual void OnEnabled() {}
  virtual void OnDisabled() {}
  virtual void OnDestroyed() {}
  virtual void OnQuit() {}
  virtual void OnCameraRendered(RenderTexture& source, RenderTexture& destination);

 private:
  friend class World;
  friend class SceneObject;
  friend struct ComponentDelete;
  // The flags first, one byte in the room Object leaves after its own: every component of
  // every crowd member is 8 bytes smaller for it.
  bool enabled_ : 1 = true;
  bool created_ : 1 = false;      // OnCreate has run
  bool live_ : 1 = false;         // OnEnabled has run without a matching OnDisabled
  bool started_ : 1 = false;      // OnStart has run
  bool startQueued_ : 1 = false;  // waiting in the start list
  bool destroyed_ : 1 = false;    // OnDestroyed has run
  bool frameUpdates_ : 1 = true;
  bool physicsStepUpdates_ : 1 = true;
  SceneObject* object_ = nullptr;
  const ComponentType* type_ = nullptr;
  // Places in the world's per-frame lists; UINT32_MAX for none. 32 bits: a component is in
  // every crowd member, and the lists never hold four billion.
  uint32_t frameSlot_ = UINT32_MAX;
  uint32_t physicsStepSlot_ = UINT32_MAX;
};

}  // namespace Engine

#include "engine/scene_object.h"

// Inline: the per-step passes over thousands of components ask it of each.
inline Engine::Transform& Engine::Component::GetTransform() const {
  return object_->GetTransform();
}

inline bool Engine::Component::IsActiveAndEnabled() const {
  return enabled_ && live_ && object_->activeInHierarchy_;
}

template <class T>
T* Engine::Component::GetComponent() const {
  return object_->GetComponent<T>();
}

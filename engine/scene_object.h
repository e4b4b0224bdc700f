// A scene object: name, tag, layer, active flag, one Transform and the components it owns.
//   1. SceneObject& go = CreateObject("target");
//   2. go.AddComponent<ChaserEntity>();  go.GetComponent<IRoleEntity<IMaster>>();
//   3. go.SetActive(false);  go.MarkSurviveLoads();
#pragma once

#include "engine/block_pool.h"
#include "engine/object.h"
#include "engine/object_arena.h"
#include "engine/object_store.h"
#include "engine/pooled_list.h"

#include <cassert>
#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace Engine {

class Component;
class Transform;
class ObjectStore;
class World;
struct ComponentType;

namespace detail {
// An object's tag and level-data id, shared by reference count: the copies of a template all
// hold the same two, so they cost each copy one pointer. A change makes a block of its own.
class SharedLabels {
 public:
  SharedLabels() : block_(Untagged()) { ++block_->refs; }
  SharedLabels(const SharedLabels& o) : block_(o.block_) { ++block_->refs; }
  SharedLabels& operator=(SharedLabels o) noexcept {
    std::swap(block_, o.block_);
    return *this;
  }
  ~SharedLabels() {
    if (--block_->refs == 0) delete block_;
  }
  const std::string& Tag() const { return block_->tag; }
  const std::string& DataId() const { return block_->dataId; }
  SharedLabels WithTag(std::string tag) const {
    return SharedLabels(std::move(tag), block_->dataId);
  }
  SharedLabels WithDataId(std::string id) const { return SharedLabels(block_->tag, std::move(id)); }

 private:
  struct Block {
    uint32_t refs;
    std::string tag;
    std::string dataId;
  };
  SharedLabels(std::string tag, std::string id)
      : block_(new Block{1, std::move(tag), std::move(id)}) {}
  // "Untagged" and no id: what every object starts with. Held for the process's life.
  static Block* Untagged() {
    static Block* const untagged = new Block{1, "Untagged", ""};
    return untagged;
  }
  Block* block_;
};
}  // namespace detail

// Deletes a component, except a transform: that one is built inside its scene object.
struct ComponentDelete {
  void operator()(Component* c) const;
};
using ComponentPtr = std::unique_ptr<Component, ComponentDelete>;
// An object's components, in a pooled block: a crowd member's objects each keep a short list.
using ComponentList = PooledList<ComponentPtr>;

class SceneObject final : public NamedObject {
 public:
  explicit SceneObject(std::string name = "Object");
  // Named by a text shared with other objects (the copies of a template); room for
  // `components` components, the transform included, so a copy's list is made once.
  explicit SceneObject(const SharedText& name, size_t components = 1);
  ~SceneObject() override;

  // Made in an arena batch (a crowd's members), carved from the object arena.
  static void* operator new(size_t size) { return ObjectArena::Allocate(size); }
  static void operator delete(void* p, size_t size) noexcept { ObjectArena::Free(p, size); }

  Transform& GetTransform() const { return *reinterpret_cast<Transform*>(transform_); }

  const std::string& Tag() const { return labels_.Tag(); }
  void SetTag(std::string tag) { labels_ = labels_.WithTag(std::move(tag)); }
  bool CompareTag(std::string_view tag) const { return labels_.Tag() == tag; }
  int Layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  bool IsActiveSelf() const { return activeSelf_; }
  bool IsActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  // In the running scene, as opposed to a template or a scene still being loaded. Inline:
  // asked for every component a door's copies add, create and enable.
  bool IsLive() const { return store_ && store_->GetWorld() && !dying_; }
  // The world whose running scene holds this object, or nullptr (a template, a scene being loaded).
  World* GetWorld() const { return store_ ? store_->GetWorld() : nullptr; }
  void MarkSurviveLoads();
  bool SurvivesLoads() const { return surviveLoads_; }

  // The id the level data gave this object, for messages.
  const std::string& DataId() const { return labels_.DataId(); }
  void SetDataId(std::string id) { labels_ = labels_.WithDataId(std::move(id)); }

  template <class T>
  T* AddComponent();
  Component* AddComponent(const ComponentType& type);

  // First component of type T (exact class first, then anything derived or implementing T).
  template <class T>
  T* GetComponent() const;
  template <class T>
  std::vector<T*> GetComponents() const;
  // This object, then its descendants depth first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const;
  // Every T on this object and its descendants, depth first.
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
  // Calls fn(T&) for every T that GetComponentsInChildren would list, in its order, without
  // making the list. fn must not add or remove objects or components on the way.
  template <class T, class Fn>
  void ForEachComponentInChildren(bool includeInactive, Fn&& fn) const;
  // This object, then its ancestors.
  template <class T>
  T* GetComponentInParent() const;

  const ComponentList& Components() const { return components_; }

 private:
  friend class World;
  friend class ObjectStore;
  friend class Transform;
  friend class Component;
  friend class CopyPlan;
  friend class ChildRef;
  using Matcher = void* (*)(Component*);
  void* FindInChildren(bool includeInactive, Matcher match) const;
  void* FindInParent(Matcher match) const;
  // The same walks for a final class, matched by its record alone: one compare a component.
  Component* FindTypeInChildren(bool includeInactive, const ComponentType* type) const;
  Component* FindTypeInParent(const ComponentType* type) const;
  void CollectInChildren(bool includeInactive, Matcher match, std::vector<void*>& out) const;
  using Visitor = void (*)(void* context, void* found);
  void VisitInChildren(bool includeInactive, Matcher match, Visitor visit, void* context) const;
  void AttachTransform();
  Component* Attach(std::unique_ptr<Component> c, const ComponentType& type);
  void RemoveComponentNow(Component& c);
  template <class T>
  static T* Cast(Component* c);
  // dynamic_cast<T*>, asked once per component class and T, then answered from that class's
  // record of casts.
  template <class T>
  static T* CastByClass(Component* c);
  static constexpr uint32_t kNotRoot = UINT32_MAX;

  // The flags and the layer first, sharing one 8-byte word: a crowd member is three objects.
  bool activeSelf_ : 1 = true;
  bool activeInHierarchy_ : 1 = true;
  bool surviveLoads_ : 1 = false;
  bool dying_ : 1 = false;  // destruction under way at the end of this frame
  int layer_ = 0;
  // The transform, built here: one heap block per object instead of two, and code that walks
  // thousands of objects reaches a transform without first loading a pointer to it.
  // Five of its fields are pointers: 88 bytes where they take 4 (wasm32).
  static constexpr size_t kTransformSize = sizeof(void*) == 8 ? 104 : 88;
  alignas(8) mutable unsigned char transform_[kTransformSize];
  ComponentList components_;
  detail::SharedLabels labels_;
  ObjectStore* store_ = nullptr;
  // Places in the store's lists; 32 bits, as no store holds four billion objects.
  uint32_t storeIndex_ = 0;
  uint32_t rootIndex_ = kNotRoot;
};

}  // namespace Engine

#include "engine/component_type.h"
#include "engine/transform.h"

namespace Engine::detail {
// Its address names T in a class's record of casts.
template <class T>
inline char kCastKey = 0;
}  // namespace Engine::detail

template <class T>
T* Engine::SceneObject::CastByClass(Component* c) {
  const ComponentType& type = *c->type_;
  const void* key = &detail::kCastKey<T>;
  for (const ComponentType::CastEntry& e : type.casts)
    if (e.target == key)
      return e.offset == ComponentType::kNoCast
                 ? nullptr
                 : reinterpret_cast<T*>(reinterpret_cast<char*>(c) + e.offset);
  // The record holds for every component of the class only if the class is the object's own.
  assert(typeid(*c) == *type.type && "a component's type is the class it was made as");
  T* t = dynamic_cast<T*>(c);
  type.casts.push_back(
      {key, t ? reinterpret_cast<char*>(t) - reinterpret_cast<char*>(c) : ComponentType::kNoCast});
  return t;
}

template <class T>
T* Engine::SceneObject::Cast(Component* c) {
  // A contract is no component class: only the cast can find it.
  if constexpr (std::is_base_of_v<Component, T> && !std::is_abstract_v<T>) {
    if (c->type_ == &TypeOf<T>()) return static_cast<T*>(c);
    // Nothing derives from a final class: the exact type was the only way to match.
    if constexpr (std::is_final_v<T>) return nullptr;
  }
  return CastByClass<T>(c);
}

template <class T>
T* Engine::SceneObject::AddComponent() {
  return static_cast<T*>(Attach(std::make_unique<T>(), TypeOf<T>()));
}

template <class T>
T* Engine::SceneObject::GetComponent() const {
  // The exact class first: a type compare per component, no cast through the hierarchy. This
  // sits on per-frame paths for every chaser.
  // Registered types compare by address: a type_info compare of two different classes falls
  // back to comparing their names.
  if constexpr (std::is_base_of_v<Component, T> && !std::is_abstract_v<T>) {
    const ComponentType* wanted = &TypeOf<T>();
    for (const auto& c : components_)
      if (c->type_ == wanted) return static_cast<T*>(c.get());
    if constexpr (std::is_final_v<T>) return nullptr;
  }
  for (const auto& c : components_)
    if (T* t = CastByClass<T>(c.get())) return t;
  return nullptr;
}

template <class T>
std::vector<T*> Engine::SceneObject::GetComponents() const {
  std::vector<T*> out;
  for (const auto& c : components_)
    if (T* t = Cast<T>(c.get())) out.push_back(t);
  return out;
}

template <class T>
T* Engine::SceneObject::GetComponentInChildren(bool includeInactive) const {
  // Asked of every member a door makes (its animator): no call per component.
  if constexpr (std::is_base_of_v<Component, T> && std::is_final_v<T>)
    return static_cast<T*>(FindTypeInChildren(includeInactive, &TypeOf<T>()));
  return static_cast<T*>(
      FindInChildren(includeInactive, [](Component* c) -> void* { return Cast<T>(c); }));
}

template <class T>
std::vector<T*> Engine::SceneObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<void*> found;
  CollectInChildren(
      includeInactive, [](Component* c) -> void* { return Cast<T>(c); }, found);
  std::vector<T*> out;
  out.reserve(found.size());
  for (void* p : found) out.push_back(static_cast<T*>(p));
  return out;
}

template <class T, class Fn>
void Engine::SceneObject::ForEachComponentInChildren(bool includeInactive, Fn&& fn) const {
  VisitInChildren(
      includeInactive, [](Component* c) -> void* { return Cast<T>(c); },
      [](void* context, void* found) { (*static_cast<Fn*>(context))(*static_cast<T*>(found)); },
      &fn);
}

template <class T>
T* Engine::SceneObject::GetComponentInParent() const {
  // Asked for every collider that comes live (its rigid body).
  if constexpr (std::is_base_of_v<Component, T> && std::is_final_v<T>)
    return static_cast<T*>(FindTypeInParent(&TypeOf<T>()));
  return static_cast<T*>(FindInParent([](Component* c) -> void* { return Cast<T>(c); }));
}

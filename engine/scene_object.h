// A scene object: name, tag, layer, active flag, one Transform and the components it owns.
//   1. SceneObject& go = CreateObject("target");
//   2. go.AddComponent<ChaserEntity>();  go.GetComponent<IRoleEntity<IMaster>>();
//   3. go.SetActive(false);  go.MarkSurviveLoads();
#pragma once

#include "engine/object.h"

#include <memory>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace Engine {

class Component;
class Transform;
class ObjectStore;
class World;
struct ComponentType;

class SceneObject final : public Object {
 public:
  explicit SceneObject(std::string name = "Object");
  // Named by a text shared with other objects (the copies of a template).
  explicit SceneObject(const SharedText& name);
  ~SceneObject() override;

  Transform& GetTransform() const { return *transform_; }

  const std::string& Tag() const { return tag_.Get(); }
  void SetTag(std::string tag) { tag_ = SharedText(std::move(tag)); }
  bool CompareTag(std::string_view tag) const { return tag_.Get() == tag; }
  int Layer() const { return layer_; }
  void SetLayer(int layer) { layer_ = layer; }

  bool IsActiveSelf() const { return activeSelf_; }
  bool IsActiveInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  // In the running scene, as opposed to a template or a scene still being loaded.
  bool IsLive() const;
  // The world whose running scene holds this object, or nullptr (a template, a scene being loaded).
  World* GetWorld() const;
  void MarkSurviveLoads();
  bool SurvivesLoads() const { return surviveLoads_; }

  // The id the level data gave this object, for messages.
  const std::string& DataId() const { return dataId_.Get(); }
  void SetDataId(std::string id) { dataId_ = SharedText(std::move(id)); }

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
  // This object, then its ancestors.
  template <class T>
  T* GetComponentInParent() const;

  const std::vector<std::unique_ptr<Component>>& Components() const { return components_; }

 private:
  friend class World;
  friend class ObjectStore;
  friend class Transform;
  friend class Component;
  friend class CopyPlan;
  using Matcher = void* (*)(Component*);
  void* FindInChildren(bool includeInactive, Matcher match) const;
  void* FindInParent(Matcher match) const;
  void CollectInChildren(bool includeInactive, Matcher match, std::vector<void*>& out) const;
  void AttachTransform();
  Component* Attach(std::unique_ptr<Component> c, const ComponentType& type);
  void RemoveComponentNow(Component& c);
  template <class T>
  static T* Cast(Component* c);
  static constexpr uint32_t kNotRoot = UINT32_MAX;
  // The default tag, one text for every object.
  static const SharedText& UntaggedText();

  Transform* transform_ = nullptr;
  std::vector<std::unique_ptr<Component>> components_;
  SharedText tag_ = UntaggedText();
  SharedText dataId_;
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool surviveLoads_ = false;
  bool dying_ = false;  // destruction under way at the end of this frame
  ObjectStore* store_ = nullptr;
  // Places in the store's lists; 32 bits, as no store holds four billion objects.
  uint32_t storeIndex_ = 0;
  uint32_t rootIndex_ = kNotRoot;
};

}  // namespace Engine

#include "engine/component_type.h"
#include "engine/transform.h"

template <class T>
T* Engine::SceneObject::Cast(Component* c) {
  // A contract is no component class: only the cast can find it.
  if constexpr (std::is_base_of_v<Component, T> && !std::is_abstract_v<T>) {
    if (c->type_ == &TypeOf<T>()) return static_cast<T*>(c);
    // Nothing derives from a final class: the exact type was the only way to match.
    if constexpr (std::is_final_v<T>) return nullptr;
  }
  return dynamic_cast<T*>(c);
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
    if (T* t = dynamic_cast<T*>(c.get())) return t;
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
  return static_cast<T*>(
      FindInChildren(includeInactive, [](Component* c) -> void* { return Cast<T>(c); }));
}

template <class T>
std::vector<T*> Engine::SceneObject::GetComponentsInChildren(bool includeInactive) const {
  std::vector<void*> found;
  CollectInChildren(includeInactive, [](Component* c) -> void* { return Cast<T>(c); }, found);
  std::vector<T*> out;
  out.reserve(found.size());
  for (void* p : found) out.push_back(static_cast<T*>(p));
  return out;
}

template <class T>
T* Engine::SceneObject::GetComponentInParent() const {
  return static_cast<T*>(FindInParent([](Component* c) -> void* { return Cast<T>(c); }));
}

// What the engine knows of a component class: its name for level data, a factory, its
// execution order, which moments it uses, and the methods callable by name.
//   1. RegisterComponent<LevelScene>("LevelScene").Order(-1000);
//   2. RegisterComponent<Master>("Master").Method("TryAgain", &Master::TryAgain);
//   3. RegisterComponent<EndStage>("EndStage").Method("OnTimelineEnd", &EndStage::OnTimelineEnd);
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace Engine {

class Component;

struct ComponentType {
  std::string name;
  const std::type_info* type = nullptr;
  // Lower runs earlier in a scene's creation pass; ties keep file order.
  int executionOrder = 0;
  std::function<std::unique_ptr<Component>()> factory;  // empty for abstract classes
  // Moments the class overrides, so only those join the per-frame lists.
  bool usesFrame = false;
  bool usesPhysicsStep = false;
  bool usesCameraRendered = false;
  // Does nothing while its object is inactive and is never pointed at from outside it, so a
  // template copy may leave out a hidden child holding only such components (an effect) and
  // make it when first shown.
  bool inertWhileInactive = false;
  std::unordered_map<std::string, std::function<void(Component&)>> methods;
  std::unordered_map<std::string, std::function<void(Component&, const std::string&)>>
      stringMethods;
  // Lookups by a base class or a contract, each worked out once per class: a component's class
  // is fixed, so whether it is a T, and where the T sits in it, never change. `target` tells
  // the T asked for (SceneObject's cast key); offset is kNoCast for "not a T".
  struct CastEntry {
    const void* target;
    std::ptrdiff_t offset;
  };
  static constexpr std::ptrdiff_t kNoCast = PTRDIFF_MIN;
  mutable std::vector<CastEntry> casts;
};

namespace detail {
ComponentType& NewComponentType(const std::type_info& type);
void IndexComponentName(ComponentType& type, std::string name);
}  // namespace detail

template <class T>
ComponentType& TypeOf();

// The type registered under a level-data name, or nullptr.
const ComponentType* FindComponentType(std::string_view name);
std::vector<const ComponentType*> RegisteredComponentTypes();

template <class T>
class ComponentTypeBuilder {
 public:
  explicit ComponentTypeBuilder(ComponentType& t) : t_(t) {}
  ComponentTypeBuilder& Order(int order) {
    t_.executionOrder = order;
    return *this;
  }
  ComponentTypeBuilder& InertWhileInactive() {
    t_.inertWhileInactive = true;
    return *this;
  }
  template <class C>
  ComponentTypeBuilder& Method(const std::string& name, void (C::*m)()) {
    t_.methods[name] = [m](Component& c) { (static_cast<T&>(c).*m)(); };
    return *this;
  }
  template <class C>
  ComponentTypeBuilder& Method(const std::string& name, void (C::*m)(const std::string&)) {
    t_.stringMethods[name] = [m](Component& c, const std::string& s) {
      (static_cast<T&>(c).*m)(s);
    };
    return *this;
  }
  template <class C>
  ComponentTypeBuilder& Method(const std::string& name, void (C::*m)(std::string)) {
    t_.stringMethods[name] = [m](Component& c, const std::string& s) {
      (static_cast<T&>(c).*m)(s);
    };
    return *this;
  }

 private:
  ComponentType& t_;
};

// Names a component class for level data; calling it again for the same class is harmless.
template <class T>
ComponentTypeBuilder<T> RegisterComponent(std::string name) {
  ComponentType& t = TypeOf<T>();
  detail::IndexComponentName(t, std::move(name));
  return ComponentTypeBuilder<T>(t);
}

}  // namespace Engine

#include "engine/component.h"

template <class T>
Engine::ComponentType& Engine::TypeOf() {
  static_assert(alignof(T) <= ObjectArena::kAlign, "components are carved from the object arena");
  static ComponentType& t = []() -> ComponentType& {
    ComponentType& n = detail::NewComponentType(typeid(T));
    if constexpr (!std::is_abstract_v<T> && std::is_default_constructible_v<T>)
      n.factory = [] { return std::unique_ptr<Component>(std::make_unique<T>()); };
    n.usesFrame = !std::is_same_v<decltype(&T::OnFrame), decltype(&Component::OnFrame)>;
    n.usesPhysicsStep =
        !std::is_same_v<decltype(&T::OnPhysicsStep), decltype(&Component::OnPhysicsStep)>;
    n.usesCameraRendered =
        !std::is_same_v<decltype(&T::OnCameraRendered), decltype(&Component::OnCameraRendered)>;
    return n;
  }();
  return t;
}

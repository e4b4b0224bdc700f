// Readable class names from run-time type identities.
#pragma once

#include <string>
#include <typeinfo>

namespace Engine {

// The class name without namespaces ("Kest::Core::DebugSettings" -> "DebugSettings");
// template arguments are kept.
std::string SimpleName(const std::type_info& type);

template <class T>
std::string SimpleName() {
  return SimpleName(typeid(T));
}

// The simple name of an object's own run-time class.
template <class T>
std::string SimpleNameOf(const T& object) {
  return SimpleName(typeid(object));
}

}  // namespace Engine

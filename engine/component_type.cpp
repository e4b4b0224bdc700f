/*
 * Holds the process-wide registry of component classes: a deque owns the records and a name index
 * points into it. TypeOf adds a record when a class is first asked for; RegisterComponent then
 * indexes it, and lookups see indexed classes only.
 */
#include "engine/component_type.h"

#include "engine/type_name.h"

#include <algorithm>
#include <deque>
#include <map>

namespace Engine {
namespace {

// Types live for the whole process; a deque keeps their addresses stable.
std::deque<ComponentType>& AllTypes() {
  static std::deque<ComponentType> types;
  return types;
}

std::map<std::string, ComponentType*, std::less<>>& ByName() {
  static std::map<std::string, ComponentType*, std::less<>> names;
  return names;
}

}  // namespace

namespace detail {

ComponentType& NewComponentType(const std::type_info& type) {
  ComponentType& t = AllTypes().emplace_back();
  t.type = &type;
  t.name = SimpleName(type);
  return t;
}

void IndexComponentName(ComponentType& type, std::string name) {
  type.name = name;
  // A reused name now finds the newer class. One class registered as "A", then "B", is found under
  // both.
  ByName()[std::move(name)] = &type;
}

}  // namespace detail

const ComponentType* FindComponentType(std::string_view name) {
  auto it = ByName().find(name);
  return it == ByName().end() ? nullptr : it->second;
}

std::vector<const ComponentType*> RegisteredComponentTypes() {
  std::vector<const ComponentType*> out;
  // Comes out in name order, repeating a class indexed under two names.
  for (const auto& [name, type] : ByName()) out.push_back(type);
  return out;
}

}  // namespace Engine

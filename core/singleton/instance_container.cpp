#include "core/singleton/instance_container.h"

#include "engine/log.h"
#include "engine/type_name.h"

#include <unordered_map>
#include <unordered_set>

namespace Kest::Core {

namespace {

using Engine::Object;

struct InstanceEntry {
  // Objects are keys by address, and an address can be reused after the engine frees an
  // object; the handle tells a live object from a dead one at the same place.
  Engine::Ref<Object> handle;
  std::unordered_set<std::type_index> types;
};

std::unordered_map<std::type_index, Object*> typeInstanceMaps;
std::unordered_map<Object*, InstanceEntry> instanceTypeMaps;

// Drops every binding of the object behind `it` without touching the object itself.
void Drop(std::unordered_map<Object*, InstanceEntry>::iterator it) {
  for (const std::type_index& t : it->second.types) {
    auto bound = typeInstanceMaps.find(t);
    if (bound != typeInstanceMaps.end() && bound->second == it->first)
      typeInstanceMaps.erase(bound);
  }
  instanceTypeMaps.erase(it);
}

// The entry of the live object `instance`, or end(). A leftover entry of a destroyed object that
// lived at the same address is dropped first, so it can never be mistaken for this one.
std::unordered_map<Object*, InstanceEntry>::iterator FindEntry(Object* instance) {
  auto it = instanceTypeMaps.find(instance);
  if (it == instanceTypeMaps.end()) return it;
  if (it->second.handle == Engine::Ref<Object>(instance)) return it;
  Drop(it);
  return instanceTypeMaps.end();
}

// True when `object` is bound and still alive; a destroyed one loses its bindings here.
bool IsAliveOrDrop(Object* object) {
  auto it = instanceTypeMaps.find(object);
  if (it == instanceTypeMaps.end()) return false;
  if (it->second.handle) return true;
  Drop(it);
  return false;
}

}  // namespace

void InstanceContainer::Bind(Object* instance) {
  if (!instance) return;
  Bind(instance, false, {typeid(*instance)});
}

void InstanceContainer::Bind(Object* instance, bool force, const TypeList& types) {
  auto entry = FindEntry(instance);
  if (entry == instanceTypeMaps.end())
    entry =
        instanceTypeMaps.emplace(instance, InstanceEntry{Engine::Ref<Object>(instance), {}}).first;
  for (const std::type_info& info : types) {
    const std::type_index type(info);
    if (entry->second.types.count(type)) continue;
    auto bound = typeInstanceMaps.find(type);
    if (bound != typeInstanceMaps.end()) {
      Object* other = bound->second;
      if (IsAliveOrDrop(other)) {
        if (!force) {
          Engine::Log::Warning(
              "InstanceContainer->Bind: can NOT bind type [{0}] to instance [{1}], because type "
              "ALREADY bind to other instance [{2}]",
              Engine::SimpleName(info), Engine::SimpleNameOf(*instance),
              Engine::SimpleNameOf(*other));
          continue;
        }
        Unbind(other, {info});
      }
    }
    typeInstanceMaps[type] = instance;
    entry->second.types.insert(type);
  }
}

void InstanceContainer::Unbind(Object* instance, const TypeList& types) {
  if (!instance) return;
  auto entry = FindEntry(instance);
  if (entry == instanceTypeMaps.end()) return;
  auto& set = entry->second.types;
  for (const std::type_info& info : types) {
    const std::type_index type(info);
    if (!set.count(type)) continue;
    auto bound = typeInstanceMaps.find(type);
    if (bound != typeInstanceMaps.end() && bound->second == instance) typeInstanceMaps.erase(bound);
    set.erase(type);
  }
  if (set.empty()) instanceTypeMaps.erase(entry);
}

void InstanceContainer::UnbindAll(Object* instance) {
  if (!instance) return;
  auto entry = FindEntry(instance);
  if (entry != instanceTypeMaps.end()) Drop(entry);
}

Object* InstanceContainer::Get(std::type_index type) {
  auto bound = typeInstanceMaps.find(type);
  if (bound == typeInstanceMaps.end()) return nullptr;
  Object* object = bound->second;
  return IsAliveOrDrop(object) ? object : nullptr;
}

void InstanceContainer::Reset() {
  typeInstanceMaps.clear();
  instanceTypeMaps.clear();
}

}  // namespace Kest::Core

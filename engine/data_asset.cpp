/*
 * Keeps the registry of asset types, searched in order by name or by C++ type; registering a name
 * again overwrites its entry in place.
 */
#include "engine/data_asset.h"

#include <deque>

namespace Engine {
namespace {
std::deque<AssetType>& AssetTypes() {
  // A deque, because push_back leaves pointers already returned by FindAssetType valid.
  static std::deque<AssetType> types;
  return types;
}
}  // namespace

void detail::AddAssetType(AssetType type) {
  for (auto& t : AssetTypes())
    if (t.name == type.name) {
      t = std::move(type);
      return;
    }
  AssetTypes().push_back(std::move(type));
}

const AssetType* FindAssetType(std::string_view name) {
  for (const auto& t : AssetTypes())
    if (t.name == name) return &t;
  return nullptr;
}

const AssetType* FindAssetType(const std::type_info& type) {
  for (const auto& t : AssetTypes())
    if (*t.type == type) return &t;
  return nullptr;
}

}  // namespace Engine

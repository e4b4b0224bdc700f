// A data asset: a record of level data loaded from a file (catalogue, settings, timeline).
//   1. class LevelSettings : public DataAsset { void Fields(FieldVisitor& v) override; };
//   2. RegisterAsset<LevelSettings>("LevelSettings");
//   3. Resources::Load<LevelSettings>("settings/level_settings");
#pragma once

#include "engine/object.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <typeinfo>

namespace Engine {

class FieldVisitor;

class DataAsset : public NamedObject {
 public:
  virtual void Fields(FieldVisitor& v) { (void)v; }
  // Checked once its fields are read; a false answer fails the load with `problem`.
  virtual bool Validate(std::string& problem) const {
    (void)problem;
    return true;
  }
};

struct AssetType {
  std::string name;
  const std::type_info* type = nullptr;
  std::function<std::unique_ptr<DataAsset>()> factory;
};

namespace detail {
void AddAssetType(AssetType type);
}
const AssetType* FindAssetType(std::string_view name);
const AssetType* FindAssetType(const std::type_info& type);

template <class T>
void RegisterAsset(std::string name) {
  detail::AddAssetType(AssetType{std::move(name), &typeid(T),
                                 [] { return std::unique_ptr<DataAsset>(std::make_unique<T>()); }});
}

}  // namespace Engine

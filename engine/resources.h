// Templates and data assets by path under the resource folder (assetRoot/resources), cached.
//   1. SceneObject* chaser = Resources::LoadObject("roles/chaser");
//   2. auto* settings = Resources::Load<LevelSettings>("settings/level_settings");
//   3. auto* panel = Resources::Load<LevelResultPanel>("ui/result_panel");  // a template's
//   component
// A path that leaves the folder is refused with an error; a path that names nothing gives
// nullptr without a message, so callers can fall back.
#pragma once

#include "engine/data_asset.h"
#include "engine/object.h"

#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <type_traits>

namespace Engine {

class World;
class SceneObject;
class ObjectStore;

// Why `path` can not name a file inside an asset folder: it leaves it (absolute, a root name,
// "..", a backslash or a NUL) or names no file; empty when it is fine. Checked by text only.
std::string AssetFilePathProblem(std::string_view path);
// As AssetFilePathProblem, and also that the file exists under `assetRoot` and no link on the
// way leads out of it.
std::string AssetFileProblem(const std::filesystem::path& assetRoot, std::string_view path);

class Resources {
 public:
  Resources(World& world, std::string root);
  ~Resources();

  struct Found {
    SceneObject* object = nullptr;  // a template's root
    DataAsset* asset = nullptr;
  };
  // What the path holds; `error` is set for refused paths and bad files, empty otherwise.
  Found LoadAny(std::string_view path, std::string& error);

  // The file a path names, or nothing (with `error`) when it leaves the folder.
  std::optional<std::filesystem::path> Resolve(std::string_view path, std::string& error) const;

  // Drops cache entries whose asset the engine has destroyed.
  void ForgetDestroyed();

  // On the current world; errors are logged.
  static SceneObject* LoadObject(std::string_view path);
  template <class T>
  static T* Load(std::string_view path);

 private:
  static Found LoadLogged(std::string_view path);
  World& world_;
  std::filesystem::path root_;
  std::map<std::string, std::unique_ptr<ObjectStore>, std::less<>> templates_;
  std::map<std::string, SceneObject*, std::less<>> templateRoots_;
  std::map<std::string, Ref<DataAsset>, std::less<>> assets_;
  std::set<std::string, std::less<>> loading_;  // paths being read, to refuse cycles
};

}  // namespace Engine

#include "engine/scene_object.h"

template <class T>
T* Engine::Resources::Load(std::string_view path) {
  const Found f = LoadLogged(path);
  if constexpr (std::is_same_v<T, SceneObject>) {
    return f.object;
  } else if constexpr (std::is_base_of_v<Component, T>) {
    return f.object ? f.object->GetComponent<T>() : nullptr;
  } else {
    return f.asset ? dynamic_cast<T*>(f.asset) : nullptr;
  }
}

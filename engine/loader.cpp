/*
 * Turns scene and resource JSON into objects and data assets, and hands over either the whole file
 * or nothing. Scenes and templates are built by an ObjectBuilder into a local staging store, get
 * their fields read in a second step, and move to the caller's store only if no fault was
 * recorded. A data asset instead fills itself through a FieldReader and is validated before it is
 * handed out. LoadSceneFile checks the name and the path, then passes the text on to
 * LoadSceneText.
 */
#include "engine/loader.h"

#include "engine/asset_file.h"
#include "engine/data_asset.h"
#include "engine/object_builder.h"
#include "engine/object_store.h"
#include "engine/strict_json.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace Engine {
namespace {

using Json = nlohmann::json;
namespace fs = std::filesystem;

bool ReadFile(const std::string& file, std::string& text, std::string& error) {
  if (ReadRegularFile(file, kMaxLevelFileBytes, text, error)) return true;
  error = file + ": " + error;
  return false;
}

bool Parse(const std::string& text, const std::string& file, Json& out, std::string& error) {
  if (!ParseLevelJson(text, file, out, error)) return false;
  if (!out.is_object()) {
    error = file + ": expected an object at the top";
    return false;
  }
  return true;
}

void Discard(ObjectStore& store) {
  ObjectStore trash;
  trash.TakeAll(store);  // its destructor deletes what a failed file built
}

}  // namespace

// A name has 1 to 128 characters. Without dots or slashes it stays a single path component, so it
// cannot climb with "..". The cast is needed because isalnum is undefined for negative char
// values.
bool IsValidSceneName(const std::string& name) {
  if (name.empty() || name.size() > 128) return false;
  for (const char c : name)
    if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-')) return false;
  return true;
}

bool LoadSceneText(World& world, const std::string& text, const std::string& fileName,
                   ObjectStore& into, std::vector<Component*>& fileOrder, std::string& error) {
  Json j;
  if (!Parse(text, fileName, j, error)) return false;
  // Runs before the test for "objects", so a scene that says "object" by mistake is told which
  // field is wrong, not just that one is missing.
  for (const auto& [key, value] : j.items())
    if (key != "objects") {
      error = fileName + ": unknown field '" + key + "' (a scene holds \"objects\")";
      return false;
    }
  if (!j.contains("objects") || !j["objects"].is_array()) {
    error = fileName + ": field 'objects': expected an array of objects";
    return false;
  }
  // `into` is not touched until the whole file has been read without a fault.
  ObjectStore staging;
  ObjectBuilder b(world, fileName, staging);
  const Json& objects = j["objects"];
  // append, not "#" + ...: GCC 12 at -O3 takes that for an overlapping copy (-Wrestrict).
  for (size_t i = 0; i < objects.size() && !b.fault.failed; ++i)
    b.BuildObject(objects[i], nullptr, std::string("#").append(std::to_string(i + 1)),
                  b.TopDepth());
  // Runs once all the objects are built, so that a reference can name an object further down the
  // file.
  if (!b.fault.failed) b.ReadFields();
  if (b.fault.failed) {
    error = b.fault.message;
    Discard(staging);
    return false;
  }
  // Replaces the caller's list; after a fault the list is left as it was.
  fileOrder = b.FileOrder();
  into.TakeAll(staging);
  return true;
}

bool LoadSceneFile(World& world, const std::string& assetRoot, const std::string& name,
                   ObjectStore& into, std::vector<Component*>& fileOrder, std::string& error) {
  if (!IsValidSceneName(name)) {
    error = "scene name '" + name + "' is not valid: use letters, digits, '_' and '-' only";
    return false;
  }
  const std::string file = assetRoot + "/scenes/" + name + ".json";
  {
    // A link must not lead out of the level-data folder, as for resources.
    std::error_code ec;
    fs::path root = fs::weakly_canonical(assetRoot, ec);
    // A trailing slash leaves an empty last component, which the target does not have at that
    // place, so the comparison below would refuse each scene.
    if (root.filename().empty()) root = root.parent_path();  // "assets/"
    const fs::path target = fs::weakly_canonical(file, ec);
    const auto [rootEnd, targetIt] =
        std::mismatch(root.begin(), root.end(), target.begin(), target.end());
    if (ec || rootEnd != root.end()) {
      error = file + ": scene '" + name + "' leads out of the level data folder";
      return false;
    }
  }
  std::string text;
  if (!ReadFile(file, text, error)) {
    std::error_code ec;
    // Looked up only after the read failed, so it just picks the message: a file that is missing
    // is told apart from one that cannot be read.
    if (!fs::exists(file, ec)) error = "scene '" + name + "' not found: " + error;
    return false;
  }
  return LoadSceneText(world, text, file, into, fileOrder, error);
}

bool LoadResourceText(World& world, const std::string& text, const std::string& fileName,
                      ObjectStore& into, LoadedResource& out, std::string& error) {
  Json j;
  if (!Parse(text, fileName, j, error)) return false;
  if (j.contains("object")) {
    // "object" alone decides for a template, so a file with both "object" and "type" is refused
    // here.
    if (j.size() != 1) {
      error = fileName + ": a template holds only \"object\"";
      return false;
    }
    ObjectStore staging;
    ObjectBuilder b(world, fileName, staging);
    SceneObject* root = b.BuildObject(j["object"], nullptr, "#1", b.TopDepth());
    if (!b.fault.failed) b.ReadFields();
    if (b.fault.failed) {
      error = b.fault.message;
      Discard(staging);
      return false;
    }
    into.TakeAll(staging);
    // Only points at the root; the object itself went to `into`.
    out.object = root;
    return true;
  }
  if (!j.contains("type") || !j["type"].is_string()) {
    error = fileName + ": expected \"object\" (a template) or \"type\" (a data asset)";
    return false;
  }
  const std::string typeName = j["type"].get<std::string>();
  const AssetType* type = FindAssetType(typeName);
  if (!type) {
    error = fileName + ": unknown asset type '" + typeName + "'";
    return false;
  }
  std::unique_ptr<DataAsset> asset = type->factory();
  // The builder serves here as context and fault record for the field reader; its store is not
  // handed on.
  ObjectStore unused;
  ObjectBuilder b(world, fileName, unused);
  b.componentType = typeName;
  FieldReader reader(b, j);
  asset->Fields(reader);
  if (!b.fault.failed) {
    // Needs Fields to have run, since what is left over then is a key that no field asked for.
    // "type" was read above without the reader, so it is excepted.
    const std::string extra = reader.UnusedKey({"type"});
    if (!extra.empty()) b.Fail(extra, "unknown field");
  }
  if (!b.fault.failed) {
    std::string problem;
    if (!asset->Validate(problem)) b.Fail("", problem);
  }
  if (b.fault.failed) {
    error = b.fault.message;
    return false;
  }
  asset->SetName(typeName);
  out.asset = std::move(asset);
  return true;
}

}  // namespace Engine

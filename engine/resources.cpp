/*
 * Turns a path under the resource folder into a template's root object or a data asset, and
 * answers repeat requests from maps keyed by the path text as given. LoadAny does the work: it
 * looks in the caches, has Resolve keep the path inside the folder, stops cycles and deep nesting,
 * then lets LoadResourceText build the content. Template stores are owned here, while assets are
 * handed to the world and only referred to. The static loaders pass through LoadLogged, which uses
 * the current world's resources.
 */
#include "engine/resources.h"

#include "engine/asset_file.h"
#include "engine/loader.h"
#include "engine/log.h"
#include "engine/object_store.h"
#include "engine/world.h"

namespace Engine {

namespace fs = std::filesystem;

namespace {
// Files read inside one another (templates placing or naming templates); far more than any
// level needs, few enough that a chain of files never runs the loader off the stack.
constexpr size_t kMaxNestedFiles = 64;
}  // namespace

Resources::Resources(World& world, std::string root) : world_(world), root_(std::move(root)) {}

Resources::~Resources() = default;

namespace {

// Leaves the folder by its text alone: absolute, a root name, "..", a backslash or a NUL.
bool LeavesByText(std::string_view path, const fs::path& normal) {
  if (normal.is_absolute() || normal.has_root_name() || path.find('\\') != std::string_view::npos ||
      path.find('\0') != std::string_view::npos)
    return true;
  // Normalising has already folded inner steps away, so a ".." is left only where the path climbs
  // out: "a/../b" is "b" and passes, "a/../../b" is "../b" and is refused.
  for (const auto& part : normal)
    if (part == "..") return true;
  return false;
}

}  // namespace

std::string AssetFilePathProblem(std::string_view path) {
  const fs::path p = fs::path(std::string(path)).lexically_normal();
  if (LeavesByText(path, p)) return "path '" + std::string(path) + "' leaves the asset folder";
  // Normalised, "a/.." becomes "." and "a/" keeps its trailing slash and so has no filename; both
  // name a folder at best.
  if (p.empty() || p == "." || !p.has_filename())
    return "path '" + std::string(path) + "' names no file";
  return {};
}

std::string AssetFileProblem(const fs::path& assetRoot, std::string_view path) {
  std::string why = AssetFilePathProblem(path);
  if (!why.empty()) return why;
  std::error_code ec;
  // Links inside the folder must not lead out of it either.
  const fs::path root = fs::weakly_canonical(assetRoot, ec);
  const fs::path file = fs::weakly_canonical(assetRoot / fs::path(std::string(path)), ec);
  // Compares whole path parts, not characters, so with root "/data/assets" a file in
  // "/data/assets2" does not count as inside. The file is inside only when every part of the root
  // was matched.
  const auto [rootEnd, fileIt] = std::mismatch(root.begin(), root.end(), file.begin(), file.end());
  if (rootEnd != root.end())
    return "path '" + std::string(path) + "' leads out of the asset folder";
  if (!fs::is_regular_file(file, ec))
    return "no file '" + std::string(path) + "' in the asset folder";
  return {};
}

std::optional<fs::path> Resources::Resolve(std::string_view path, std::string& error) const {
  const fs::path p = fs::path(std::string(path)).lexically_normal();
  bool leaves = LeavesByText(path, p);
  if (!leaves) {
    // Links inside the folder must not lead out of it either.
    std::error_code ec;
    const fs::path root = fs::weakly_canonical(root_, ec);
    // The extension is appended to the text, not swapped in, so "roles/chaser.v2" looks for
    // "roles/chaser.v2.json".
    const fs::path file = fs::weakly_canonical(root_ / (p.string() + ".json"), ec);
    const auto [rootEnd, fileIt] =
        std::mismatch(root.begin(), root.end(), file.begin(), file.end());
    if (rootEnd != root.end()) leaves = true;
    // The file may not exist: weakly_canonical accepts missing trailing parts, so callers test for
    // it themselves.
    if (!leaves) return file;
  }
  error = "resource path '" + std::string(path) + "' leaves the resource folder";
  return std::nullopt;
}

Resources::Found Resources::LoadAny(std::string_view path, std::string& error) {
  error.clear();
  if (path.empty()) return {};
  if (auto it = templateRoots_.find(path); it != templateRoots_.end()) return {it->second, nullptr};
  if (auto it = assets_.find(path); it != assets_.end()) {
    if (it->second) return {nullptr, it->second.Get()};
    // The asset was destroyed since it was cached; drop the entry and read the file afresh.
    assets_.erase(it);
  }
  const auto file = Resolve(path, error);
  if (!file) return {};
  if (!fs::is_regular_file(*file)) return {};
  const std::string key(path);
  if (loading_.count(key)) {
    error = "resource '" + key + "' refers to itself";
    return {};
  }
  // loading_ holds one key per file still being read, so its size is the nesting depth: with 64
  // under way, the next is refused.
  if (loading_.size() >= kMaxNestedFiles) {
    error = "resource '" + key + "' is read inside " + std::to_string(kMaxNestedFiles) +
            " other resources: too deep";
    return {};
  }
  std::string text;
  if (!ReadRegularFile(*file, kMaxLevelFileBytes, text, error)) {
    error = file->string() + ": " + error;
    return {};
  }
  loading_.insert(key);
  // The store stays local until the load succeeds, so a failed load discards what it built there
  // and caches nothing; the next request tries again.
  auto store = std::make_unique<ObjectStore>();
  LoadedResource loaded;
  const bool ok = LoadResourceText(world_, text, file->string(), *store, loaded, error);
  loading_.erase(key);
  if (!ok) return {};
  if (loaded.object) {
    SceneObject* root = loaded.object;
    // The root pointer points into this store, so both entries must live and go together.
    templates_[key] = std::move(store);
    templateRoots_[key] = root;
    return {root, nullptr};
  }
  loaded.asset->SetName(key);  // assets are known by where they came from
  DataAsset& asset = world_.AdoptAsset(std::move(loaded.asset));
  assets_[key] = &asset;
  return {nullptr, &asset};
}

void Resources::ForgetDestroyed() {
  std::erase_if(assets_, [](const auto& e) { return !e.second; });
}

Resources::Found Resources::LoadLogged(std::string_view path) {
  std::string error;
  const Found f = World::Current().GetResources().LoadAny(path, error);
  if (!error.empty()) Log::Error("Resources->Load: {0}", error);
  return f;
}

SceneObject* Resources::LoadObject(std::string_view path) { return LoadLogged(path).object; }

}  // namespace Engine

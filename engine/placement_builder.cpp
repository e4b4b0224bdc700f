#include "engine/placement_builder.h"

#include "engine/copy.h"
#include "engine/object_builder.h"
#include "engine/scene_object.h"
#include "engine/world.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <set>
#include <vector>

namespace Engine {
namespace {

using Json = nlohmann::json;

// Levels of objects under and including `t`.
int Height(const Transform& t) {
  int below = 0;
  for (const Transform* c : t.Children()) below = std::max(below, Height(*c));
  return below + 1;
}

// Objects under and including `t`.
size_t Count(const Transform& t) {
  size_t n = 1;
  for (const Transform* c : t.Children()) n += Count(*c);
  return n;
}

}  // namespace

const SceneObject* PlacementBuilder::FindTemplate(const Json& j, int depth, std::string& path) {
  if (!j.is_string() || j.get<std::string>().empty()) {
    b_.Fail("template", "expected a template path");
    return nullptr;
  }
  path = j.get<std::string>();
  std::string error;
  // The template's root takes the placement's place.
  const Resources::Found found = b_.LoadResource(path, depth - 1, error);
  if (!error.empty()) {
    b_.Fail("template", error);
    return nullptr;
  }
  if (found.asset) {
    b_.Fail("template", "'" + path + "' is a data asset, not a template");
    return nullptr;
  }
  if (!found.object) {
    b_.Fail("template", "no template at '" + path + "'");
    return nullptr;
  }
  // A template read before, elsewhere, is checked here against where it is placed now.
  if (depth - 1 + Height(found.object->GetTransform()) > ObjectBuilder::kMaxObjectDepth) {
    b_.Fail("template", "objects nested more than " +
                            std::to_string(ObjectBuilder::kMaxObjectDepth) +
                            " levels deep inside template '" + path + "'");
    return nullptr;
  }
  return found.object;
}

// A copy of a cached template, joined to this file: its objects get addresses under the
// placement's id, its components join the creation pass here, and the placement's values and
// overrides apply over the template's.
SceneObject* PlacementBuilder::Build(const Json& j, Transform* parent, int depth) {
  static const std::set<std::string> kKeys = {"template", "id",         "name",     "tag",
                                              "layer",    "active",     "position", "rotation",
                                              "scale",    "components", "inner",    "children"};
  std::string id;
  std::string path;
  if (!b_.ReadId(j, id) || !b_.CheckKeys(j, kKeys)) return nullptr;
  const SceneObject* original = FindTemplate(j["template"], depth, path);
  // Counted before the copy is made: twelve templates each placing the next four times make
  // millions of objects.
  if (!original) return nullptr;
  const size_t count = Count(original->GetTransform());
  if (!b_.RoomFor(count, "placing template '" + path + "' (" + std::to_string(count) + " objects)"))
    return nullptr;

  SceneObject& root = CopyHierarchy(*original, b_.into_);
  // The copy's own activity is settled last, as for any object (see ReadActive).
  const bool templateActive = root.IsActiveSelf();
  root.SetActive(true);
  if (parent) root.GetTransform().SetParent(parent, false);

  std::vector<SceneObject*> copies;
  detail::CollectSubtree(root, false, copies);
  InnerObjects inner;
  for (SceneObject* o : copies) {
    for (const auto& c : o->Components())
      if (c.get() != &o->GetTransform()) b_.fileOrder_.push_back(c.get());
    if (o != &root && !o->DataId().empty()) inner[o->DataId()] = o;
  }
  root.SetDataId(id);
  if (!id.empty()) b_.ids_[id] = &root;
  for (const auto& [address, o] : inner) {
    if (id.empty()) {
      o->SetDataId({});  // nothing outside can name it
      continue;
    }
    const std::string full = id + "/" + address;
    if (b_.ids_.count(full)) {
      b_.Fail("id", "duplicate id '" + full + "'");
      return nullptr;
    }
    b_.ids_[full] = o;
    o->SetDataId(full);
  }

  b_.ReadValues(j, root);
  const std::optional<bool> active = b_.ReadActive(j);
  if (b_.fault.failed) return nullptr;
  if (j.contains("components") &&
      !OverrideComponents(j["components"], root, "template '" + path + "'"))
    return nullptr;
  if (j.contains("inner") && !OverrideInner(j["inner"], inner, path)) return nullptr;
  if (!b_.BuildChildren(j, root, b_.objectId, depth)) return nullptr;
  root.SetActive(active.value_or(templateActive));
  return &root;
}

// Each entry changes the fields it gives on the first component of its type; the fields are
// read with the rest of the file, so they may name any object in it.
bool PlacementBuilder::OverrideComponents(const Json& list, SceneObject& o,
                                          const std::string& what) {
  return b_.EachComponentEntry(
      list, [&](const Json& c, const std::string& where, const std::string& typeName) {
        Component* target = nullptr;
        for (const auto& comp : o.Components())
          if (comp->Type().name == typeName) {
            target = comp.get();
            break;
          }
        if (!target) {
          b_.Fail(where, what + " has no component '" + typeName + "'");
          return false;
        }
        if (!b_.ReadEnabled(c, *target, typeName)) return false;
        b_.pending_.push_back({target, &c, b_.objectId, true});
        return true;
      });
}

bool PlacementBuilder::OverrideInner(const Json& j, const InnerObjects& inner,
                                     const std::string& path) {
  if (!j.is_object()) {
    b_.Fail("inner", "expected an object keyed by ids inside the template");
    return false;
  }
  static const std::set<std::string> kKeys = {"name",     "tag",      "layer", "active",
                                              "position", "rotation", "scale", "components"};
  const std::string placement = b_.objectId;
  for (const auto& [key, value] : j.items()) {
    const auto it = inner.find(key);
    if (it == inner.end()) {
      b_.Fail("inner." + key, "template '" + path + "' has no object '" + key + "'");
      return false;
    }
    SceneObject& o = *it->second;
    b_.objectId = placement + "/" + key;
    if (!value.is_object()) {
      b_.Fail("", "expected an object");
      return false;
    }
    for (const auto& [k, v] : value.items())
      if (!kKeys.count(k)) {
        b_.Fail(k, k == "id" || k == "template" || k == "children"
                       ? "can not be changed on an object inside a template"
                       : "unknown field");
        return false;
      }
    b_.ReadValues(value, o);
    const std::optional<bool> active = b_.ReadActive(value);
    if (b_.fault.failed) return false;
    if (value.contains("components") &&
        !OverrideComponents(value["components"], o,
                            "object '" + key + "' of template '" + path + "'"))
      return false;
    if (active) o.SetActive(*active);
  }
  b_.objectId = placement;
  return true;
}

}  // namespace Engine

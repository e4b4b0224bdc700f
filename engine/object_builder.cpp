/*
 * Turns a file's JSON into scene objects in two steps. BuildObject walks the tree depth first,
 * makes each object with its components and children, and queues every component's JSON;
 * ReadFields then hands those queued entries to the components, and has to come after the tree so
 * that a reference can name an object further down the file. The first problem is kept in the
 * fault, and the walk stops by passing false or null back up. Builders for files read inside other
 * files share the thread's object count and placement depth.
 */
#include "engine/object_builder.h"

#include "engine/component_type.h"
#include "engine/log.h"
#include "engine/object_store.h"
#include "engine/placement_builder.h"
#include "engine/project_settings.h"
#include "engine/scene_object.h"
#include "engine/world.h"

#include <nlohmann/json.hpp>

#include <algorithm>

namespace Engine {
namespace {

using Json = nlohmann::json;

// The depth of the placement whose template is being read, so objects inside a chain of
// templates count from where the chain was placed.
thread_local int g_placementDepth = 0;
// Objects made by the outermost file being read and every file read inside it (templates it
// places or names), against ProjectSettings::maxSceneObjects: a chain of templates that copy
// each other would otherwise hold the limit in every file of the chain.
thread_local int g_openBuilders = 0;
thread_local size_t g_madeInLoad = 0;

}  // namespace

// The base depth is taken from whatever placement is being loaded at this moment, so a builder
// made inside LoadResource starts at the depth given there.
ObjectBuilder::ObjectBuilder(World& world, std::string file, ObjectStore& into)
    : world_(world), file_(std::move(file)), into_(into), baseDepth_(g_placementDepth) {
  // Only the outermost builder starts the count afresh; one made while another is alive adds to
  // the same total.
  if (g_openBuilders++ == 0) g_madeInLoad = 0;
}

ObjectBuilder::~ObjectBuilder() { --g_openBuilders; }

Resources::Found ObjectBuilder::LoadResource(const std::string& path, int placementDepth,
                                             std::string& error) {
  // The depth is swapped only for the length of the load and put back afterwards, so the rest of
  // this file still counts from its own placement.
  const int outer = g_placementDepth;
  g_placementDepth = placementDepth;
  const Resources::Found found = world_.GetResources().LoadAny(path, error);
  g_placementDepth = outer;
  return found;
}

// Empty parts are left out. With all set it reads like: level.json: object 'door': component
// 'NavAgent': field 'speed'.
std::string ObjectBuilder::Place(const std::string& where) const {
  std::string m = file_;
  if (!objectId.empty()) m += ": object '" + objectId + "'";
  if (!componentType.empty()) m += ": component '" + componentType + "'";
  if (!where.empty()) m += ": field '" + where + "'";
  return m;
}

void ObjectBuilder::Fail(const std::string& where, const std::string& problem) {
  // The first failure wins, so callers may carry on to a convenient point to stop. The place comes
  // from objectId and componentType as they stand now, so both must be right before the call.
  if (fault.failed) return;
  fault.failed = true;
  fault.message = Place(where) + ": " + problem;
}

void ObjectBuilder::Warn(const std::string& where, const std::string& problem) {
  Log::Warning("{0}: {1}", Place(where), problem);
}

// Reports through `problem` and never calls Fail itself; the caller decides how to present it.
bool ObjectBuilder::ResolveRef(const Json& j, RefField& field, std::string& problem) {
  if (!j.is_object() || (!j.contains("ref") && !j.contains("resource"))) {
    problem = "expected {\"ref\": \"<id>\"} or {\"resource\": \"<path>\"}";
    return false;
  }
  for (const auto& [key, value] : j.items())
    if (key != "ref" && key != "resource" && key != "component") {
      problem = "unknown key '" + key + "' in a reference";
      return false;
    }
  std::string component;
  if (j.contains("component")) {
    if (!j["component"].is_string()) {
      problem = "'component' must be a type name";
      return false;
    }
    component = j["component"].get<std::string>();
  }
  const auto fromObject = [&](SceneObject& o, const std::string& what) {
    if (!component.empty()) {
      // The first component with the type name decides: if the field does not take it, the search
      // ends there, even when a second one of that type follows.
      for (const auto& c : o.Components())
        if (c->Type().name == component) {
          if (field.Set(c.get())) return true;
          problem = "component '" + component + "' of " + what + " is not a " + field.TypeName();
          return false;
        }
      problem = what + " has no component '" + component + "'";
      return false;
    }
    if (field.SetFromSceneObject(o)) return true;
    problem = what + " is not a " + field.TypeName() + " and has none";
    return false;
  };
  if (j.contains("ref")) {
    if (!j["ref"].is_string()) {
      problem = "'ref' must be an object id";
      return false;
    }
    const std::string id = j["ref"].get<std::string>();
    // Ids are per builder, so a reference can't reach into another file; it also finds only
    // objects already built, which is why fields are read last.
    auto it = ids_.find(id);
    if (it == ids_.end()) {
      problem = "no object with id '" + id + "' in this file";
      return false;
    }
    return fromObject(*it->second, "object '" + id + "'");
  }
  if (!j["resource"].is_string()) {
    problem = "'resource' must be a resource path";
    return false;
  }
  const std::string path = j["resource"].get<std::string>();
  std::string error;
  // A referenced template is not placed here: its objects nest on their own.
  const Resources::Found found = LoadResource(path, 0, error);
  // Checked before the result, so a resource that failed to load gives its own reason instead of
  // "no resource".
  if (!error.empty()) {
    problem = error;
    return false;
  }
  if (found.object) return fromObject(*found.object, "resource '" + path + "'");
  if (found.asset) {
    if (field.Set(found.asset)) return true;
    problem = "resource '" + path + "' is not a " + field.TypeName();
    return false;
  }
  problem = "no resource at '" + path + "'";
  return false;
}

bool ObjectBuilder::ReadId(const Json& j, std::string& id) {
  // A missing id is no failure: `id` stays as the caller passed it and the object keeps its
  // address in messages.
  if (!j.contains("id")) return true;
  if (!j["id"].is_string() || j["id"].get<std::string>().empty()) {
    Fail("id", "expected a non-empty string");
    return false;
  }
  id = j["id"].get<std::string>();
  // Set before the duplicate check, so that from here on messages name the object by its id.
  objectId = id;
  if (ids_.count(id)) {
    Fail("id", "duplicate id '" + id + "'");
    return false;
  }
  return true;
}

bool ObjectBuilder::CheckKeys(const Json& j, const std::set<std::string>& keys) {
  for (const auto& [key, value] : j.items())
    if (!keys.count(key)) {
      // A misspelt key stops the load here instead of quietly leaving a default in place.
      Fail(key, "unknown field");
      return false;
    }
  return true;
}

// Only the keys given change `o`: a new object keeps its defaults, a placed copy its template's.
void ObjectBuilder::ReadValues(const Json& j, SceneObject& o) {
  // Nothing is returned: a bad value is recorded and the next key is still read, so the caller has
  // to look at fault.failed afterwards.
  if (j.contains("name")) {
    if (j["name"].is_string())
      o.SetName(j["name"].get<std::string>());
    else
      Fail("name", "expected a string");
  }
  if (j.contains("tag")) {
    const Json& t = j["tag"];
    if (!t.is_string())
      Fail("tag", "expected a string");
    else if (!world_.Project().HasTag(t.get<std::string>()))
      Fail("tag", "tag '" + t.get<std::string>() + "' is not declared in project.json");
    else
      o.SetTag(t.get<std::string>());
  }
  if (j.contains("layer")) {
    const Json& l = j["layer"];
    // Stays -1 for a wrong type, a fraction or a number out of range, so one check below refuses
    // them all: 31 passes, 32 leaves -1 and fails.
    int layer = -1;
    if (const std::optional<int64_t> n = FieldReader::WholeNumber(l); n && *n >= 0 && *n <= 31)
      layer = static_cast<int>(*n);
    if (l.is_string()) layer = world_.Project().LayerFromName(l.get<std::string>());
    if (layer < 0 || layer > 31)
      Fail("layer", "expected a layer name declared in project.json or a number from 0 to 31");
    else
      o.SetLayer(layer);
  }
  const auto vec3 = [&](const char* key, auto&& apply) {
    if (!j.contains(key)) return;
    const Json& a = j[key];
    if (!a.is_array() || a.size() != 3 || !a[0].is_number() || !a[1].is_number() ||
        !a[2].is_number()) {
      Fail(key, "expected an array of 3 numbers");
      return;
    }
    Vec3 v;
    // A valid JSON number may still not fit a float, 1e300 for one. All three are converted before
    // `apply`, so a bad one leaves the transform untouched.
    if (!FieldReader::ToFloat(a[0], v.x) || !FieldReader::ToFloat(a[1], v.y) ||
        !FieldReader::ToFloat(a[2], v.z)) {
      Fail(key, FieldReader::kFloatRange);
      return;
    }
    apply(v);
  };
  Transform& t = o.GetTransform();
  vec3("position", [&](Vec3 v) { t.SetLocalPosition(v); });
  vec3("rotation", [&](Vec3 v) { t.SetLocalEulerAngles(v); });
  vec3("scale", [&](Vec3 v) { t.SetLocalScale(v); });
}

// Checked early, applied once the object's subtree exists: outside a running scene only a
// change of the flag passes it down to the children, so it has to come after them.
std::optional<bool> ObjectBuilder::ReadActive(const Json& j) {
  // Empty means either not given or wrong; only fault.failed tells the two apart.
  if (!j.contains("active")) return std::nullopt;
  if (!j["active"].is_boolean()) {
    Fail("active", "expected true or false");
    return std::nullopt;
  }
  return j["active"].get<bool>();
}

bool ObjectBuilder::ReadEnabled(const Json& c, Component& comp, const std::string& typeName) {
  if (!c.contains("enabled")) return true;
  if (!c["enabled"].is_boolean()) {
    // Set only on failure, so that later messages about the object itself are not labelled with
    // this component.
    componentType = typeName;
    Fail("enabled", "expected true or false");
    return false;
  }
  comp.SetEnabled(c["enabled"].get<bool>());
  return true;
}

bool ObjectBuilder::EachComponentEntry(
    const Json& list,
    const std::function<bool(const Json&, const std::string&, const std::string&)>& each) {
  if (!list.is_array()) {
    Fail("components", "expected an array");
    return false;
  }
  // Entries are checked one at a time, so those before a bad one have already gone to `each`.
  // Positions in messages count from 0 here, while child addresses count from 1.
  for (size_t i = 0; i < list.size(); ++i) {
    const Json& c = list[i];
    const std::string where = "components[" + std::to_string(i) + "]";
    if (!c.is_object() || !c.contains("type") || !c["type"].is_string()) {
      Fail(where, "expected an object with a \"type\"");
      return false;
    }
    if (!each(c, where, c["type"].get<std::string>())) return false;
  }
  return true;
}

bool ObjectBuilder::BuildComponents(const Json& j, SceneObject& o) {
  if (!j.contains("components")) return true;
  return EachComponentEntry(
      j["components"], [&](const Json& c, const std::string& where, const std::string& typeName) {
        const ComponentType* type = FindComponentType(typeName);
        // A registered type without a factory can't be made from data and is reported like an
        // unknown one.
        if (!type || !type->factory) {
          Fail(where, "unknown component type '" + typeName + "'");
          return false;
        }
        Component* comp = o.AddComponent(*type);
        if (!ReadEnabled(c, *comp, typeName)) return false;
        // Holds a pointer into the JSON, so the document must stay alive and unchanged until
        // ReadFields. The object's id is copied, because objectId moves on with the next object.
        pending_.push_back({comp, &c, objectId, false});
        fileOrder_.push_back(comp);
        return true;
      });
}

bool ObjectBuilder::BuildChildren(const Json& j, SceneObject& o, std::string address, int depth) {
  if (!j.contains("children")) return true;
  const Json& list = j["children"];
  if (!list.is_array()) {
    Fail("children", "expected an array");
    return false;
  }
  // An empty list is fine at any depth. An object at kMaxObjectDepth may exist but have no
  // children.
  if (!list.empty() && depth >= kMaxObjectDepth) {
    Fail("children",
         "objects nested more than " + std::to_string(kMaxObjectDepth) + " levels deep");
    return false;
  }
  // `address` is a copy on purpose: each BuildObject call overwrites objectId, which it came from.
  // The third child of 'door' becomes 'door.3' until it gives an id of its own.
  for (size_t i = 0; i < list.size(); ++i)
    if (!BuildObject(list[i], &o.GetTransform(), address + "." + std::to_string(i + 1), depth + 1))
      return false;
  return true;
}

SceneObject* ObjectBuilder::BuildObject(const Json& j, Transform* parent,
                                        const std::string& address, int depth) {
  objectId = address;
  componentType.clear();
  if (!j.is_object()) {
    Fail("", "expected an object");
    return nullptr;
  }
  if (j.contains("template")) return PlacementBuilder(*this).Build(j, parent, depth);
  static const std::set<std::string> kKeys = {"id",         "name",     "tag",      "layer",
                                              "active",     "position", "rotation", "scale",
                                              "components", "children"};
  std::string id;
  // All checks run before the object is added, so a refused entry leaves nothing in the store.
  // RoomFor goes last because it counts the object as made.
  if (!ReadId(j, id) || !CheckKeys(j, kKeys) || !RoomFor(1, "")) return nullptr;
  SceneObject& o = into_.Add(std::make_unique<SceneObject>(id.empty() ? "Object" : id));
  // Entered before the children are built, so a descendant repeating this id is caught as a
  // duplicate.
  if (!id.empty()) ids_[id] = &o;
  o.SetDataId(id);
  if (parent) o.GetTransform().SetParent(parent, false);
  ReadValues(j, o);
  const std::optional<bool> active = ReadActive(j);
  // This is where a failure recorded by ReadValues or ReadActive takes effect.
  if (fault.failed || !BuildComponents(j, o) || !BuildChildren(j, o, objectId, depth))
    return nullptr;
  if (active) o.SetActive(*active);
  return &o;
}

bool ObjectBuilder::RoomFor(size_t count, const std::string& what) {
  // A setting below 1 counts as 1.
  const auto limit = static_cast<size_t>(std::max(world_.Project().maxSceneObjects, 1));
  const size_t made = g_madeInLoad;
  // Written as a subtraction so that a huge count can't wrap round; the first test keeps `limit -
  // count` from going below zero. With a limit of 100 and 98 made, 2 more fit (98 <= 98) and 3 do
  // not (98 <= 97). A refusal leaves the total as it was.
  if (count <= limit && made <= limit - count) {
    g_madeInLoad += count;
    return true;
  }
  Fail(what.empty() ? "" : "template", (what.empty() ? std::string("this object") : what) +
                                           " would bring the objects made in this load to " +
                                           std::to_string(made + count) + ", beyond the limit of " +
                                           std::to_string(limit) +
                                           " (project setting 'maxSceneObjects')");
  return false;
}

void ObjectBuilder::ReadFields() {
  for (const PendingFields& p : pending_) {
    // The walk has moved on since the entry was queued, so its place is restored for messages.
    objectId = p.objectId;
    componentType = p.component->Type().name;
    FieldReader reader(*this, *p.json, p.isOverride);
    p.component->Fields(reader);
    if (fault.failed) return;
    // Whatever key Fields did not ask for is taken as unknown; "type" and "enabled" are exempt
    // because they were handled while building.
    const std::string unused = reader.UnusedKey({"type", "enabled"});
    if (!unused.empty()) {
      Fail(unused, "unknown field");
      return;
    }
  }
  // Cleared so that a later message names just the file, not the last component read.
  objectId.clear();
  componentType.clear();
}

}  // namespace Engine

#include "engine/loader.h"

#include "engine/copy.h"
#include "engine/data_asset.h"
#include "engine/field_visitor.h"
#include "engine/object_store.h"
#include "engine/project_settings.h"
#include "engine/resources.h"
#include "engine/scene_object.h"
#include "engine/world.h"

#include <nlohmann/json.hpp>

#include <cctype>
#include <fstream>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <set>
#include <sstream>

namespace Engine {
namespace {

using Json = nlohmann::json;

// The first fault found, with where it was.
struct Fault {
  bool failed = false;
  std::string message;
};

class Builder;

// Reads one component's or record's fields from its JSON object.
class JsonReader final : public FieldVisitor {
 public:
  // `replaceLists`: a list given starts empty instead of keeping the elements already there, so
  // an override of a placed template's list means the list as written.
  JsonReader(Builder& b, const Json& object, bool replaceLists = false)
      : b_(b), replaceLists_(replaceLists) {
    frames_.push_back({&object, true, {}});
  }

  // Keys of the outermost object that no field took, besides `allowed`.
  std::string UnusedKey(const std::set<std::string>& allowed) const;

  void Visit(std::string_view name, bool& v) override {
    if (const Json* j = Lookup(name)) {
      if (!j->is_boolean()) return Fail(name, "expected true or false");
      v = j->get<bool>();
    }
  }
  void Visit(std::string_view name, int32_t& v) override {
    if (const Json* j = Lookup(name)) {
      if (!j->is_number_integer()) return Fail(name, "expected a whole number");
      const auto n = j->get<int64_t>();
      if (n < std::numeric_limits<int32_t>::min() || n > std::numeric_limits<int32_t>::max())
        return Fail(name, "number out of the 32-bit range");
      v = static_cast<int32_t>(n);
    }
  }
  void Visit(std::string_view name, float& v) override {
    if (const Json* j = Lookup(name)) {
      if (!j->is_number()) return Fail(name, "expected a number");
      v = j->get<float>();
    }
  }
  void Visit(std::string_view name, std::string& v) override {
    if (const Json* j = Lookup(name)) {
      if (!j->is_string()) return Fail(name, "expected a string");
      v = j->get<std::string>();
    }
  }
  void Visit(std::string_view name, Vec2& v) override { Numbers(name, &v.x, 2, 2); }
  void Visit(std::string_view name, Vec3& v) override { Numbers(name, &v.x, 3, 3); }
  void Visit(std::string_view name, Vec4& v) override { Numbers(name, &v.x, 4, 4); }
  void Visit(std::string_view name, Rgba& v) override {
    float c[4] = {v.r, v.g, v.b, 1.0f};
    if (Numbers(name, c, 3, 4)) v = {c[0], c[1], c[2], c[3]};
  }
  void Visit(std::string_view name, EnumField& v) override;
  void Visit(std::string_view name, RefField& v) override;
  void Visit(std::string_view name, ListField& v) override {
    const Json* j = Lookup(name);
    if (!j) return;
    if (!j->is_array()) return Fail(name, "expected an array");
    if (replaceLists_) v.Resize(0);
    v.Resize(j->size());
    for (size_t i = 0; i < j->size() && !Failed(); ++i) {
      frames_.push_back({&(*j)[i], false, std::string(name) + "[" + std::to_string(i) + "]"});
      v.VisitElement(i, *this);
      frames_.pop_back();
    }
  }
  void Visit(std::string_view name, StructField& v) override {
    const Json* j = Lookup(name);
    if (!j) return;
    if (!j->is_object()) return Fail(name, "expected an object");
    frames_.push_back({j, true, Path(name)});
    v.VisitFields(*this);
    if (!Failed()) {
      for (const auto& [key, value] : j->items())
        if (!frames_.back().used.count(key)) {
          Fail(key, "unknown field");
          break;
        }
    }
    frames_.pop_back();
  }

 private:
  struct Frame {
    const Json* json;
    bool isObject;      // named lookups; otherwise one list element
    std::string path;   // where this frame sits, for messages
    std::set<std::string> used;
  };

  const Json* Lookup(std::string_view name);
  bool Failed() const;
  void Fail(std::string_view name, const std::string& problem);
  std::string Path(std::string_view name) const;
  bool Numbers(std::string_view name, float* out, size_t min, size_t max) {
    const Json* j = Lookup(name);
    if (!j) return false;
    if (!j->is_array() || j->size() < min || j->size() > max) {
      Fail(name, min == max ? "expected an array of " + std::to_string(min) + " numbers"
                            : "expected an array of " + std::to_string(min) + " to " +
                                  std::to_string(max) + " numbers");
      return false;
    }
    for (size_t i = 0; i < j->size(); ++i) {
      if (!(*j)[i].is_number()) {
        Fail(name, "expected numbers only");
        return false;
      }
      out[i] = (*j)[i].get<float>();
    }
    return true;
  }

  Builder& b_;
  bool replaceLists_;
  std::vector<Frame> frames_;
};

// Builds the objects of one file, then reads their fields.
class Builder {
 public:
  Builder(World& world, std::string file, ObjectStore& into)
      : world_(world), file_(std::move(file)), into_(into) {}

  Fault fault;
  std::string objectId;       // the object being read, for messages
  std::string componentType;  // the component being read, for messages

  void Fail(const std::string& where, const std::string& problem) {
    if (fault.failed) return;
    fault.failed = true;
    std::string m = file_;
    if (!objectId.empty()) m += ": object '" + objectId + "'";
    if (!componentType.empty()) m += ": component '" + componentType + "'";
    if (!where.empty()) m += ": field '" + where + "'";
    fault.message = m + ": " + problem;
  }

  SceneObject* BuildObject(const Json& j, Transform* parent, int index);
  void ReadFields();
  bool ResolveRef(const Json& j, RefField& field, std::string& problem);
  const std::vector<Component*>& FileOrder() const { return fileOrder_; }

 private:
  // Objects inside a placed copy by their address in the template ("body", "side_a/trigger").
  using InnerObjects = std::map<std::string, SceneObject*>;

  SceneObject* BuildPlacement(const Json& j, Transform* parent, int index);
  const SceneObject* FindTemplate(const Json& j, std::string& path);
  bool ReadId(const Json& j, std::string& id);
  bool CheckKeys(const Json& j, const std::set<std::string>& keys);
  void ReadValues(const Json& j, SceneObject& o);
  std::optional<bool> ReadActive(const Json& j);
  bool ReadEnabled(const Json& c, Component& comp, const std::string& typeName);
  // Checks that `list` is an array of objects with a "type" and hands each entry to `each`.
  bool EachComponentEntry(const Json& list,
                          const std::function<bool(const Json& entry, const std::string& where,
                                                   const std::string& typeName)>& each);
  bool BuildComponents(const Json& j, SceneObject& o);
  bool BuildChildren(const Json& j, SceneObject& o, int index);
  bool OverrideComponents(const Json& j, SceneObject& o, const std::string& what);
  bool OverrideInner(const Json& j, const InnerObjects& inner, const std::string& path);

  World& world_;
  std::string file_;
  ObjectStore& into_;
  std::map<std::string, SceneObject*> ids_;
  struct PendingFields {
    Component* component;
    const Json* json;
    std::string objectId;
    bool isOverride;  // over a placed copy's values, not a new component's defaults
  };
  std::vector<PendingFields> pending_;
  std::vector<Component*> fileOrder_;
};

bool JsonReader::Failed() const { return b_.fault.failed; }

std::string JsonReader::Path(std::string_view name) const {
  const std::string& base = frames_.back().path;
  if (name.empty()) return base;
  return base.empty() ? std::string(name) : base + "." + std::string(name);
}

void JsonReader::Fail(std::string_view name, const std::string& problem) {
  b_.Fail(Path(name), problem);
}

const Json* JsonReader::Lookup(std::string_view name) {
  if (Failed()) return nullptr;
  Frame& f = frames_.back();
  if (!f.isObject) return f.json;
  const std::string key(name);
  auto it = f.json->find(key);
  if (it == f.json->end()) return nullptr;
  f.used.insert(key);
  return &*it;
}

std::string JsonReader::UnusedKey(const std::set<std::string>& allowed) const {
  const Frame& f = frames_.front();
  for (const auto& [key, value] : f.json->items())
    if (!f.used.count(key) && !allowed.count(key)) return key;
  return {};
}

void JsonReader::Visit(std::string_view name, EnumField& v) {
  const Json* j = Lookup(name);
  if (!j) return;
  const auto entries = v.Entries();
  if (j->is_number_integer()) {
    v.Set(static_cast<int32_t>(j->get<int64_t>()));
    return;
  }
  if (j->is_string()) {
    const std::string s = j->get<std::string>();
    for (const auto& e : entries)
      if (e.name == s) {
        v.Set(e.value);
        return;
      }
  }
  std::string names;
  for (const auto& e : entries) names += (names.empty() ? "" : ", ") + std::string(e.name);
  Fail(name, "expected one of: " + names);
}

void JsonReader::Visit(std::string_view name, RefField& v) {
  const Json* j = Lookup(name);
  if (!j) return;
  if (j->is_null()) {
    v.Set(nullptr);
    return;
  }
  std::string problem;
  if (!b_.ResolveRef(*j, v, problem)) Fail(name, problem);
}

bool Builder::ResolveRef(const Json& j, RefField& field, std::string& problem) {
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
  const Resources::Found found = world_.GetResources().LoadAny(path, error);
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

bool Builder::ReadId(const Json& j, std::string& id) {
  if (!j.contains("id")) return true;
  if (!j["id"].is_string() || j["id"].get<std::string>().empty()) {
    Fail("id", "expected a non-empty string");
    return false;
  }
  id = j["id"].get<std::string>();
  objectId = id;
  if (ids_.count(id)) {
    Fail("id", "duplicate id '" + id + "'");
    return false;
  }
  return true;
}

bool Builder::CheckKeys(const Json& j, const std::set<std::string>& keys) {
  for (const auto& [key, value] : j.items())
    if (!keys.count(key)) {
      Fail(key, "unknown field");
      return false;
    }
  return true;
}

// Only the keys given change `o`: a new object keeps its defaults, a placed copy its template's.
void Builder::ReadValues(const Json& j, SceneObject& o) {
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
    int layer = -1;
    if (l.is_number_integer()) layer = l.get<int>();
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
    apply(Vec3(a[0].get<float>(), a[1].get<float>(), a[2].get<float>()));
  };
  Transform& t = o.GetTransform();
  vec3("position", [&](Vec3 v) { t.SetLocalPosition(v); });
  vec3("rotation", [&](Vec3 v) { t.SetLocalEulerAngles(v); });
  vec3("scale", [&](Vec3 v) { t.SetLocalScale(v); });
}

// Checked early, applied once the object's subtree exists: outside a running scene only a
// change of the flag passes it down to the children, so it has to come after them.
std::optional<bool> Builder::ReadActive(const Json& j) {
  if (!j.contains("active")) return std::nullopt;
  if (!j["active"].is_boolean()) {
    Fail("active", "expected true or false");
    return std::nullopt;
  }
  return j["active"].get<bool>();
}

bool Builder::ReadEnabled(const Json& c, Component& comp, const std::string& typeName) {
  if (!c.contains("enabled")) return true;
  if (!c["enabled"].is_boolean()) {
    componentType = typeName;
    Fail("enabled", "expected true or false");
    return false;
  }
  comp.SetEnabled(c["enabled"].get<bool>());
  return true;
}

bool Builder::EachComponentEntry(
    const Json& list,
    const std::function<bool(const Json&, const std::string&, const std::string&)>& each) {
  if (!list.is_array()) {
    Fail("components", "expected an array");
    return false;
  }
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

bool Builder::BuildComponents(const Json& j, SceneObject& o) {
  if (!j.contains("components")) return true;
  return EachComponentEntry(j["components"], [&](const Json& c, const std::string& where,
                                                 const std::string& typeName) {
    const ComponentType* type = FindComponentType(typeName);
    if (!type || !type->factory) {
      Fail(where, "unknown component type '" + typeName + "'");
      return false;
    }
    Component* comp = o.AddComponent(*type);
    if (!ReadEnabled(c, *comp, typeName)) return false;
    pending_.push_back({comp, &c, objectId, false});
    fileOrder_.push_back(comp);
    return true;
  });
}

bool Builder::BuildChildren(const Json& j, SceneObject& o, int index) {
  if (!j.contains("children")) return true;
  const Json& list = j["children"];
  if (!list.is_array()) {
    Fail("children", "expected an array");
    return false;
  }
  for (size_t i = 0; i < list.size(); ++i) {
    const int childIndex = index * 100 + static_cast<int>(i) + 1;
    if (!BuildObject(list[i], &o.GetTransform(), childIndex)) return false;
  }
  return true;
}

SceneObject* Builder::BuildObject(const Json& j, Transform* parent, int index) {
  objectId = "#" + std::to_string(index);
  componentType.clear();
  if (!j.is_object()) {
    Fail("", "expected an object");
    return nullptr;
  }
  if (j.contains("template")) return BuildPlacement(j, parent, index);
  static const std::set<std::string> kKeys = {"id",       "name",     "tag",   "layer",
                                              "active",   "position", "rotation", "scale",
                                              "components", "children"};
  std::string id;
  if (!ReadId(j, id) || !CheckKeys(j, kKeys)) return nullptr;
  SceneObject& o = into_.Add(std::make_unique<SceneObject>(id.empty() ? "Object" : id));
  if (!id.empty()) ids_[id] = &o;
  o.SetDataId(id);
  if (parent) o.GetTransform().SetParent(parent, false);
  ReadValues(j, o);
  const std::optional<bool> active = ReadActive(j);
  if (fault.failed || !BuildComponents(j, o) || !BuildChildren(j, o, index)) return nullptr;
  if (active) o.SetActive(*active);
  return &o;
}

const SceneObject* Builder::FindTemplate(const Json& j, std::string& path) {
  if (!j.is_string() || j.get<std::string>().empty()) {
    Fail("template", "expected a template path");
    return nullptr;
  }
  path = j.get<std::string>();
  std::string error;
  const Resources::Found found = world_.GetResources().LoadAny(path, error);
  if (!error.empty()) {
    Fail("template", error);
    return nullptr;
  }
  if (found.asset) {
    Fail("template", "'" + path + "' is a data asset, not a template");
    return nullptr;
  }
  if (!found.object) Fail("template", "no template at '" + path + "'");
  return found.object;
}

// A copy of a cached template, joined to this file: its objects get addresses under the
// placement's id, its components join the creation pass here, and the placement's values and
// overrides apply over the template's.
SceneObject* Builder::BuildPlacement(const Json& j, Transform* parent, int index) {
  static const std::set<std::string> kKeys = {"template", "id",       "name",     "tag",
                                              "layer",    "active",   "position", "rotation",
                                              "scale",    "components", "inner",  "children"};
  std::string id;
  std::string path;
  if (!ReadId(j, id) || !CheckKeys(j, kKeys)) return nullptr;
  const SceneObject* original = FindTemplate(j["template"], path);
  if (!original) return nullptr;

  SceneObject& root = CopyHierarchy(*original, into_);
  // The copy's own activity is settled last, as for any object (see ReadActive).
  const bool templateActive = root.IsActiveSelf();
  root.SetActive(true);
  if (parent) root.GetTransform().SetParent(parent, false);

  std::vector<SceneObject*> copies;
  detail::CollectSubtree(root, false, copies);
  InnerObjects inner;
  for (SceneObject* o : copies) {
    for (const auto& c : o->Components())
      if (c.get() != &o->GetTransform()) fileOrder_.push_back(c.get());
    if (o != &root && !o->DataId().empty()) inner[o->DataId()] = o;
  }
  root.SetDataId(id);
  if (!id.empty()) ids_[id] = &root;
  for (const auto& [address, o] : inner) {
    if (id.empty()) {
      o->SetDataId({});  // nothing outside can name it
      continue;
    }
    const std::string full = id + "/" + address;
    if (ids_.count(full)) {
      Fail("id", "duplicate id '" + full + "'");
      return nullptr;
    }
    ids_[full] = o;
    o->SetDataId(full);
  }

  ReadValues(j, root);
  const std::optional<bool> active = ReadActive(j);
  if (fault.failed) return nullptr;
  if (j.contains("components") &&
      !OverrideComponents(j["components"], root, "template '" + path + "'"))
    return nullptr;
  if (j.contains("inner") && !OverrideInner(j["inner"], inner, path)) return nullptr;
  if (!BuildChildren(j, root, index)) return nullptr;
  root.SetActive(active.value_or(templateActive));
  return &root;
}

// Each entry changes the fields it gives on the first component of its type; the fields are
// read with the rest of the file, so they may name any object in it.
bool Builder::OverrideComponents(const Json& list, SceneObject& o, const std::string& what) {
  return EachComponentEntry(list, [&](const Json& c, const std::string& where, const std::string& typeName) {
    Component* target = nullptr;
    for (const auto& comp : o.Components())
      if (comp->Type().name == typeName) {
        target = comp.get();
        break;
      }
    if (!target) {
      Fail(where, what + " has no component '" + typeName + "'");
      return false;
    }
    if (!ReadEnabled(c, *target, typeName)) return false;
    pending_.push_back({target, &c, objectId, true});
    return true;
  });
}

bool Builder::OverrideInner(const Json& j, const InnerObjects& inner, const std::string& path) {
  if (!j.is_object()) {
    Fail("inner", "expected an object keyed by ids inside the template");
    return false;
  }
  static const std::set<std::string> kKeys = {"name",     "tag",      "layer", "active",
                                              "position", "rotation", "scale", "components"};
  const std::string placement = objectId;
  for (const auto& [key, value] : j.items()) {
    const auto it = inner.find(key);
    if (it == inner.end()) {
      Fail("inner." + key, "template '" + path + "' has no object '" + key + "'");
      return false;
    }
    SceneObject& o = *it->second;
    objectId = placement + "/" + key;
    if (!value.is_object()) {
      Fail("", "expected an object");
      return false;
    }
    for (const auto& [k, v] : value.items())
      if (!kKeys.count(k)) {
        Fail(k, k == "id" || k == "template" || k == "children"
                    ? "can not be changed on an object inside a template"
                    : "unknown field");
        return false;
      }
    ReadValues(value, o);
    const std::optional<bool> active = ReadActive(value);
    if (fault.failed) return false;
    if (value.contains("components") &&
        !OverrideComponents(value["components"], o,
                            "object '" + key + "' of template '" + path + "'"))
      return false;
    if (active) o.SetActive(*active);
  }
  objectId = placement;
  return true;
}

void Builder::ReadFields() {
  for (const PendingFields& p : pending_) {
    objectId = p.objectId;
    componentType = p.component->Type().name;
    JsonReader reader(*this, *p.json, p.isOverride);
    p.component->Fields(reader);
    if (fault.failed) return;
    const std::string unused = reader.UnusedKey({"type", "enabled"});
    if (!unused.empty()) {
      Fail(unused, "unknown field");
      return;
    }
  }
  objectId.clear();
  componentType.clear();
}

bool ReadFile(const std::string& file, std::string& text, std::string& error) {
  std::ifstream in(file, std::ios::binary);
  if (!in) {
    error = file + ": can not open the file";
    return false;
  }
  std::stringstream s;
  s << in.rdbuf();
  text = s.str();
  return true;
}

bool Parse(const std::string& text, const std::string& file, Json& out, std::string& error) {
  try {
    out = Json::parse(text);
  } catch (const Json::parse_error& e) {
    error = file + ": malformed JSON: " + e.what();
    return false;
  }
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
  for (const auto& [key, value] : j.items())
    if (key != "objects") {
      error = fileName + ": unknown field '" + key + "' (a scene holds \"objects\")";
      return false;
    }
  if (!j.contains("objects") || !j["objects"].is_array()) {
    error = fileName + ": field 'objects': expected an array of objects";
    return false;
  }
  ObjectStore staging;
  Builder b(world, fileName, staging);
  const Json& objects = j["objects"];
  for (size_t i = 0; i < objects.size() && !b.fault.failed; ++i)
    b.BuildObject(objects[i], nullptr, static_cast<int>(i) + 1);
  if (!b.fault.failed) b.ReadFields();
  if (b.fault.failed) {
    error = b.fault.message;
    Discard(staging);
    return false;
  }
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
  std::string text;
  if (!ReadFile(file, text, error)) {
    error = "scene '" + name + "' not found: " + error;
    return false;
  }
  return LoadSceneText(world, text, file, into, fileOrder, error);
}

bool LoadResourceText(World& world, const std::string& text, const std::string& fileName,
                      ObjectStore& into, LoadedResource& out, std::string& error) {
  Json j;
  if (!Parse(text, fileName, j, error)) return false;
  if (j.contains("object")) {
    if (j.size() != 1) {
      error = fileName + ": a template holds only \"object\"";
      return false;
    }
    ObjectStore staging;
    Builder b(world, fileName, staging);
    SceneObject* root = b.BuildObject(j["object"], nullptr, 1);
    if (!b.fault.failed) b.ReadFields();
    if (b.fault.failed) {
      error = b.fault.message;
      Discard(staging);
      return false;
    }
    into.TakeAll(staging);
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
  ObjectStore unused;
  Builder b(world, fileName, unused);
  b.componentType = typeName;
  JsonReader reader(b, j);
  asset->Fields(reader);
  if (!b.fault.failed) {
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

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

#include <algorithm>
#include <cctype>
#include <cmath>
#include <filesystem>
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
namespace fs = std::filesystem;

// Objects nest at most this deep, counting the insides of placed templates, so a bad file is
// refused instead of running the loader's recursion off the stack. Real levels use under ten.
constexpr int kMaxObjectDepth = 256;
// JSON nests at most this deep: room for the deepest objects allowed with their fields.
constexpr size_t kMaxJsonDepth = 1024;

// The depth of the placement whose template is being read, so objects inside a chain of
// templates count from where the chain was placed.
thread_local int g_placementDepth = 0;

// A whole number, or nothing when `j` is none or lies beyond 64 bits.
std::optional<int64_t> WholeNumber(const Json& j) {
  if (j.is_number_unsigned()) {
    const auto u = j.get<uint64_t>();
    if (u > static_cast<uint64_t>(std::numeric_limits<int64_t>::max())) return std::nullopt;
    return static_cast<int64_t>(u);
  }
  if (j.is_number_integer()) return j.get<int64_t>();
  return std::nullopt;
}

// A number that a float holds: beyond its range it would turn into infinity.
bool ToFloat(const Json& j, float& out) {
  const double d = j.get<double>();
  if (!(std::fabs(d) <= std::numeric_limits<float>::max())) return false;
  out = static_cast<float>(d);
  return true;
}

const char* kFloatRange = "number out of the range of a float (about 3.4e38)";

// Builds the document itself (nlohmann's own parser would throw for a number beyond double
// range and let the last of two equal keys win), noting where it is for messages.
class StrictJson final : public nlohmann::json_sax<Json> {
 public:
  explicit StrictJson(Json& root) : root_(root) {}

  std::string problem;  // once failed

  bool null() override { return Put(nullptr); }
  bool boolean(bool v) override { return Put(v); }
  bool number_integer(number_integer_t v) override { return Put(v); }
  bool number_unsigned(number_unsigned_t v) override { return Put(v); }
  bool number_float(number_float_t v, const string_t&) override { return Put(v); }
  bool string(string_t& v) override { return Put(std::move(v)); }
  bool binary(binary_t&) override { return Fail("", "binary values are not JSON"); }
  bool start_object(std::size_t) override { return Open(Json::object()); }
  bool start_array(std::size_t) override { return Open(Json::array()); }
  bool end_object() override { return Close(); }
  bool end_array() override { return Close(); }
  bool key(string_t& k) override {
    Level& top = open_.back();
    if (top.json->contains(k)) return Fail(Where(false, k), "key '" + k + "' is given twice");
    top.key = std::move(k);
    return true;
  }
  bool parse_error(std::size_t, const std::string& token, const Json::exception& e) override {
    if (e.id == 406) return Fail(Where(true, {}), "number " + token + " is out of range");
    problem = std::string("malformed JSON: ") + e.what();
    return false;
  }

 private:
  struct Level {
    Json* json;
    std::string key;  // of the value being read, in an object
  };

  Json* Place(Json&& v) {
    if (open_.empty()) {
      root_ = std::move(v);
      return &root_;
    }
    Level& top = open_.back();
    if (top.json->is_array()) {
      top.json->push_back(std::move(v));
      return &top.json->back();
    }
    Json& slot = (*top.json)[top.key];
    slot = std::move(v);
    return &slot;
  }
  bool Put(Json&& v) {
    Place(std::move(v));
    return true;
  }
  bool Open(Json&& v) {
    if (open_.size() >= kMaxJsonDepth)
      return Fail("", "nested deeper than " + std::to_string(kMaxJsonDepth) + " levels");  // no path that long
    open_.push_back({Place(std::move(v)), {}});
    return true;
  }
  bool Close() {
    open_.pop_back();
    return true;
  }
  // The path of the value being read ("objects[2].components[0].speed"); `last` adds the
  // innermost level's own key or index, `extra` a key after it.
  std::string Where(bool last, const std::string& extra) const {
    std::string path;
    for (size_t i = 0; i < open_.size(); ++i) {
      const bool innermost = i + 1 == open_.size();
      if (innermost && !last) break;
      const Json& j = *open_[i].json;
      if (j.is_array())
        path += "[" + std::to_string(innermost ? j.size() : j.size() - 1) + "]";
      else
        path += (path.empty() ? "" : ".") + open_[i].key;
    }
    if (!extra.empty()) path += (path.empty() ? "" : ".") + extra;
    return path;
  }
  bool Fail(const std::string& where, const std::string& what) {
    problem = where.empty() ? what : "field '" + where + "': " + what;
    return false;
  }

  Json& root_;
  std::vector<Level> open_;
};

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
      const std::optional<int64_t> n = WholeNumber(*j);
      if (!n || *n < std::numeric_limits<int32_t>::min() || *n > std::numeric_limits<int32_t>::max())
        return Fail(name, "number out of the 32-bit range");
      v = static_cast<int32_t>(*n);
    }
  }
  void Visit(std::string_view name, float& v) override {
    if (const Json* j = Lookup(name)) {
      if (!j->is_number()) return Fail(name, "expected a number");
      if (!ToFloat(*j, v)) return Fail(name, kFloatRange);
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
      if (!ToFloat((*j)[i], out[i])) {
        Fail(name, kFloatRange);
        return false;
      }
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

  // `address` names an object without id in messages ("#2.1": the first child of the second
  // object); `depth` counts from 1 at the top of the outermost file.
  SceneObject* BuildObject(const Json& j, Transform* parent, const std::string& address, int depth);
  // The depth of this file's top objects: 1, or one below the placement that reads it.
  int TopDepth() const { return baseDepth_ + 1; }
  void ReadFields();
  bool ResolveRef(const Json& j, RefField& field, std::string& problem);
  const std::vector<Component*>& FileOrder() const { return fileOrder_; }

 private:
  // Objects inside a placed copy by their address in the template ("body", "side_a/trigger").
  using InnerObjects = std::map<std::string, SceneObject*>;

  SceneObject* BuildPlacement(const Json& j, Transform* parent, int depth);
  const SceneObject* FindTemplate(const Json& j, int depth, std::string& path);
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
  // `address` by value: building the children changes objectId, which callers pass.
  bool BuildChildren(const Json& j, SceneObject& o, std::string address, int depth);
  bool OverrideComponents(const Json& j, SceneObject& o, const std::string& what);
  bool OverrideInner(const Json& j, const InnerObjects& inner, const std::string& path);

  World& world_;
  std::string file_;
  ObjectStore& into_;
  int baseDepth_ = g_placementDepth;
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
    // Only the values the enumeration names: anything else would be a state no code expects.
    if (const std::optional<int64_t> n = WholeNumber(*j))
      for (const auto& e : entries)
        if (e.value == *n) {
          v.Set(e.value);
          return;
        }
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
  for (const auto& e : entries)
    names += (names.empty() ? "" : ", ") + (e.name.empty() ? std::string("\"\"") : std::string(e.name));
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
  const int outer = g_placementDepth;
  g_placementDepth = 0;  // a referenced template is not placed here: its objects nest on their own
  const Resources::Found found = world_.GetResources().LoadAny(path, error);
  g_placementDepth = outer;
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
    if (const std::optional<int64_t> n = WholeNumber(l); n && *n >= 0 && *n <= 31)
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
    if (!ToFloat(a[0], v.x) || !ToFloat(a[1], v.y) || !ToFloat(a[2], v.z)) {
      Fail(key, kFloatRange);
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

bool Builder::BuildChildren(const Json& j, SceneObject& o, std::string address, int depth) {
  if (!j.contains("children")) return true;
  const Json& list = j["children"];
  if (!list.is_array()) {
    Fail("children", "expected an array");
    return false;
  }
  if (!list.empty() && depth >= kMaxObjectDepth) {
    Fail("children", "objects nested more than " + std::to_string(kMaxObjectDepth) + " levels deep");
    return false;
  }
  for (size_t i = 0; i < list.size(); ++i)
    if (!BuildObject(list[i], &o.GetTransform(), address + "." + std::to_string(i + 1), depth + 1))
      return false;
  return true;
}

SceneObject* Builder::BuildObject(const Json& j, Transform* parent, const std::string& address,
                                  int depth) {
  objectId = address;
  componentType.clear();
  if (!j.is_object()) {
    Fail("", "expected an object");
    return nullptr;
  }
  if (j.contains("template")) return BuildPlacement(j, parent, depth);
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
  if (fault.failed || !BuildComponents(j, o) || !BuildChildren(j, o, objectId, depth)) return nullptr;
  if (active) o.SetActive(*active);
  return &o;
}

// Levels of objects under and including `t`.
int Height(const Transform& t) {
  int below = 0;
  for (const Transform* c : t.Children()) below = std::max(below, Height(*c));
  return below + 1;
}

const SceneObject* Builder::FindTemplate(const Json& j, int depth, std::string& path) {
  if (!j.is_string() || j.get<std::string>().empty()) {
    Fail("template", "expected a template path");
    return nullptr;
  }
  path = j.get<std::string>();
  std::string error;
  const int outer = g_placementDepth;
  g_placementDepth = depth - 1;  // the template's root takes the placement's place
  const Resources::Found found = world_.GetResources().LoadAny(path, error);
  g_placementDepth = outer;
  if (!error.empty()) {
    Fail("template", error);
    return nullptr;
  }
  if (found.asset) {
    Fail("template", "'" + path + "' is a data asset, not a template");
    return nullptr;
  }
  if (!found.object) {
    Fail("template", "no template at '" + path + "'");
    return nullptr;
  }
  // A template read before, elsewhere, is checked here against where it is placed now.
  if (depth - 1 + Height(found.object->GetTransform()) > kMaxObjectDepth) {
    Fail("template", "objects nested more than " + std::to_string(kMaxObjectDepth) +
                         " levels deep inside template '" + path + "'");
    return nullptr;
  }
  return found.object;
}

// A copy of a cached template, joined to this file: its objects get addresses under the
// placement's id, its components join the creation pass here, and the placement's values and
// overrides apply over the template's.
SceneObject* Builder::BuildPlacement(const Json& j, Transform* parent, int depth) {
  static const std::set<std::string> kKeys = {"template", "id",       "name",     "tag",
                                              "layer",    "active",   "position", "rotation",
                                              "scale",    "components", "inner",  "children"};
  std::string id;
  std::string path;
  if (!ReadId(j, id) || !CheckKeys(j, kKeys)) return nullptr;
  const SceneObject* original = FindTemplate(j["template"], depth, path);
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
  if (!BuildChildren(j, root, objectId, depth)) return nullptr;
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

bool ParseLevelJson(const std::string& text, const std::string& fileName, nlohmann::json& out,
                    std::string& error) {
  out = Json();
  StrictJson sax(out);
  bool ok = false;
  try {
    ok = Json::sax_parse(text, &sax);
  } catch (const Json::exception& e) {
    sax.problem = std::string("malformed JSON: ") + e.what();
  }
  if (ok) return true;
  error = fileName + ": " + (sax.problem.empty() ? "malformed JSON" : sax.problem);
  out = Json();
  return false;
}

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
    b.BuildObject(objects[i], nullptr, "#" + std::to_string(i + 1), b.TopDepth());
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
  {
    // A link must not lead out of the level-data folder, as for resources.
    std::error_code ec;
    fs::path root = fs::weakly_canonical(assetRoot, ec);
    if (root.filename().empty()) root = root.parent_path();  // "assets/"
    const fs::path target = fs::weakly_canonical(file, ec);
    const auto [rootEnd, targetIt] = std::mismatch(root.begin(), root.end(), target.begin(), target.end());
    if (ec || rootEnd != root.end()) {
      error = file + ": scene '" + name + "' leads out of the level data folder";
      return false;
    }
  }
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
    SceneObject* root = b.BuildObject(j["object"], nullptr, "#1", b.TopDepth());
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

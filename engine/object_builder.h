// Builds the scene objects of one level-data file, then reads their components' fields, so a
// reference may name any object of the file. The objects one load makes (the file's, and those
// of the templates read inside it) are capped by ProjectSettings::maxSceneObjects, counted before
// each object or template copy is made. The first fault is kept with the file, the object
// id, the component and the field; what a failed file built is left for the caller to discard.
//   1. ObjectBuilder b(world, fileName, staging);
//   2. b.BuildObject(json, nullptr, "#1", b.TopDepth());   // for each top object of the file
//   3. if (!b.fault.failed) b.ReadFields();
//   4. b.fault.failed ? report(b.fault.message) : keep(staging, b.FileOrder());
#pragma once

#include "engine/field_reader.h"
#include "engine/resources.h"

#include <nlohmann/json_fwd.hpp>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace Engine {

class World;
class ObjectStore;
class SceneObject;
class Component;
class Transform;

// The first fault found, with where it was.
struct Fault {
  bool failed = false;
  std::string message;
};

class ObjectBuilder final : public FieldReader::File {
 public:
  // Objects nest at most this deep, counting the insides of placed templates, so a bad file is
  // refused instead of running the loader's recursion off the stack. Real levels use under ten.
  static constexpr int kMaxObjectDepth = 256;

  ObjectBuilder(World& world, std::string file, ObjectStore& into);
  ~ObjectBuilder() override;
  ObjectBuilder(const ObjectBuilder&) = delete;
  ObjectBuilder& operator=(const ObjectBuilder&) = delete;

  Fault fault;
  std::string objectId;       // the object being read, for messages
  std::string componentType;  // the component being read, for messages

  bool Failed() const override { return fault.failed; }
  void Fail(const std::string& where, const std::string& problem) override;
  void Warn(const std::string& where, const std::string& problem) override;
  bool ResolveRef(const nlohmann::json& j, RefField& field, std::string& problem) override;

  // `address` names an object without id in messages ("#2.1": the first child of the second
  // object); `depth` counts from 1 at the top of the outermost file.
  SceneObject* BuildObject(const nlohmann::json& j, Transform* parent, const std::string& address,
                           int depth);
  // The depth of this file's top objects: 1, or one below the placement that reads it.
  int TopDepth() const { return baseDepth_ + 1; }
  void ReadFields();
  const std::vector<Component*>& FileOrder() const { return fileOrder_; }

 private:
  friend class PlacementBuilder;

  // Whether this file may make `count` more objects; a fault naming `what` (the placement's
  // template, or empty for one object of the file) otherwise.
  bool RoomFor(size_t count, const std::string& what);
  // "file: object 'id': component 'T': field 'f'", as far as it is known.
  std::string Place(const std::string& where) const;
  bool ReadId(const nlohmann::json& j, std::string& id);
  bool CheckKeys(const nlohmann::json& j, const std::set<std::string>& keys);
  void ReadValues(const nlohmann::json& j, SceneObject& o);
  std::optional<bool> ReadActive(const nlohmann::json& j);
  bool ReadEnabled(const nlohmann::json& c, Component& comp, const std::string& typeName);
  // Checks that `list` is an array of objects with a "type" and hands each entry to `each`.
  bool EachComponentEntry(
      const nlohmann::json& list,
      const std::function<bool(const nlohmann::json& entry, const std::string& where,
                               const std::string& typeName)>& each);
  bool BuildComponents(const nlohmann::json& j, SceneObject& o);
  // `address` by value: building the children changes objectId, which callers pass.
  bool BuildChildren(const nlohmann::json& j, SceneObject& o, std::string address, int depth);
  // What `path` holds, through the world's resources; a template read now has its objects
  // count their depth from `placementDepth` (0 for one that is only referenced).
  Resources::Found LoadResource(const std::string& path, int placementDepth, std::string& error);

  World& world_;
  std::string file_;
  ObjectStore& into_;
  int baseDepth_;
  std::map<std::string, SceneObject*> ids_;
  struct PendingFields {
    Component* component;
    const nlohmann::json* json;
    std::string objectId;
    bool isOverride;  // over a placed copy's values, not a new component's defaults
  };
  std::vector<PendingFields> pending_;
  std::vector<Component*> fileOrder_;
};

}  // namespace Engine

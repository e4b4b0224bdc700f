// Builds a placement: a copy of a cached template in place of an object of a level-data file,
// joined to the file being built. Its objects get addresses under the placement's id
// ("door_1/side_a/trigger"), its components join the file's creation pass, and the placement's
// values, component overrides and `inner` entries apply over the template's.
//   1. in ObjectBuilder::BuildObject, for an object with a "template":
//        return PlacementBuilder(*this).Build(json, parent, depth);
#pragma once

#include <nlohmann/json_fwd.hpp>

#include <map>
#include <string>

namespace Engine {

class ObjectBuilder;
class SceneObject;
class Transform;

class PlacementBuilder {
 public:
  explicit PlacementBuilder(ObjectBuilder& file) : b_(file) {}

  // The copy's root, or nullptr with the fault kept by the file's builder.
  SceneObject* Build(const nlohmann::json& j, Transform* parent, int depth);

 private:
  // Objects inside a placed copy by their address in the template ("body", "side_a/trigger").
  using InnerObjects = std::map<std::string, SceneObject*>;

  const SceneObject* FindTemplate(const nlohmann::json& j, int depth, std::string& path);
  bool OverrideComponents(const nlohmann::json& list, SceneObject& o, const std::string& what);
  bool OverrideInner(const nlohmann::json& j, const InnerObjects& inner, const std::string& path);

  ObjectBuilder& b_;
};

}  // namespace Engine

// Reads level data (JSON) into scene objects and data assets. Bad data never crashes: the first
// fault is reported with the file, the object id, the field and what was wrong, and nothing of
// a failed file is kept.
//   Scene file:     { "objects": [ <object>, ... ] }
//   Template file:  { "object": <object> }
//   Asset file:     { "type": "<registered asset type>", <fields> }
//   Object:         id, name, tag, layer, active, position, rotation, scale, components, children
//   Placement:      a copy of a template, in place of an object:
//                   { "template": "<path>", "id", <object values>, "components": [<overrides>],
//                     "inner": { "<id in the template>": { <object values>, "components" } },
//                     "children": [ <objects> ] }
//                   Values given replace the template's; a component entry changes the fields it
//                   names on the first component of its type (a list given replaces the list),
//                   and its references may name any object of the placing file.
//                   Objects inside are addressed "<placement id>/<id in the template>", nested
//                   placements as "door_1/side_a/trigger"; a placement without id hides them.
//   Reference:      {"ref": "<id>"}, {"ref": "<id>", "component": "<Type>"},
//                   {"resource": "<path>"} (optionally with "component")
// Objects nest at most 256 deep, the insides of placed templates counted where they are placed;
// an object without id is named by its place in messages ("#2.1": first child of the second).
// The text is read by the strict JSON reader (strict_json.h), the objects made by the object
// builder (object_builder.h) with its placements (placement_builder.h), and the components'
// fields read by the field reader (field_reader.h).
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace Engine {

class World;
class ObjectStore;
class SceneObject;
class Component;
class DataAsset;

// The scene assetRoot/scenes/<name>.json into `into`; `fileOrder` lists its components in file
// order, for the creation pass.
bool LoadSceneFile(World& world, const std::string& assetRoot, const std::string& name,
                   ObjectStore& into, std::vector<Component*>& fileOrder, std::string& error);
// The same from text; `fileName` names it in messages.
bool LoadSceneText(World& world, const std::string& text, const std::string& fileName,
                   ObjectStore& into, std::vector<Component*>& fileOrder, std::string& error);

// What a resource file holds: a template (one root object) or a data asset.
struct LoadedResource {
  SceneObject* object = nullptr;
  std::unique_ptr<DataAsset> asset;
};
bool LoadResourceText(World& world, const std::string& text, const std::string& fileName,
                      ObjectStore& into, LoadedResource& out, std::string& error);

// Scene names become file names, so only letters, digits, '_' and '-' are accepted.
bool IsValidSceneName(const std::string& name);

}  // namespace Engine

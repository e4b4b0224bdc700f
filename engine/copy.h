// Deep copies of scene objects: children, components and field values, with references that
// pointed inside the original pointing at the matching copies.
#pragma once

namespace Engine {

class SceneObject;
class ObjectStore;
class Component;

// Builds the copy in `into` (not yet live) and returns its root. The root takes the original's
// local values and has no parent.
SceneObject& CopyHierarchy(const SceneObject& original, ObjectStore& into);

// Copies the level-data fields of `from` into `to`, a component of the same class.
void CopyFields(Component& from, Component& to);

}  // namespace Engine

#include "engine/field_visitor.h"

#include "engine/component.h"
#include "engine/scene_object.h"
#include "engine/type_name.h"

namespace Engine {

bool RefField::SetFromSceneObject(SceneObject& object) {
  if (Set(&object)) return true;
  for (const auto& c : object.Components())
    if (Set(c.get())) return true;
  return false;
}

Object* detail::ChildRefAdapter::Get() const { return ref_.IfMade(); }

bool detail::ChildRefAdapter::Set(Object* target) {
  if (!target) {
    ref_ = ChildRef();
    return true;
  }
  auto* o = dynamic_cast<SceneObject*>(target);
  if (!o) return false;
  ref_ = ChildRef(o);
  return true;
}

std::string detail::RefTypeName(const std::type_info& type) { return SimpleName(type); }

}  // namespace Engine

/*
 * Holds the non-template part of field visiting: pointing references at scene objects, range
 * checks on numbers, and default Refuse and Warn that ignore the problem. A range check visits the
 * field first and judges the result afterwards.
 */
#include "engine/field_visitor.h"

#include "engine/component.h"
#include "engine/log.h"
#include "engine/scene_object.h"
#include "engine/type_name.h"

#include <sstream>

namespace Engine {

bool RefField::SetFromSceneObject(SceneObject& object) {
  if (Set(&object)) return true;
  // The first component accepted wins; a refused Set leaves the field unchanged, so trying the
  // next is harmless.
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

namespace {

// "1", "0.1", "1e+06": the shortest form a designer reads back.
std::string Number(double d) {
  std::ostringstream s;
  s << d;
  return s.str();
}

}  // namespace

void FieldVisitor::Field(std::string_view name, int32_t& value, int32_t lo, int32_t hi) {
  Field(name, value);
  // Judges whatever the field now holds, so a default outside the range is refused even when the
  // data omits the key.
  if (value < lo || value > hi)
    Refuse(name, Log::Format("[{0}] is out of range: expected a whole number from {1} to {2}",
                             value, lo, hi));
}

void FieldVisitor::Field(std::string_view name, float& value, float lo, float hi) {
  Field(name, value);
  // Negated so that NaN is refused as well; both bounds are themselves accepted.
  if (!(value >= lo && value <= hi))
    Refuse(name, Log::Format("[{0}] is out of range: expected a number from {1} to {2}",
                             Number(value), Number(lo), Number(hi)));
}

void FieldVisitor::Refuse(std::string_view name, const std::string& problem) {
  (void)name;
  (void)problem;
}

bool FieldVisitor::Warn(std::string_view name, const std::string& problem) {
  (void)name;
  (void)problem;
  return false;
}

std::string detail::RefTypeName(const std::type_info& type) { return SimpleName(type); }

}  // namespace Engine

/*
 * Ties each object's lifetime to a slot in the pool that handles check.
 */
#include "engine/object.h"

namespace Engine {

Object::Object() : slot_(detail::g_objectSlots.Allocate().index) {}

Object::~Object() { detail::g_objectSlots.Free(slot_); }

const std::string& Object::Name() const {
  static const std::string none;
  return none;
}

}  // namespace Engine

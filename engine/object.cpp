#include "engine/object.h"

namespace Engine {

Object::Object() {
  const IdPool::Id id = detail::g_objectSlots.Allocate();
  slot_ = id.index;
  generation_ = id.generation;
}

Object::~Object() { detail::g_objectSlots.Free(slot_); }

}  // namespace Engine

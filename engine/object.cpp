#include "engine/object.h"

namespace Engine {

Object::Object() {
  if (!detail::g_freeObjectSlots.empty()) {
    slot_ = detail::g_freeObjectSlots.back();
    detail::g_freeObjectSlots.pop_back();
  } else {
    slot_ = static_cast<uint32_t>(detail::g_objectSlots.size());
    detail::g_objectSlots.push_back(0);
  }
  generation_ = ++detail::g_objectSlots[slot_];  // odd: held
}

Object::~Object() {
  ++detail::g_objectSlots[slot_];  // even: free
  detail::g_freeObjectSlots.push_back(slot_);
}

}  // namespace Engine

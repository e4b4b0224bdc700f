#include "engine/object.h"

namespace Engine {

Object::Object() {
  if (!detail::g_freeObjectSlots.empty()) {
    slot_ = detail::g_freeObjectSlots.back();
    detail::g_freeObjectSlots.pop_back();
  } else {
    slot_ = static_cast<uint32_t>(detail::g_objectSlots.size());
    detail::g_objectSlots.emplace_back();
  }
  auto& s = detail::g_objectSlots[slot_];
  s.object = this;
  generation_ = s.generation;
}

Object::~Object() {
  auto& s = detail::g_objectSlots[slot_];
  s.object = nullptr;
  ++s.generation;
  detail::g_freeObjectSlots.push_back(slot_);
}

}  // namespace Engine

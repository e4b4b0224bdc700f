// The kinds of role a trigger reports to its element, as bits: Master | Chaser asks for both.
#pragma once

#include <cstdint>

namespace Orvo::Level::Element {

enum class InteractionType : int32_t {
  None = 0,
  Master = 1,
  Chaser = 2,
};

constexpr InteractionType operator|(InteractionType a, InteractionType b) {
  return static_cast<InteractionType>(static_cast<int32_t>(a) | static_cast<int32_t>(b));
}
constexpr InteractionType operator&(InteractionType a, InteractionType b) {
  return static_cast<InteractionType>(static_cast<int32_t>(a) & static_cast<int32_t>(b));
}

}  // namespace Orvo::Level::Element

// Re-parenting and resetting transforms, and StayOption: which part of a pose survives when an
// object is copied under a parent or moved to one.
//   1. TransformUtil::SetParent(t, &parent, TransformUtil::StayOption::World);
//   2. TransformUtil::Reset(t);
#pragma once

#include "engine/field_visitor.h"
#include "engine/transform.h"

#include <cstdint>

namespace Kest::Core {

class TransformUtil {
 public:
  // Any value other than Local and World behaves as Reset.
  enum class StayOption : int32_t {
    Local = 0,  // local values stay; the world pose follows the parent
    World = 1,  // the world pose stays; local values are worked out against the parent
    Reset = 2,  // as Local, then Reset
  };

  TransformUtil() = delete;

  static void SetParent(Engine::Transform& transform, Engine::Transform* parent, StayOption option);
  // Local position zero, rotation identity, scale one, in that order.
  static void Reset(Engine::Transform& transform);
};

}  // namespace Kest::Core

ENGINE_ENUM_NAMES(Kest::Core::TransformUtil::StayOption, {"Local", Local}, {"World", World},
                  {"Reset", Reset});

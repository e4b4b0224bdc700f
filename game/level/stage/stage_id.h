// The slots of a level's flow, played in this order.
#pragma once

#include "engine/field_visitor.h"

#include <cstdint>

namespace Orvo::Level::Stage {

enum class StageId : int32_t { Start = 0, Play = 1, End = 2 };

}  // namespace Orvo::Level::Stage

ENGINE_ENUM_NAMES(Orvo::Level::Stage::StageId, {"Start", Start}, {"Play", Play}, {"End", End});

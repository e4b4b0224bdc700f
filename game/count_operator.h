// The operation of a count door's side, applied to the number of chasers.
#pragma once

#include "engine/field_visitor.h"

#include <cstdint>
#include <optional>

namespace Orvo {

enum class CountOperator : int32_t { Non = -1, Add = 0, Sub = 1, Mul = 2, Div = 3 };

// The crowd's new size after a side with `op` and `value` acts on `count` living chasers, or
// nothing for Non (and any unknown operator). The size is always within [0, INT32_MAX]: sums,
// differences and products saturate instead of wrapping, so neither a huge door nor a large
// negative value turns the crowd's size negative or overflows the caller's count of changes.
std::optional<int32_t> CountAfter(CountOperator op, int32_t count, int32_t value);

}  // namespace Orvo

ENGINE_ENUM_NAMES(Orvo::CountOperator, {"Non", Non}, {"Add", Add}, {"Sub", Sub}, {"Mul", Mul},
                  {"Div", Div});

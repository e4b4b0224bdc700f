#include "game/count_operator.h"

#include "engine/math.h"

#include <algorithm>
#include <limits>

namespace Orvo {
namespace {

// A crowd's size: never below 0 and never past the 32-bit limit, so the caller's own
// arithmetic on the old and new size (added or removed chasers) can not overflow either.
int32_t Size(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, 0, std::numeric_limits<int32_t>::max()));
}

}  // namespace

std::optional<int32_t> CountAfter(CountOperator op, int32_t count, int32_t value) {
  const int64_t c = std::max(count, 0), v = value;
  switch (op) {
    case CountOperator::Add: return Size(c + v);
    case CountOperator::Sub: return Size(c - v);
    case CountOperator::Mul: return Size(c * v);
    case CountOperator::Div: {
      if (value == 0) return 1;
      // Single precision, a tie going to the even neighbour: 2.5 -> 2, 3.5 -> 4.
      const float q = static_cast<float>(c) / static_cast<float>(value);
      return std::max(Engine::RoundToEvenInt(q), 1);
    }
    default: return std::nullopt;
  }
}

}  // namespace Orvo

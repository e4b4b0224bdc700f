#include "game/count_operator.h"

#include "engine/math.h"

#include <algorithm>
#include <limits>

namespace Orvo {
namespace {

int32_t Saturate(int64_t v) {
  return static_cast<int32_t>(std::clamp<int64_t>(v, std::numeric_limits<int32_t>::min(),
                                                  std::numeric_limits<int32_t>::max()));
}

}  // namespace

std::optional<int32_t> CountAfter(CountOperator op, int32_t count, int32_t value) {
  const int64_t c = count, v = value;
  switch (op) {
    case CountOperator::Add: return Saturate(c + v);
    case CountOperator::Sub: return std::max<int32_t>(Saturate(c - v), 0);
    case CountOperator::Mul: return Saturate(c * v);
    case CountOperator::Div: {
      if (value == 0) return 1;
      // Single precision, a tie going to the even neighbour: 2.5 -> 2, 3.5 -> 4.
      const float q = static_cast<float>(count) / static_cast<float>(value);
      return std::max(Engine::RoundToEvenInt(q), 1);
    }
    default: return std::nullopt;
  }
}

}  // namespace Orvo

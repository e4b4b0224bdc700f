// Growth of the engine's packed arrays for batches of known size.
//   1. ReserveMore(agents_, 9900);   // a door about to add 9,900 members
// A batch that needs much more than the array holds gets about what it needs, not the next
// doubling past it: a crowd grown from 100 to 10,000 at once would otherwise keep room for
// 16,384 in every array. A small batch still grows the array by half, so many small batches
// cost no more than plain pushes.
#pragma once

#include <algorithm>
#include <cstddef>

namespace Engine {

template <class Vector>
void ReserveMore(Vector& v, size_t extra) {
  const size_t need = v.size() + extra;
  if (need <= v.capacity()) return;
  v.reserve(std::max(need, v.capacity() + v.capacity() / 2));
}

}  // namespace Engine

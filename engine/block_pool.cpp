#include "engine/block_pool.h"

#include "engine/poison.h"

namespace Engine {

void* BlockPool::AllocateSlow(size_t size) {
  if (size > kLargest) return ::operator new(size);
  const size_t k = size == 0 ? 0 : (size - 1) / kStep;
  const size_t bytes = (k + 1) * kStep;
  if (FreeBlock* b = free_[k]) {
    ORVO_UNPOISON(b, bytes);
    free_[k] = b->next;
    return b;
  }
  if (static_cast<size_t>(end_ - cursor_) < bytes) {
    // The rest of the old chunk (less than one block) is left unused.
    // Each chunk's first step links it to the one before, so every chunk stays reachable from
    // here: a leak checker sees them held, not lost.
    auto* chunk = static_cast<unsigned char*>(::operator new(kChunk));
    *reinterpret_cast<void**>(chunk) = lastChunk_;
    lastChunk_ = chunk;
    ++chunks_;
    cursor_ = chunk + kStep;
    end_ = chunk + kChunk;
    ORVO_POISON(cursor_, kChunk - kStep);
  }
  void* p = cursor_;
  cursor_ += bytes;
  ORVO_UNPOISON(p, bytes);
  return p;
}

void BlockPool::FreeSlow(void* p, size_t size) noexcept {
  if (size > kLargest) {
    ::operator delete(p);
    return;
  }
  const size_t k = size == 0 ? 0 : (size - 1) / kStep;
  auto* b = static_cast<FreeBlock*>(p);
  b->next = free_[k];
  free_[k] = b;
  ORVO_POISON(b, (k + 1) * kStep);
}

}  // namespace Engine

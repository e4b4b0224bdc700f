#include "engine/block_pool.h"

#include <array>
#include <cassert>
#include <cstdlib>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define ORVO_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define ORVO_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define ORVO_POISON(p, n) ((void)(p), (void)(n))
#define ORVO_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

namespace Engine {
namespace {

constexpr size_t kClasses = BlockPool::kLargest / BlockPool::kStep;

struct FreeBlock {
  FreeBlock* next;
};

struct Pool {
  std::array<FreeBlock*, kClasses> free{};
  unsigned char* cursor = nullptr;  // the unused rest of the newest chunk
  unsigned char* end = nullptr;
  std::vector<void*> chunks;  // held for the process's life: their blocks go round again
};

// Made at first use and never torn down: objects freed while the process ends (a template held
// by a static) still find it.
Pool& ThePool() {
  static Pool* const pool = new Pool;
  return *pool;
}

size_t ClassOf(size_t size) { return size == 0 ? 0 : (size - 1) / BlockPool::kStep; }

}  // namespace

void* BlockPool::Allocate(size_t size) {
  if (size > kLargest) return ::operator new(size);
  Pool& pool = ThePool();
  const size_t k = ClassOf(size);
  const size_t bytes = (k + 1) * kStep;
  if (FreeBlock* b = pool.free[k]) {
    ORVO_UNPOISON(b, bytes);
    pool.free[k] = b->next;
    return b;
  }
  if (static_cast<size_t>(pool.end - pool.cursor) < bytes) {
    // The rest of the old chunk (less than one block) is left unused.
    auto* chunk = static_cast<unsigned char*>(::operator new(kChunk));
    pool.chunks.push_back(chunk);
    pool.cursor = chunk;
    pool.end = chunk + kChunk;
    ORVO_POISON(chunk, kChunk);
  }
  void* p = pool.cursor;
  pool.cursor += bytes;
  ORVO_UNPOISON(p, bytes);
  return p;
}

void BlockPool::Free(void* p, size_t size) noexcept {
  if (!p) return;
  if (size > kLargest) {
    ::operator delete(p);
    return;
  }
  Pool& pool = ThePool();
  const size_t k = ClassOf(size);
  auto* b = static_cast<FreeBlock*>(p);
  b->next = pool.free[k];
  pool.free[k] = b;
  // Under the address sanitizer a use after free still stops, until the block is handed out again.
  ORVO_POISON(b, (k + 1) * kStep);
}

size_t BlockPool::ChunkCount() { return ThePool().chunks.size(); }

}  // namespace Engine

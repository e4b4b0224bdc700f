// Small heap blocks carved from large chunks and kept for reuse: the objects, components and
// small lists a crowd member is made of. A door that adds thousands of members then takes a
// chunk from the heap every few dozen members instead of a dozen blocks for each, and a block
// costs no allocator header.
//   1. void* p = BlockPool::Allocate(sizeof(Thing));  BlockPool::Free(p, sizeof(Thing));
//   2. std::vector<Transform*, PoolAllocator<Transform*>> children;  // a list in pooled blocks
//   3. class Object { static void* operator new(size_t n) { return BlockPool::Allocate(n); } };
// Blocks are sized in steps of 16 bytes up to kLargest; larger ones go to the heap as they are.
// A freed block waits for the next block of its size. The pool is the engine thread's: the
// engine makes and frees its objects on that one thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

namespace Engine {

class BlockPool {
 public:
  static constexpr size_t kStep = 16;      // bytes; every block is aligned to it
  static constexpr size_t kLargest = 512;  // bytes; larger blocks are the heap's
  static constexpr size_t kChunk = 64 * 1024;

  static void* Allocate(size_t size);
  // `size` as given to Allocate.
  static void Free(void* p, size_t size) noexcept;

  // Chunks taken from the heap so far, for the checks that a batch takes no block of its own.
  static size_t ChunkCount();
};

// A standard allocator over the pool, for the small lists a crowd's objects keep.
template <class T>
struct PoolAllocator {
  using value_type = T;
  PoolAllocator() noexcept = default;
  template <class U>
  PoolAllocator(const PoolAllocator<U>&) noexcept {}
  T* allocate(size_t n) {
    static_assert(alignof(T) <= BlockPool::kStep, "pooled blocks are aligned to 16 bytes");
    return static_cast<T*>(BlockPool::Allocate(n * sizeof(T)));
  }
  void deallocate(T* p, size_t n) noexcept { BlockPool::Free(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const PoolAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace Engine

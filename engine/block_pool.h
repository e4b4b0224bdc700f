// Small heap blocks carved from large chunks and kept for reuse: the small lists and records a
// crowd member keeps (its objects' component and child lists, its animator's record, a copy's
// creation list). A door that adds thousands of members then takes a chunk from the heap every
// few hundred members instead of several blocks for each, and a block costs no allocator header.
// The members' objects and components themselves are carved from the object arena
// (engine/object_arena.h), in the order they are made: handed round from these free lists they
// lay scattered, and a door took longer.
//   1. void* p = BlockPool::Allocate(sizeof(Thing));  BlockPool::Free(p, sizeof(Thing));
//   2. std::vector<Transform*, PoolAllocator<Transform*>> children;  // a list in pooled blocks
//   3. struct Rare { static void* operator new(size_t n) { return BlockPool::Allocate(n); } };
// Blocks are sized in steps of 8 bytes up to kLargest (a list of five pointers takes 40, not 48);
// larger ones go to the heap as they are.
// A freed block waits for the next block of its size. The pool is the engine thread's: the
// engine makes and frees its objects on that one thread.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>

namespace Engine {

class BlockPool {
 public:
  static constexpr size_t kStep = 8;       // bytes; every block is aligned to it
  static constexpr size_t kLargest = 512;  // bytes; larger blocks are the heap's
  static constexpr size_t kChunk = 64 * 1024;

  static void* Allocate(size_t size) {
    if (size == 0 || size > kLargest) return AllocateSlow(size);
    FreeBlock*& head = free_[(size - 1) / kStep];
    FreeBlock* b = head;
    if (!b || kPoisoned) return AllocateSlow(size);
    head = b->next;
    // Blocks freed a level ago lie scattered: the next one of this size is fetched now, so the
    // next allocation (a door's next member) does not wait for its link.
    __builtin_prefetch(head);
    return b;
  }
  // `size` as given to Allocate.
  static void Free(void* p, size_t size) noexcept {
    if (!p) return;
    if (size == 0 || size > kLargest || kPoisoned) return FreeSlow(p, size);
    auto* b = static_cast<FreeBlock*>(p);
    FreeBlock*& head = free_[(size - 1) / kStep];
    b->next = head;
    head = b;
  }

  // Chunks taken from the heap so far, for the checks that a batch takes no block of its own.
  static size_t ChunkCount() { return chunks_; }

 private:
  struct FreeBlock {
    FreeBlock* next;
  };
  // Under the address sanitizer free blocks are poisoned, so a use after free still stops until
  // the block is handed out again; every block then takes the slow path.
#if defined(__SANITIZE_ADDRESS__)
  static constexpr bool kPoisoned = true;
#else
  static constexpr bool kPoisoned = false;
#endif
  static void* AllocateSlow(size_t size);
  static void FreeSlow(void* p, size_t size) noexcept;
  // Trivial to destroy: objects freed while the process ends (a template held by a static)
  // still find their lists. The chunks are held for the process's life.
  static constinit inline FreeBlock* free_[kLargest / kStep] = {};
  static constinit inline unsigned char* cursor_ = nullptr;  // the unused rest of the newest chunk
  static constinit inline unsigned char* end_ = nullptr;
  static constinit inline size_t chunks_ = 0;
  static constinit inline void* lastChunk_ = nullptr;
};

// A standard allocator over the pool, for the small lists a crowd's objects keep.
template <class T>
struct PoolAllocator {
  using value_type = T;
  PoolAllocator() noexcept = default;
  template <class U>
  PoolAllocator(const PoolAllocator<U>&) noexcept {}
  T* allocate(size_t n) {
    static_assert(alignof(T) <= BlockPool::kStep, "pooled blocks are aligned to 8 bytes");
    return static_cast<T*>(BlockPool::Allocate(n * sizeof(T)));
  }
  void deallocate(T* p, size_t n) noexcept { BlockPool::Free(p, n * sizeof(T)); }
  template <class U>
  bool operator==(const PoolAllocator<U>&) const noexcept {
    return true;
  }
};

}  // namespace Engine

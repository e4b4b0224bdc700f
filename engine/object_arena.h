// Scene objects and components made in a batch (a crowd's members) laid out one after another
// in large chunks, instead of one heap block each wherever the heap has room. A door that adds
// thousands of members then takes no heap block per member (a ninth of its instructions were
// the heap's), a member costs no allocator header, and the members of one door lie in the order
// they were made, whatever the level's loading left scattered in the heap.
//   1. { ObjectArena::Batch batch; world.Instantiate(prefab); }  // objects made here are carved
//   2. Object::operator new / delete route through Allocate and Free, in a batch or not
// A chunk goes back to the arena's reserve once every object carved from it is gone, and the
// next batch takes it from there: the level's next crowd reuses the memory its last one had,
// already in the process's resident pages. A freed object's bytes are not reused before that:
// a crowd's members are kept (the dead come back at the next door) until their level ends.
// Outside a batch every object is the heap's, as before. The arena is the engine thread's.
#pragma once

#include <cstddef>

namespace Engine {

class ObjectArena {
 public:
  static constexpr size_t kChunk = 256 * 1024;
  // Objects are aligned to 8 bytes, the most any engine object or component asks for (checked
  // where component classes are registered).
  static constexpr size_t kAlign = 8;
  // Empty chunks kept for the next batch; past this they go back to the heap.
  static constexpr size_t kReserveChunks = 128;  // 32 MB, a crowd of about twenty thousand

  // Objects made while at least one batch is open are carved from the arena.
  class Batch {
   public:
    Batch() { ++depth_; }
    ~Batch() { --depth_; }
    Batch(const Batch&) = delete;
    Batch& operator=(const Batch&) = delete;
  };

  static void* Allocate(size_t size);
  // `size` as given to Allocate.
  static void Free(void* p, size_t size) noexcept;

  // Chunks in use or in reserve, for the checks that a batch takes no block per object.
  static size_t ChunkCount();
  // Objects carved and not yet freed.
  static size_t LiveCount();

 private:
  static constinit inline int depth_ = 0;
};

}  // namespace Engine

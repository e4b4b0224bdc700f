// Generation-checked ids for slots in packed arrays: an id is a slot index and the generation
// it was handed out at, so a copy of it goes stale once the slot is freed, also after the slot
// is handed out again. Scene objects, physics proxies and navigation agents number their slots
// with one each; each keeps its own handle type.
//   1. const IdPool::Id id = pool.Allocate();  // the slot freed last, else a new one at the end:
//      if (id.index == records.size()) records.emplace_back();
//   2. if (!pool.IsValid(id.index, id.generation)) return;  // stale or empty
//   3. pool.Free(id.index);                                 // stale from now on
//   4. ReserveMore(records, pool.Reserve(count));           // before a batch of known size
// A slot's generation is odd while it is held and even once it is free, so the empty id's 0
// is never valid. 4 bytes a slot.
#pragma once

#include "engine/capacity.h"

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Engine {

class IdPool {
 public:
  struct Id {
    uint32_t index = UINT32_MAX;
    uint32_t generation = 0;
  };

  Id Allocate() {
    uint32_t index;
    if (!free_.empty()) {
      index = free_.back();
      free_.pop_back();
      // Slots come back in the order they were freed, far apart: the next one's generation is
      // fetched now, while this id is put to use.
      if (!free_.empty()) __builtin_prefetch(&generations_[free_.back()]);
    } else {
      index = static_cast<uint32_t>(generations_.size());
      generations_.push_back(0);
      // Room to free every slot, made while the slots grow: Free never allocates, so a burst of
      // frees (a door's thousand deaths, the last particles of a burst) costs no heap.
      if (free_.capacity() < generations_.capacity()) free_.reserve(generations_.capacity());
    }
    return {index, ++generations_[index]};  // odd: held
  }

  // The id must be held.
  void Free(uint32_t index) {
    assert(index < generations_.size() && (generations_[index] & 1u));
    ++generations_[index];  // even: free
    free_.push_back(index);
  }

  bool IsValid(uint32_t index, uint32_t generation) const {
    return index < generations_.size() && generations_[index] == generation && (generation & 1u);
  }

  // The generation of the id holding the slot; an even one while the slot is free.
  uint32_t Generation(uint32_t index) const { return generations_[index]; }

  // Slots made so far, held or free.
  size_t Size() const { return generations_.size(); }

  // Room for `count` more ids, freed slots taken first. Returns how many new slots they make,
  // for the caller's own arrays.
  size_t Reserve(size_t count) {
    const size_t extra = count > free_.size() ? count - free_.size() : 0;
    ReserveMore(generations_, extra);
    return extra;
  }

 private:
  std::vector<uint32_t> generations_;
  std::vector<uint32_t> free_;  // taken from the back: the slot freed last comes back first
};

}  // namespace Engine

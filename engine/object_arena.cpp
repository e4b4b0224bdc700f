#include "engine/object_arena.h"

#include "engine/poison.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <new>
#include <vector>

namespace Engine {
namespace {

// A chunk begins with the count of its objects still alive.
struct ChunkHeader {
  size_t live;
};
constexpr size_t kHeader = 16;
static_assert(sizeof(ChunkHeader) <= kHeader);

using Byte = unsigned char;

// Never destroyed: objects held by statics are freed while the process ends, after any static
// of this file would be gone. A leak checker sees the chunks held from here.
struct Chunks {
  std::vector<Byte*> all;      // every chunk in use or in reserve, in address order
  std::vector<Byte*> reserve;  // empty ones, for the next batch
};
constinit Chunks* g_chunks = nullptr;
constinit Byte* g_open = nullptr;  // the chunk new objects are carved from
constinit Byte* g_cursor = nullptr;
constinit size_t g_live = 0;

ChunkHeader& Header(Byte* chunk) { return *reinterpret_cast<ChunkHeader*>(chunk); }

Chunks& TheChunks() {
  if (!g_chunks) g_chunks = new Chunks;
  return *g_chunks;
}

// The chunk holding `p`, or nullptr for the heap's blocks.
Byte* ChunkOf(const void* p) {
  if (!g_chunks || g_chunks->all.empty()) return nullptr;
  const std::vector<Byte*>& all = g_chunks->all;
  const auto* b = static_cast<const Byte*>(p);
  const auto it = std::upper_bound(all.begin(), all.end(), b, std::less<const Byte*>());
  if (it == all.begin()) return nullptr;
  Byte* chunk = *(it - 1);
  return std::less<const Byte*>()(b, chunk + ObjectArena::kChunk) ? chunk : nullptr;
}

// Makes `chunk` empty and ready to carve from its start.
void Clear(Byte* chunk) {
  ORVO_UNPOISON(chunk, kHeader);
  Header(chunk).live = 0;
  ORVO_POISON(chunk + kHeader, ObjectArena::kChunk - kHeader);
}

void Retire(Byte* chunk) {
  Chunks& c = TheChunks();
  if (c.reserve.size() < ObjectArena::kReserveChunks) {
    c.reserve.push_back(chunk);
    return;
  }
  c.all.erase(std::lower_bound(c.all.begin(), c.all.end(), chunk, std::less<Byte*>()));
  ORVO_UNPOISON(chunk, ObjectArena::kChunk);
  ::operator delete(chunk);
}

void OpenChunk() {
  Chunks& c = TheChunks();
  // The chunk left behind may already have lost every object carved from it.
  if (g_open && Header(g_open).live == 0) c.reserve.push_back(g_open);
  Byte* chunk;
  if (!c.reserve.empty()) {
    chunk = c.reserve.back();
    c.reserve.pop_back();
  } else {
    chunk = static_cast<Byte*>(::operator new(ObjectArena::kChunk));
    c.all.insert(std::upper_bound(c.all.begin(), c.all.end(), chunk, std::less<Byte*>()), chunk);
  }
  Clear(chunk);
  g_open = chunk;
  g_cursor = chunk + kHeader;
}

constexpr size_t Rounded(size_t size) {
  return (size + ObjectArena::kAlign - 1) & ~(ObjectArena::kAlign - 1);
}

}  // namespace

void* ObjectArena::Allocate(size_t size) {
  const size_t n = Rounded(size);
  // A large object would leave most of a chunk's end unused.
  if (depth_ == 0 || n == 0 || n > kChunk / 8) return ::operator new(size);
  if (!g_open || static_cast<size_t>(g_open + kChunk - g_cursor) < n) OpenChunk();
  Byte* p = g_cursor;
  g_cursor += n;
  ++Header(g_open).live;
  ++g_live;
  ORVO_UNPOISON(p, n);
  return p;
}

void ObjectArena::Free(void* p, size_t size) noexcept {
  if (!p) return;
  Byte* chunk = ChunkOf(p);
  if (!chunk) {
    ::operator delete(p);
    return;
  }
  ORVO_POISON(p, Rounded(size));
  --g_live;
  if (--Header(chunk).live != 0) return;
  if (chunk == g_open) {
    // Nothing left in it: carve again from its start.
    g_cursor = chunk + kHeader;
    Clear(chunk);
  } else {
    Retire(chunk);
  }
}

size_t ObjectArena::ChunkCount() { return g_chunks ? g_chunks->all.size() : 0; }

size_t ObjectArena::LiveCount() { return g_live; }

}  // namespace Engine

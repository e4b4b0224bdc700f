// FNV-1a, the hash of the stored digests: a story's text, a world's bytes, a sound track's WAV.
//   1. TestSupport::Fnv1a h;  h.Mix(&p, sizeof p);  h.Mix(name);   // fold bytes in, in order
//   2. EXPECT_EQ(h.value, kStoredDigest);
//   3. EXPECT_EQ(TestSupport::Digest(story), kStoredDigest);       // one text at once
// The same bytes in the same order give the same value on every machine of one byte order.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace TestSupport {

struct Fnv1a {
  uint64_t value = 1469598103934665603ull;
  void Mix(const void* data, size_t size) {
    const auto* b = static_cast<const unsigned char*>(data);
    for (size_t i = 0; i < size; ++i) value = (value ^ b[i]) * 1099511628211ull;
  }
  void Mix(std::string_view bytes) { Mix(bytes.data(), bytes.size()); }
};

inline uint64_t Digest(std::string_view bytes) {
  Fnv1a h;
  h.Mix(bytes);
  return h.value;
}

}  // namespace TestSupport

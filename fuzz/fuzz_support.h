// What every fuzz target shares: the game's types registered once, a quiet log, and a clean
// process after each input, so one input never changes how the next one runs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace OrvoFuzz {

// Registers the game's and the demo's types and silences the log; cheap after the first call.
void Start();
// Resets every process-wide piece of game state.
void Finish();

inline std::string Text(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace OrvoFuzz

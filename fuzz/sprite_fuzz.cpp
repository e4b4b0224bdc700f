// Decodes a sprite's picture file, as the window and `orvo check` do.
#include "engine/sprite_pixels.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Engine::SpritePixels pixels;
  std::string problem;
  // A picture that decodes is within the size limit and holds every pixel it claims.
  if (Engine::DecodeSpritePixels(OrvoFuzz::Text(data, size), pixels, problem)) {
    if (pixels.width < 1 || pixels.height < 1 || pixels.width > Engine::kMaxSpritePictureSide ||
        pixels.height > Engine::kMaxSpritePictureSide ||
        pixels.rgba.size() !=
            static_cast<size_t>(pixels.width) * static_cast<size_t>(pixels.height) * 4)
      __builtin_trap();
  } else if (problem.empty()) {
    __builtin_trap();
  }
  return 0;
}

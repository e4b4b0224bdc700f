// A sprite's picture decoded to RGBA8, read and checked in the one way the window and
// `orvo check` share, so check fails on every picture the window would not draw.
//   1. Engine::SpritePixels pixels;  std::string problem;
//   2. if (!Engine::ReadSpritePixels(assetRoot, sprite, pixels, problem)) Log::Error("... {0}",
//   problem);
//   3. Engine::DecodeSpritePixels(bytes, pixels, problem);   // bytes already in memory
// The picture's size is read from its header before anything is decoded, so a small file that
// claims a huge picture is refused before its pixels take any memory.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class Sprite;

// px a side: far above any UI picture of a phone's screen, and at most 64 MiB of RGBA.
inline constexpr int kMaxSpritePictureSide = 4096;
// Bytes of a picture file: a 16-bit RGBA PNG of the largest picture allowed, stored without
// compression, is 128 MiB.
inline constexpr uintmax_t kMaxSpritePictureFileBytes = uintmax_t{160} << 20;

struct SpritePixels {
  int width = 0;              // px, 1..kMaxSpritePictureSide
  int height = 0;             // px, 1..kMaxSpritePictureSide
  std::vector<uint8_t> rgba;  // straight alpha, top row first
};

// Decodes a PNG file's bytes. False with `problem` ("not a PNG picture: ...", "the picture is
// 20000 x 20000 px, beyond the sprite limit of 4096 x 4096 px") when it can not be used.
bool DecodeSpritePixels(std::string_view bytes, SpritePixels& out, std::string& problem);

// The sprite's picture file under `assetRoot`, read and decoded. False with `problem` as
// "field 'texture': ..." naming the file when it is missing, leaves the folder, is too large
// or does not decode.
bool ReadSpritePixels(const std::filesystem::path& assetRoot, const Sprite& sprite,
                      SpritePixels& out, std::string& problem);

}  // namespace Engine

#include "engine/sprite_pixels.h"

#include "engine/asset_file.h"
#include "engine/ui_widgets.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace Engine {
namespace {

// Bytes of any one buffer the decoder may make: twice the largest a picture within the size
// limit needs (16-bit RGBA, 128 MiB), so its inflated data may outgrow its first guess once.
// A zlib stream that inflates far past its picture then fails instead of taking the memory.
constexpr size_t kMaxDecodeBuffer = size_t{320} << 20;

void* DecodeMalloc(size_t size) { return size > kMaxDecodeBuffer ? nullptr : std::malloc(size); }
void* DecodeRealloc(void* p, size_t size) {
  return size > kMaxDecodeBuffer ? nullptr : std::realloc(p, size);
}

}  // namespace
}  // namespace Engine

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_FAILURE_USERMSG
#define STBI_MALLOC(size) Engine::DecodeMalloc(size)
#define STBI_REALLOC(p, size) Engine::DecodeRealloc(p, size)
#define STBI_FREE(p) std::free(p)
#include <stb_image.h>

namespace Engine {
namespace {

constexpr std::string_view kPngSignature = "\x89PNG\r\n\x1a\n";

uint32_t BigEndian32(std::string_view at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(at[0])) << 24 |
         static_cast<uint32_t>(static_cast<unsigned char>(at[1])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(at[2])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(at[3]));
}

// Walks the chunks up to IEND. False with `problem` when one claims more data than the file
// holds: the decoder would first make room for all of it (gigabytes from a hundred-byte file)
// and only then find it missing. Empty IDAT chunks before the first one holding data are left
// out of `out` (copied to `storage`): they carry nothing, but the decoder copies a first empty
// one into a buffer it has not made yet (memcpy to NULL). What can not be walked further is
// left for the decoder to refuse.
bool ReadyForDecoder(std::string_view png, std::string& storage, std::string_view& out,
                     std::string& problem) {
  size_t at = kPngSignature.size(), copiedTo = 0;
  bool holdsData = false;
  while (at + 8 <= png.size()) {
    const uint32_t length = BigEndian32(png.substr(at, 4));
    const std::string_view type = png.substr(at + 4, 4);
    if (length > png.size() - at - 8) {
      problem = "a chunk at byte " + std::to_string(at) + " claims " + std::to_string(length) +
                " bytes, past the end of the file";
      return false;
    }
    if (type == "IEND") break;
    const size_t next = at + 12 + static_cast<size_t>(length);
    if (type == "IDAT" && length == 0 && !holdsData) {
      storage.append(png.substr(copiedTo, at - copiedTo));
      copiedTo = std::min(next, png.size());
    }
    holdsData = holdsData || (type == "IDAT" && length > 0);
    at = next;
  }
  if (copiedTo == 0) {
    out = png;
  } else {
    storage.append(png.substr(copiedTo));
    out = storage;
  }
  return true;
}

}  // namespace

bool DecodeSpritePixels(std::string_view bytes, SpritePixels& out, std::string& problem) {
  out = {};
  if (bytes.size() < kPngSignature.size() ||
      bytes.substr(0, kPngSignature.size()) != kPngSignature) {
    problem = "not a PNG picture";
    return false;
  }
  if (bytes.size() > static_cast<size_t>(INT_MAX)) {
    problem = "the file is too large to be a picture";
    return false;
  }
  // The size as the header gives it, read before the decoder's own checks, which refuse a huge
  // picture only past 1 GiB and then without saying why.
  const size_t ihdr = kPngSignature.size();
  if (bytes.size() >= ihdr + 16 && bytes.substr(ihdr + 4, 4) == "IHDR") {
    const uint32_t w = BigEndian32(bytes.substr(ihdr + 8, 4)),
                   h = BigEndian32(bytes.substr(ihdr + 12, 4));
    constexpr auto side = static_cast<uint32_t>(kMaxSpritePictureSide);
    if (w > side || h > side) {
      problem = "the picture is " + std::to_string(w) + " x " + std::to_string(h) +
                " px, beyond the sprite limit of " + std::to_string(side) + " x " +
                std::to_string(side) + " px";
      return false;
    }
  }
  std::string storage, why;
  std::string_view png;
  if (!ReadyForDecoder(bytes, storage, png, why)) {
    problem = "the picture does not decode: " + why;
    return false;
  }
  const auto* data = reinterpret_cast<const stbi_uc*>(png.data());
  const int size = static_cast<int>(png.size());
  int w = 0, h = 0, channels = 0;
  if (!stbi_info_from_memory(data, size, &w, &h, &channels) || w <= 0 || h <= 0 ||
      w > kMaxSpritePictureSide || h > kMaxSpritePictureSide) {
    problem = std::string("not a PNG picture: ") +
              (stbi_failure_reason() ? stbi_failure_reason() : "unknown");
    return false;
  }
  stbi_uc* pixels = stbi_load_from_memory(data, size, &w, &h, &channels, 4);
  if (!pixels || w <= 0 || h <= 0) {
    problem = std::string("the picture does not decode: ") +
              (stbi_failure_reason() ? stbi_failure_reason() : "unknown");
    stbi_image_free(pixels);
    return false;
  }
  out.width = w;
  out.height = h;
  out.rgba.assign(pixels, pixels + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  stbi_image_free(pixels);
  return true;
}

bool ReadSpritePixels(const std::filesystem::path& assetRoot, const Sprite& sprite,
                      SpritePixels& out, std::string& problem) {
  out = {};
  problem = sprite.TextureFileProblem(assetRoot);
  if (!problem.empty()) return false;
  std::string bytes, why;
  if (!ReadAssetFile(assetRoot, sprite.texture, kMaxSpritePictureFileBytes, bytes, why) ||
      !DecodeSpritePixels(bytes, out, why)) {
    problem = "field 'texture': picture '" + sprite.texture + "': " + why;
    return false;
  }
  return true;
}

}  // namespace Engine

/*
 * Reads a sprite's texture on first request and keeps it with a chain of halved copies. The map is
 * keyed by texture path, so sprites with the same texture share one picture. A failed read is
 * stored as an empty picture, so later calls return nullptr without reading or logging again.
 * Entries are not erased and std::map does not move them, so returned pointers last as long as the
 * map.
 */
#include "render_gl/sprite_images.h"

#include "engine/log.h"
#include "engine/sprite_pixels.h"
#include "engine/ui_widgets.h"

#include <algorithm>

namespace RenderGl {
namespace {

// Half the size, each pixel the mean of four, colours weighted by their alpha so the
// transparent surround does not darken the rim.
SpritePicture Halved(const SpritePicture& p) {
  SpritePicture h;
  // Odd sizes round down: 17 px become 8, and the last column is left out.
  h.width = std::max(p.width / 2, 1);
  h.height = std::max(p.height / 2, 1);
  h.rgba.resize(static_cast<size_t>(h.width) * static_cast<size_t>(h.height) * 4);
  for (int y = 0; y < h.height; ++y)
    for (int x = 0; x < h.width; ++x) {
      unsigned sum[4] = {0, 0, 0, 0};
      for (int dy = 0; dy < 2; ++dy)
        for (int dx = 0; dx < 2; ++dx) {
          const int sx = std::min(x * 2 + dx, p.width - 1), sy = std::min(y * 2 + dy, p.height - 1);
          const size_t at =
              static_cast<size_t>(sy) * static_cast<size_t>(p.width) + static_cast<size_t>(sx);
          const uint8_t* s = &p.rgba[at * 4];
          for (int c = 0; c < 3; ++c) sum[c] += static_cast<unsigned>(s[c]) * s[3];
          sum[3] += s[3];
        }
      uint8_t* d =
          &h.rgba[(static_cast<size_t>(y) * static_cast<size_t>(h.width) + static_cast<size_t>(x)) *
                  4];
      // One opaque red pixel among three clear ones sums to 65025 red and 255 alpha, giving red
      // 255 and alpha 64.
      for (int c = 0; c < 3; ++c)
        d[c] = static_cast<uint8_t>(sum[3] ? (sum[c] + sum[3] / 2) / sum[3] : 0);
      d[3] = static_cast<uint8_t>((sum[3] + 2) / 4);
    }
  return h;
}

}  // namespace

const SpritePicture* SpriteImages::Get(const Engine::Sprite& sprite) {
  auto it = pictures_.find(sprite.texture);
  if (it == pictures_.end()) {
    SpritePicture picture;
    Engine::SpritePixels pixels;
    std::string problem;
    if (!Engine::ReadSpritePixels(assetRoot_, sprite, pixels, problem)) {
      Engine::Log::Error("SpriteImages->Get: sprite [{0}]: {1}", sprite.Name(), problem);
    } else {
      picture.width = pixels.width;
      picture.height = pixels.height;
      picture.rgba = std::move(pixels.rgba);
      // A 64 px square gets copies of 32, 16 and 8. The pointer is taken again after each
      // push_back, which may move the earlier copies.
      for (const SpritePicture* last = &picture; last->width >= 16 && last->height >= 16;
           last = &picture.smaller.back())
        picture.smaller.push_back(Halved(*last));
    }
    it = pictures_.emplace(sprite.texture, std::move(picture)).first;
  }
  return it->second.rgba.empty() ? nullptr : &it->second;
}

}  // namespace RenderGl

// The pictures sprites are cut from, read once from the asset folder (Engine::ReadSpritePixels,
// as `orvo check` reads them) and kept as RGBA8 for the UI atlas. A picture that is missing,
// beyond the size limit or does not decode gives one error naming the file, then nothing (the
// image draws nothing rather than a blank box).
//   1. RenderGl::SpriteImages images(assetRoot);
//   2. if (const SpritePicture* p = images.Get(*image.sprite)) ... p->width, p->rgba
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

namespace Engine {
class Sprite;
}

namespace RenderGl {

struct SpritePicture {
  int width = 0;              // px
  int height = 0;             // px
  std::vector<uint8_t> rgba;  // straight alpha, top row first
  // Each half the size of the one before, down to 8 px, so a far door's icon is drawn from a
  // picture near its size instead of skipping texels.
  std::vector<SpritePicture> smaller;
};

class SpriteImages {
 public:
  explicit SpriteImages(std::string assetRoot) : assetRoot_(std::move(assetRoot)) {}

  // The sprite's picture, or nullptr when it can not be read.
  const SpritePicture* Get(const Engine::Sprite& sprite);

 private:
  std::string assetRoot_;
  std::map<std::string, SpritePicture, std::less<>> pictures_;  // by texture path; empty: failed
};

}  // namespace RenderGl

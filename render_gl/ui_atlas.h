// One RGBA8 texture holding everything the UI draws - glyphs (white, coverage in alpha),
// sprite pictures, a white block for plain colour and a white disc whose quarters round a
// plate's corners - so a whole frame of UI is one batch.
// Shelf packed, with a gap so linear filtering never picks up a neighbour.
//   1. RenderGl::UiAtlas atlas;  atlas.Create(2048);     // needs a current GL context
//   2. auto r = atlas.InsertAlpha(w, h, coverage);  if (!r) { draw what is queued; atlas.Reset(); }
//   3. glBindTexture(GL_TEXTURE_2D, atlas.Texture());  ... r->uv0, r->uv1, atlas.WhiteUv()
#pragma once

#include "engine/math.h"

#include <cstdint>
#include <optional>

namespace RenderGl {

struct AtlasRect {
  Engine::Vec2 uv0;  // the top-left texel's corner
  Engine::Vec2 uv1;  // the bottom-right texel's corner
};

class UiAtlas {
 public:
  UiAtlas() = default;
  ~UiAtlas();
  UiAtlas(const UiAtlas&) = delete;
  UiAtlas& operator=(const UiAtlas&) = delete;

  bool Create(int size);  // px per side
  // Forgets everything but the white block; the texture's old content is left for the GPU.
  void Reset();
  // Nothing when it does not fit (any more): after a Reset it fits unless larger than the atlas.
  std::optional<AtlasRect> InsertAlpha(int width, int height, const uint8_t* alpha);
  std::optional<AtlasRect> InsertRgba(int width, int height, const uint8_t* rgba);

  // Whether a picture this large fits after a Reset, beside the white block and the disc.
  bool FitsWhenEmpty(int width, int height) const;

  unsigned Texture() const { return texture_; }
  int Size() const { return size_; }
  Engine::Vec2 WhiteUv() const { return white_; }
  // The disc: each quarter is a corner, its middle row and column the edges.
  const AtlasRect& DiscUv() const { return disc_; }
  static constexpr int kDiscRadius = 32;  // px

 private:
  std::optional<AtlasRect> Insert(int width, int height, const uint8_t* rgba);

  unsigned texture_ = 0;
  int size_ = 0;
  int shelfX_ = 0, shelfY_ = 0, shelfHeight_ = 0;
  Engine::Vec2 white_{0.0f};
  AtlasRect disc_;
};

}  // namespace RenderGl

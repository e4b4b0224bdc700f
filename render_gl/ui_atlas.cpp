/*
 * Packs pictures into one square texture, left to right on shelves stacked along y. InsertAlpha
 * and InsertRgba both end in Insert, which moves the shelf cursor, uploads the pixels and returns
 * their uv rectangle. The cursor only moves forward, so single pictures can not be freed; Reset
 * starts again from the corner, and rectangles handed out before it must be dropped. Until Create
 * has made the texture, inserts return nothing.
 */
#include "render_gl/ui_atlas.h"

#include "render_gl/gl_api.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace RenderGl {
namespace {
constexpr int kGap = 2;        // px between entries
constexpr int kWhiteSide = 4;  // px; sampled at its centre, so filtering stays white
}  // namespace

UiAtlas::~UiAtlas() {
  if (texture_) glDeleteTextures(1, &texture_);
}

bool UiAtlas::Create(int size) {
  size_ = size;
  glGenTextures(1, &texture_);
  glBindTexture(GL_TEXTURE_2D, texture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size, size, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // The default minifying filter reads mipmaps; with only level 0 present the texture would be
  // incomplete.
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  glBindTexture(GL_TEXTURE_2D, 0);
  // Reset uploads through Insert, so size_ and texture_ must be set by now; the error check below
  // covers its uploads too.
  Reset();
  return glGetError() == GL_NO_ERROR;
}

void UiAtlas::Reset() {
  shelfX_ = shelfY_ = shelfHeight_ = 0;
  const std::vector<uint8_t> white(kWhiteSide * kWhiteSide * 4, 255);
  // Going in first, the block lands at 0, 0 and the disc beside it at x = 4 + 2 = 6, if the atlas
  // is wide enough.
  const auto r = Insert(kWhiteSide, kWhiteSide, white.data());
  if (r) white_ = (r->uv0 + r->uv1) * 0.5f;
  // Coverage of a disc filling the square, 4 x 4 samples per pixel for a smooth rim.
  constexpr int side = kDiscRadius * 2;
  std::vector<uint8_t> disc(side * side, 0);
  for (int y = 0; y < side; ++y)
    for (int x = 0; x < side; ++x) {
      int in = 0;
      for (int sy = 0; sy < 4; ++sy)
        for (int sx = 0; sx < 4; ++sx) {
          const float dx =
              static_cast<float>(x) + (static_cast<float>(sx) + 0.5f) / 4.0f - kDiscRadius;
          const float dy =
              static_cast<float>(y) + (static_cast<float>(sy) + 0.5f) / 4.0f - kDiscRadius;
          in += dx * dx + dy * dy <= static_cast<float>(kDiscRadius * kDiscRadius);
        }
      // 8 samples inside give 128; all 16 would give 256, hence the limit of 255.
      disc[static_cast<size_t>(y * side + x)] = static_cast<uint8_t>(std::min(255, in * 16));
    }
  if (const auto d = InsertAlpha(side, side, disc.data())) disc_ = *d;
}

bool UiAtlas::FitsWhenEmpty(int width, int height) const {
  // Assumes a new shelf below the disc: in a 2048 px atlas, 2048 - 64 - 2 leaves 1982 px of
  // height.
  return width <= size_ && height <= size_ - 2 * kDiscRadius - kGap;
}

std::optional<AtlasRect> UiAtlas::InsertAlpha(int width, int height, const uint8_t* alpha) {
  std::vector<uint8_t> rgba(static_cast<size_t>(width) * static_cast<size_t>(height) * 4, 255);
  for (size_t i = 0; i < static_cast<size_t>(width) * static_cast<size_t>(height); ++i)
    rgba[i * 4 + 3] = alpha[i];
  return Insert(width, height, rgba.data());
}

std::optional<AtlasRect> UiAtlas::InsertRgba(int width, int height, const uint8_t* rgba) {
  return Insert(width, height, rgba);
}

std::optional<AtlasRect> UiAtlas::Insert(int width, int height, const uint8_t* rgba) {
  if (!texture_ || width <= 0 || height <= 0 || width > size_ || height > size_)
    return std::nullopt;
  if (shelfX_ + width > size_) {  // next shelf
    shelfY_ += shelfHeight_ + kGap;
    shelfX_ = 0;
    shelfHeight_ = 0;
  }
  if (shelfY_ + height > size_) return std::nullopt;
  const int x = shelfX_, y = shelfY_;
  // The gap may push the cursor past the right edge; the next insert then opens a new shelf.
  shelfX_ += width + kGap;
  // The newest shelf can still grow, as nothing lies beyond it yet.
  if (height > shelfHeight_) shelfHeight_ = height;
  glBindTexture(GL_TEXTURE_2D, texture_);
  glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
  glTexSubImage2D(GL_TEXTURE_2D, 0, x, y, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
  const float s = static_cast<float>(size_);
  return AtlasRect{{static_cast<float>(x) / s, static_cast<float>(y) / s},
                   {static_cast<float>(x + width) / s, static_cast<float>(y + height) / s}};
}

}  // namespace RenderGl

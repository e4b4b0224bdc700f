#include "render_gl/font.h"

#include "engine/asset_file.h"
#include "engine/log.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

#include <algorithm>
#include <cmath>

namespace RenderGl {
namespace {

// Bytes; a font file beyond this is not one (the shipped ones are under a megabyte).
constexpr uintmax_t kMaxFontFileBytes = 64u << 20;

bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes) {
  std::string text, problem;
  if (!Engine::ReadRegularFile(path, kMaxFontFileBytes, text, problem)) return false;
  bytes.assign(text.begin(), text.end());
  return !bytes.empty();
}

// The first face of a font file, or nullptr when the bytes hold none.
std::unique_ptr<stbtt_fontinfo> Face(const std::vector<uint8_t>& bytes) {
  const int offset = stbtt_GetFontOffsetForIndex(bytes.data(), 0);
  if (offset < 0) return nullptr;
  auto info = std::make_unique<stbtt_fontinfo>();
  if (!stbtt_InitFont(info.get(), bytes.data(), offset)) return nullptr;
  return info;
}

}  // namespace

Font::Font() = default;
Font::~Font() = default;

bool Font::Open(const std::string& regularPath, const std::string& boldPath) {
  regularInfo_.reset();
  boldInfo_.reset();
  regular_.clear();
  bold_.clear();
  if (!ReadFile(regularPath, regular_)) {
    Engine::Log::Error("Font->Open: can NOT read the font file [{0}]", regularPath);
    regular_.clear();
    return false;
  }
  // The file must hold a face stb_truetype understands, not just bytes.
  regularInfo_ = Face(regular_);
  if (!regularInfo_) {
    Engine::Log::Error("Font->Open: [{0}] holds no font stb_truetype can read", regularPath);
    regular_.clear();
    return false;
  }
  if (!boldPath.empty() && ReadFile(boldPath, bold_)) boldInfo_ = Face(bold_);
  if (!boldInfo_) bold_.clear();
  return true;
}

Font::Sized Font::For(FontFace face) const {
  if (!regularInfo_) return {};
  const bool bold = face.bold && boldInfo_;
  const stbtt_fontinfo* info = bold ? boldInfo_.get() : regularInfo_.get();
  // The em, not the ascent to descent, is `pixels` high, as a font's point size means.
  const float scale =
      stbtt_ScaleForMappingEmToPixels(info, static_cast<float>(std::clamp(face.pixels, 1, 512)));
  return {info, scale, face.bold && !bold};
}

FontMetrics Font::Metrics(FontFace face) {
  const Sized s = For(face);
  if (!s.info) return {};
  int ascent = 0, descent = 0, lineGap = 0;
  stbtt_GetFontVMetrics(s.info, &ascent, &descent, &lineGap);
  // Whole pixels, rounded outwards, so a line's box holds every glyph.
  const auto px = [&](int units) { return static_cast<int>(std::ceil(units * s.scale)); };
  return {px(ascent), std::max(0, -static_cast<int>(std::floor(descent * s.scale))),
          px(ascent - descent + lineGap)};
}

int Font::Advance(FontFace face, char32_t c) {
  const Sized s = For(face);
  if (!s.info) return 0;
  int advance = 0, bearing = 0;
  stbtt_GetCodepointHMetrics(s.info, static_cast<int>(c), &advance, &bearing);
  return static_cast<int>(std::lround(advance * s.scale)) + (s.embolden ? 1 : 0);
}

int Font::Kerning(FontFace face, char32_t previous, char32_t c) {
  const Sized s = For(face);
  if (!s.info || !previous) return 0;
  const int units =
      stbtt_GetCodepointKernAdvance(s.info, static_cast<int>(previous), static_cast<int>(c));
  return std::max(-face.pixels, static_cast<int>(std::lround(units * s.scale)));
}

GlyphBitmap Font::Rasterize(FontFace face, char32_t c) {
  GlyphBitmap g;
  const Sized s = For(face);
  if (!s.info) return g;
  g.advance = Advance(face, c);
  int w = 0, h = 0, xoff = 0, yoff = 0;
  unsigned char* bitmap =
      stbtt_GetCodepointBitmap(s.info, 0, s.scale, static_cast<int>(c), &w, &h, &xoff, &yoff);
  if (!bitmap) return g;
  // Made bold by hand: each pixel also covers the one to its right.
  const int bw = s.embolden ? w + 1 : w;
  const auto at = [&](int x, int y) -> uint8_t {
    const auto px = [&](int xx) -> uint8_t {
      return xx >= 0 && xx < w
                 ? bitmap[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(xx)]
                 : 0;
    };
    return s.embolden ? std::max(px(x), px(x - 1)) : px(x);
  };
  // The inked box inside the bitmap, so the atlas holds no empty margins.
  int x0 = bw, y0 = h, x1 = -1, y1 = -1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < bw; ++x)
      if (at(x, y)) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y);
      }
  if (x1 >= 0) {
    g.width = x1 - x0 + 1;
    g.height = y1 - y0 + 1;
    // stb puts the bitmap's top-left corner at (xoff, yoff) from the pen on the baseline, y down.
    g.left = xoff + x0;
    g.top = -(yoff + y0);
    g.alpha.resize(static_cast<size_t>(g.width) * static_cast<size_t>(g.height));
    for (int y = 0; y < g.height; ++y)
      for (int x = 0; x < g.width; ++x)
        g.alpha[static_cast<size_t>(y) * static_cast<size_t>(g.width) + static_cast<size_t>(x)] =
            at(x0 + x, y0 + y);
  }
  stbtt_FreeBitmap(bitmap, nullptr);
  return g;
}

}  // namespace RenderGl

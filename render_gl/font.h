// A TrueType face (regular and bold) through stb_truetype, scaled once per pixel size: line
// metrics, advances with kerning, and each glyph's coverage cut to its inked box. The desktop and
// the browser draw text through this one reader, so their pictures' letters are the same.
//   1. RenderGl::Font font;  if (!font.Open(regularPath, boldPath)) return false;
//   2. const FontMetrics m = font.Metrics({.bold = false, .pixels = 32});
//   3. GlyphBitmap g = font.Rasterize({false, 32}, U'\u00D7');   // alpha rows, offsets, advance
// Needs no GL; the UI renderer packs the bitmaps into its atlas.
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

struct stbtt_fontinfo;

namespace RenderGl {

// One face at one size.
struct FontFace {
  bool bold = false;
  int pixels = 16;  // em size in framebuffer pixels, 1..512
  bool operator<(const FontFace& o) const {
    return bold != o.bold ? bold < o.bold : pixels < o.pixels;
  }
};

struct FontMetrics {
  int ascent = 0;    // px above the baseline
  int descent = 0;   // px below it, >= 0
  int lineSkip = 0;  // px from one baseline to the next
};

struct GlyphBitmap {
  int width = 0;  // px of the inked box; 0 for a blank glyph
  int height = 0;
  int left = 0;                // px from the pen to the box's left edge
  int top = 0;                 // px from the baseline up to the box's top edge
  int advance = 0;             // px the pen moves on
  std::vector<uint8_t> alpha;  // width * height coverage, top row first
};

class Font {
 public:
  Font();
  ~Font();
  Font(const Font&) = delete;
  Font& operator=(const Font&) = delete;

  // Reads the font files; false with one error naming the file when the regular face can not
  // be read. A missing bold face falls back to the regular one made bold.
  bool Open(const std::string& regularPath, const std::string& boldPath);
  bool IsOpen() const { return !regular_.empty(); }

  FontMetrics Metrics(FontFace face);
  int Advance(FontFace face, char32_t c);
  int Kerning(FontFace face, char32_t previous, char32_t c);
  GlyphBitmap Rasterize(FontFace face, char32_t c);

 private:
  // A face's font and its scale; nullptr before Open.
  struct Sized {
    const stbtt_fontinfo* info = nullptr;
    float scale = 0.0f;     // px per font unit
    bool embolden = false;  // the bold face asked for, the regular one read: drawn thicker
  };
  Sized For(FontFace face) const;

  std::vector<uint8_t> regular_;  // the files' bytes, which the readers point into
  std::vector<uint8_t> bold_;
  std::unique_ptr<stbtt_fontinfo> regularInfo_;
  std::unique_ptr<stbtt_fontinfo> boldInfo_;  // nullptr: the bold file was missing or unreadable
};

}  // namespace RenderGl

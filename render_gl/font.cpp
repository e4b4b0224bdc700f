#include "render_gl/font.h"

#include "engine/asset_file.h"
#include "engine/log.h"

#include <SDL2/SDL_ttf.h>

#include <algorithm>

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

}  // namespace

void Font::Closer::operator()(TTF_Font* f) const { TTF_CloseFont(f); }

Font::Font() = default;

Font::~Font() {
  sizes_.clear();
  if (ttfStarted_) TTF_Quit();
}

bool Font::Open(const std::string& regularPath, const std::string& boldPath) {
  sizes_.clear();
  regular_.clear();
  bold_.clear();
  if (!ReadFile(regularPath, regular_)) {
    Engine::Log::Error("Font->Open: can NOT read the font file [{0}]", regularPath);
    regular_.clear();
    return false;
  }
  if (!boldPath.empty() && !ReadFile(boldPath, bold_)) bold_.clear();
  if (!ttfStarted_) {
    if (TTF_Init() != 0) {
      Engine::Log::Error("Font->Open: can NOT start SDL2_ttf: {0}", TTF_GetError());
      regular_.clear();
      return false;
    }
    ttfStarted_ = true;
  }
  // The file must hold a face SDL2_ttf understands, not just bytes.
  if (!Sized({false, 16})) {
    Engine::Log::Error("Font->Open: [{0}] holds no font SDL2_ttf can read: {1}", regularPath,
                       TTF_GetError());
    regular_.clear();
    return false;
  }
  return true;
}

TTF_Font* Font::Sized(FontFace face) {
  if (regular_.empty()) return nullptr;
  face.pixels = std::clamp(face.pixels, 1, 512);
  const auto it = sizes_.find(face);
  if (it != sizes_.end()) return it->second.get();
  const std::vector<uint8_t>& bytes = face.bold && !bold_.empty() ? bold_ : regular_;
  SDL_RWops* rw = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
  TTF_Font* font = rw ? TTF_OpenFontRW(rw, 1, face.pixels) : nullptr;
  if (!font) return nullptr;
  if (face.bold && bold_.empty()) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
  TTF_SetFontKerning(font, 1);
  sizes_.emplace(face, std::unique_ptr<TTF_Font, Closer>(font));
  return font;
}

FontMetrics Font::Metrics(FontFace face) {
  TTF_Font* f = Sized(face);
  if (!f) return {};
  return {TTF_FontAscent(f), std::max(0, -TTF_FontDescent(f)), TTF_FontLineSkip(f)};
}

int Font::Advance(FontFace face, char32_t c) {
  TTF_Font* f = Sized(face);
  int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
  if (!f ||
      TTF_GlyphMetrics32(f, static_cast<Uint32>(c), &minx, &maxx, &miny, &maxy, &advance) != 0)
    return 0;
  return advance;
}

int Font::Kerning(FontFace face, char32_t previous, char32_t c) {
  TTF_Font* f = Sized(face);
  if (!f || !previous) return 0;
  return std::max(-face.pixels, TTF_GetFontKerningSizeGlyphs32(f, static_cast<Uint32>(previous),
                                                               static_cast<Uint32>(c)));
}

GlyphBitmap Font::Rasterize(FontFace face, char32_t c) {
  GlyphBitmap g;
  TTF_Font* f = Sized(face);
  int minx = 0, maxx = 0, miny = 0, maxy = 0;
  if (!f ||
      TTF_GlyphMetrics32(f, static_cast<Uint32>(c), &minx, &maxx, &miny, &maxy, &g.advance) != 0)
    return g;
  SDL_Surface* s =
      TTF_RenderGlyph32_Blended(f, static_cast<Uint32>(c), SDL_Color{255, 255, 255, 255});
  if (!s) return g;
  SDL_Surface* argb = s->format->format == SDL_PIXELFORMAT_ARGB8888
                          ? s
                          : SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_ARGB8888, 0);
  if (argb && SDL_LockSurface(argb) == 0) {
    auto at = [&](int x, int y) {
      const auto* row = reinterpret_cast<const uint32_t*>(
          static_cast<const uint8_t*>(argb->pixels) + static_cast<ptrdiff_t>(y) * argb->pitch);
      return static_cast<uint8_t>(row[x] >> 24);
    };
    // The inked box inside the surface, so the atlas holds no empty margins.
    int x0 = argb->w, y0 = argb->h, x1 = -1, y1 = -1;
    for (int y = 0; y < argb->h; ++y)
      for (int x = 0; x < argb->w; ++x)
        if (at(x, y)) {
          x0 = std::min(x0, x);
          x1 = std::max(x1, x);
          y0 = std::min(y0, y);
          y1 = std::max(y1, y);
        }
    if (x1 >= 0) {
      g.width = x1 - x0 + 1;
      g.height = y1 - y0 + 1;
      // SDL2_ttf puts the pen at x = max(0, -minx) of the surface and the baseline at its
      // ascent (lower when the glyph reaches higher).
      const int penX = std::max(0, -minx);
      const int baseline = std::max(TTF_FontAscent(f), maxy);
      g.left = x0 - penX;
      g.top = baseline - y0;
      g.alpha.resize(static_cast<size_t>(g.width) * static_cast<size_t>(g.height));
      for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x)
          g.alpha[static_cast<size_t>(y) * static_cast<size_t>(g.width) + static_cast<size_t>(x)] =
              at(x0 + x, y0 + y);
    }
    SDL_UnlockSurface(argb);
  }
  if (argb && argb != s) SDL_FreeSurface(argb);
  SDL_FreeSurface(s);
  return g;
}

}  // namespace RenderGl

#include "render_gl/ui_renderer.h"

#include "engine/log.h"
#include "engine/object_store.h"
#include "engine/project_settings.h"
#include "engine/render.h"
#include "engine/scene_object.h"
#include "engine/screen_projection.h"
#include "engine/transform.h"
#include "engine/ui.h"
#include "engine/ui_widgets.h"
#include "engine/world.h"
#include "render_gl/font.h"
#include "render_gl/sprite_images.h"
#include "render_gl/ui_atlas.h"
#include "render_gl/ui_rich_text.h"

#include "render_gl/gl_api.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <optional>
#include <tuple>
#include <vector>

// How a frame of UI is drawn:
//   1. Collect: each widget to draw becomes an item with its rectangle in framebuffer pixels,
//      its alpha and its place in the drawing order (world labels first, farthest first, then
//      the screen's widgets in hierarchy order).
//   2. Emit: each item adds quads - a sprite, a plain block, one per glyph - whose pictures are
//      put into the atlas on first use.
//   3. Flush: the queued quads go in one draw call; a full atlas flushes, resets and goes on,
//      so a frame that needs more glyphs than fit costs one more call, never a wrong picture.

namespace RenderGl {
namespace {

constexpr const char* kVertexShader = R"(#version 330 core
layout(location = 0) in vec2 aPos;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
uniform vec2 uViewport;
out vec2 vUv;
out vec4 vColor;
void main() {
  vUv = aUv;
  vColor = aColor;
  gl_Position = vec4(aPos / uViewport * 2.0 - 1.0, 0.0, 1.0);
}
)";

constexpr const char* kFragmentShader = R"(#version 330 core
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uAtlas;
out vec4 fragColor;
void main() { fragColor = texture(uAtlas, vUv) * vColor; }
)";

constexpr Engine::Rgba kButtonPlate{0.16f, 0.55f, 0.95f, 1.0f};
constexpr float kButtonCorner = 28.0f;      // screen px of a plate's rounded corners
constexpr float kDisabledButtonDim = 0.5f;  // alpha of a button that can not be clicked
constexpr int kMaxGlyphPixels = 512;

struct Vertex {
  float x, y, u, v, r, g, b, a;
};

struct Rect {
  Engine::Vec2 min{0.0f}, max{0.0f};
};

// One widget about to be drawn.
struct Item {
  Engine::Widget* widget = nullptr;
  Rect rect;            // framebuffer px, y up
  float alpha = 1.0f;   // its canvas groups' product
  float textScale = 1;  // framebuffer px per font px
  bool world = false;
  float depth = 0;           // m from the camera, for world items
  std::vector<size_t> path;  // hierarchy path from the root
  size_t component = 0;      // place among its object's components
};

Engine::Rgba Faded(Engine::Rgba c, float alpha) { return {c.r, c.g, c.b, c.a * alpha}; }

// The hierarchy path of `w`: sibling indices from its root (the root's place among the roots
// first). A parent's path is a prefix of its children's, so it comes first, as the hit test
// orders; widgets of one object go by their component index.
std::vector<size_t> HierarchyPath(Engine::World& world, const Engine::Widget& w) {
  std::vector<size_t> path;
  const Engine::Transform* t = &w.GetTransform();
  for (; t->Parent(); t = t->Parent()) {
    const auto& siblings = t->Parent()->Children();
    path.push_back(
        static_cast<size_t>(std::find(siblings.begin(), siblings.end(), t) - siblings.begin()));
  }
  const auto& roots = world.Objects().Roots();
  path.push_back(static_cast<size_t>(std::find(roots.begin(), roots.end(), &t->GetSceneObject()) -
                                     roots.begin()));
  std::reverse(path.begin(), path.end());
  return path;
}

size_t ComponentIndex(const Engine::Widget& w) {
  const auto& components = w.GetSceneObject().Components();
  for (size_t i = 0; i < components.size(); ++i)
    if (components[i].get() == &w) return i;
  return 0;
}

// The object whose position orders a world widget's drawing: the highest of the unbroken line
// of widget-bearing objects it sits in, so a panel's text never sorts under its background.
const Engine::SceneObject& WorldAnchor(const Engine::Widget& w) {
  const Engine::Transform* t = &w.GetTransform();
  while (t->Parent() && t->Parent()->GetSceneObject().GetComponent<Engine::Widget>())
    t = t->Parent();
  return t->GetSceneObject();
}

GLuint Compile(GLenum stage, const char* source, std::string& log) {
  GLuint s = glCreateShader(stage);
  const std::string portable = PortableShaderSource(source);
  const char* code = portable.c_str();
  glShaderSource(s, 1, &code, nullptr);
  glCompileShader(s);
  GLint ok = 0;
  glGetShaderiv(s, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char text[1024] = {};
    glGetShaderInfoLog(s, sizeof text, nullptr, text);
    log = text;
    glDeleteShader(s);
    return 0;
  }
  return s;
}

// A face's size in whole pixels; world labels change size every frame, so larger sizes are
// rounded coarser to keep the atlas from filling with near-copies.
int RasterPixels(float pixels) {
  const int p = static_cast<int>(std::lround(pixels));
  if (p <= 24) return std::max(p, 1);
  const int step = p <= 64 ? 2 : 4;
  return std::min((p + step / 2) / step * step, kMaxGlyphPixels);
}

struct GlyphKey {
  FontFace face;
  char32_t c;
  bool operator<(const GlyphKey& o) const { return std::tie(face, c) < std::tie(o.face, o.c); }
};

struct AtlasGlyph {
  GlyphBitmap metrics;            // alpha dropped once it is in the atlas
  std::optional<AtlasRect> rect;  // nothing for a blank glyph
};

}  // namespace

struct UiRenderer::Impl {
  std::string assetRoot;
  UiRendererSettings settings;
  bool ready = false;
  Font font;
  SpriteImages sprites{""};
  UiAtlas atlas;
  GLuint program = 0, vao = 0, vbo = 0;
  GLint viewportLoc = -1, atlasLoc = -1;
  std::map<GlyphKey, AtlasGlyph> glyphs;                  // what the atlas holds now
  std::map<const SpritePicture*, AtlasRect> spriteRects;  // likewise
  std::vector<Vertex> vertices;
  bool warnedTooLarge = false;
  int width = 0, height = 0;
  int drawCalls = 0;

  ~Impl() {
    if (vbo) glDeleteBuffers(1, &vbo);
    if (vao) glDeleteVertexArrays(1, &vao);
    if (program) glDeleteProgram(program);
  }

  bool Init();
  void Draw(Engine::World& world, int w, int h);
  std::vector<Item> Collect(Engine::World& world);
  void Emit(const Item& item);
  void EmitText(const Item& item, const Engine::TextLabel& label, bool rich);
  void Quad(const Rect& r, Engine::Vec2 uv0, Engine::Vec2 uv1, Engine::Rgba c);
  void RoundedPlate(const Rect& r, float radius, Engine::Rgba c);
  const AtlasGlyph* Glyph(FontFace face, char32_t c);
  std::optional<AtlasRect> SpriteRect(const SpritePicture& picture);
  void Flush();
  void ResetAtlas();
  void WarnTooLarge(int w, int h);
};

UiRenderer::UiRenderer(std::string assetRoot)
    : UiRenderer(std::move(assetRoot), UiRendererSettings{}) {}

UiRenderer::UiRenderer(std::string assetRoot, UiRendererSettings settings)
    : impl_(std::make_unique<Impl>()) {
  impl_->assetRoot = std::move(assetRoot);
  impl_->settings = std::move(settings);
  impl_->sprites = SpriteImages(impl_->assetRoot);
}

UiRenderer::~UiRenderer() = default;

bool UiRenderer::Init() { return impl_->ready = impl_->Init(); }

void UiRenderer::Draw(Engine::World& world, int width, int height, FrameStats& stats) {
  if (!impl_->ready || width <= 0 || height <= 0) return;
  impl_->drawCalls = 0;
  impl_->Draw(world, width, height);
  stats.drawCalls += impl_->drawCalls;
}

bool UiRenderer::Impl::Init() {
  if (!font.Open(settings.fontPath, settings.boldFontPath)) return false;
  std::string log;
  const GLuint vs = Compile(GL_VERTEX_SHADER, kVertexShader, log);
  const GLuint fs = vs ? Compile(GL_FRAGMENT_SHADER, kFragmentShader, log) : 0;
  if (!vs || !fs) {
    if (vs) glDeleteShader(vs);
    Engine::Log::Error("UiRenderer->Init: the UI shader does NOT compile: {0}", log);
    return false;
  }
  program = glCreateProgram();
  glAttachShader(program, vs);
  glAttachShader(program, fs);
  glLinkProgram(program);
  glDeleteShader(vs);
  glDeleteShader(fs);
  GLint linked = 0;
  glGetProgramiv(program, GL_LINK_STATUS, &linked);
  if (!linked) {
    Engine::Log::Error("UiRenderer->Init: the UI shader does NOT link");
    return false;
  }
  viewportLoc = glGetUniformLocation(program, "uViewport");
  atlasLoc = glGetUniformLocation(program, "uAtlas");

  glGenVertexArrays(1, &vao);
  glGenBuffers(1, &vbo);
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glEnableVertexAttribArray(0);
  glVertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, x)));
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, u)));
  glEnableVertexAttribArray(2);
  glVertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(Vertex),
                        reinterpret_cast<void*>(offsetof(Vertex, r)));
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);

  if (!atlas.Create(std::max(settings.atlasSize, 256))) {
    Engine::Log::Error("UiRenderer->Init: can NOT make the UI's {0} px atlas texture",
                       settings.atlasSize);
    return false;
  }
  return true;
}

std::vector<Item> UiRenderer::Impl::Collect(Engine::World& world) {
  std::vector<Item> items;
  // The world drawn, which need not be the current one: its own screen.
  const float sx =
      static_cast<float>(width) / static_cast<float>(std::max(world.Project().screenWidth, 1));
  const float sy =
      static_cast<float>(height) / static_cast<float>(std::max(world.Project().screenHeight, 1));
  Engine::Camera* cam = nullptr;
  bool camSought = false;
  Engine::Mat4 viewProjection(1.0f);
  for (Engine::Widget* w : world.Ui().Widgets()) {
    if (!w->IsActiveAndEnabled()) continue;
    Item item;
    item.widget = w;
    item.alpha = w->EffectiveAlpha();
    if (item.alpha <= 0.0f) continue;
    const Engine::Canvas* canvas = Engine::CanvasOf(w->GetSceneObject());
    if (canvas && canvas->renderMode == Engine::CanvasRenderMode::World) {
      if (!camSought) {
        camSought = true;
        // The camera whose picture the screen shows, seen as the 3D view sees it.
        cam = world.Render().ScreenCamera();
        if (cam)
          viewProjection = Engine::ViewProjectionOf(
              *cam, static_cast<float>(width) / static_cast<float>(height));
      }
      if (!cam) continue;
      const auto at = Engine::ProjectWorldWidget(viewProjection, *cam, *w, width, height);
      if (!at) continue;
      item.rect.min = at->min;
      item.rect.max = at->max;
      item.textScale = at->pxPerUnit * std::abs(w->GetTransform().LossyScale().y);
      item.world = true;
      const Engine::Vec3 anchorAt = WorldAnchor(*w).GetTransform().Position();
      const auto anchor = Engine::ProjectToFramebuffer(viewProjection, anchorAt, width, height);
      item.depth = anchor ? anchor->depth : at->depth;
    } else {
      const Engine::ScreenRect r = w->Rect();
      item.rect.min = r.min * Engine::Vec2(sx, sy);
      item.rect.max = r.max * Engine::Vec2(sx, sy);
      // Glyphs keep their shape when the window's shape is not the screen's.
      item.textScale = std::min(sx, sy) * std::abs(w->GetTransform().LossyScale().y);
    }
    item.path = HierarchyPath(world, *w);
    item.component = ComponentIndex(*w);
    items.push_back(std::move(item));
  }
  std::sort(items.begin(), items.end(), [](const Item& a, const Item& b) {
    if (a.world != b.world) return a.world;
    if (a.world && a.depth != b.depth) return a.depth > b.depth;
    return a.path != b.path ? a.path < b.path : a.component < b.component;
  });
  return items;
}

void UiRenderer::Impl::Draw(Engine::World& world, int w, int h) {
  width = w;
  height = h;
  const std::vector<Item> items = Collect(world);
  if (items.empty()) return;

  // The state this pass needs; what it changes goes back as it was.
  const GLboolean blend = glIsEnabled(GL_BLEND), depthTest = glIsEnabled(GL_DEPTH_TEST),
                  cull = glIsEnabled(GL_CULL_FACE), scissor = glIsEnabled(GL_SCISSOR_TEST);
  GLint viewport[4] = {};
  glGetIntegerv(GL_VIEWPORT, viewport);
  glViewport(0, 0, width, height);
  glEnable(GL_BLEND);
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_CULL_FACE);
  glDisable(GL_SCISSOR_TEST);

  vertices.clear();
  for (const Item& item : items) Emit(item);
  Flush();

  glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
  if (!blend) glDisable(GL_BLEND);
  if (depthTest) glEnable(GL_DEPTH_TEST);
  if (cull) glEnable(GL_CULL_FACE);
  if (scissor) glEnable(GL_SCISSOR_TEST);
}

void UiRenderer::Impl::Emit(const Item& item) {
  const Rect& r = item.rect;
  // Wholly off the framebuffer: nothing of it would show (texts stay inside their rectangles
  // but may overflow them, so they are only culled when far off).
  const float margin = static_cast<float>(std::max(width, height));
  if (r.max.x < -margin || r.min.x > static_cast<float>(width) + margin || r.max.y < -margin ||
      r.min.y > static_cast<float>(height) + margin)
    return;
  Engine::Widget& w = *item.widget;
  if (auto* image = dynamic_cast<Engine::Image*>(&w)) {
    const Engine::Rgba color = Faded(image->color, item.alpha);
    if (Engine::Sprite* sprite = image->sprite.Get()) {
      const SpritePicture* picture = sprites.Get(*sprite);
      if (!picture) return;
      // The smallest picture still at least as large as drawn.
      const float drawn = std::max(r.max.x - r.min.x, r.max.y - r.min.y);
      for (const SpritePicture& s : picture->smaller) {
        if (static_cast<float>(std::max(s.width, s.height)) < drawn) break;
        picture = &s;
      }
      if (const auto uv = SpriteRect(*picture)) Quad(r, uv->uv0, uv->uv1, color);
    } else {
      Quad(r, atlas.WhiteUv(), atlas.WhiteUv(), color);
    }
  } else if (auto* button = dynamic_cast<Engine::Button*>(&w)) {
    // An image on the button's own object is its look; otherwise a plain plate shows it.
    if (w.GetSceneObject().GetComponent<Engine::Image>()) return;
    const float dim = button->IsInteractable() ? 1.0f : kDisabledButtonDim;
    RoundedPlate(r, kButtonCorner * item.textScale, Faded(kButtonPlate, item.alpha * dim));
  } else if (auto* label = dynamic_cast<Engine::TextLabel*>(&w)) {
    EmitText(item, *label, dynamic_cast<Engine::RichText*>(label) != nullptr);
  }
}

void UiRenderer::Impl::Quad(const Rect& r, Engine::Vec2 uv0, Engine::Vec2 uv1, Engine::Rgba c) {
  if (c.a <= 0.0f || r.max.x <= r.min.x || r.max.y <= r.min.y) return;
  // uv0 is the picture's top-left corner; framebuffer y grows upwards.
  const Vertex tl{r.min.x, r.max.y, uv0.x, uv0.y, c.r, c.g, c.b, c.a};
  const Vertex tr{r.max.x, r.max.y, uv1.x, uv0.y, c.r, c.g, c.b, c.a};
  const Vertex bl{r.min.x, r.min.y, uv0.x, uv1.y, c.r, c.g, c.b, c.a};
  const Vertex br{r.max.x, r.min.y, uv1.x, uv1.y, c.r, c.g, c.b, c.a};
  vertices.insert(vertices.end(), {tl, bl, br, tl, br, tr});
}

// Nine quads: the disc's quarters at the corners, its middle stretched between them.
void UiRenderer::Impl::RoundedPlate(const Rect& r, float radius, Engine::Rgba c) {
  const float corner = std::min({radius, (r.max.x - r.min.x) * 0.5f, (r.max.y - r.min.y) * 0.5f});
  if (corner < 1.0f) {
    Quad(r, atlas.WhiteUv(), atlas.WhiteUv(), c);
    return;
  }
  const AtlasRect& d = atlas.DiscUv();
  const Engine::Vec2 mid = (d.uv0 + d.uv1) * 0.5f;
  const float xs[4] = {r.min.x, r.min.x + corner, r.max.x - corner, r.max.x};
  const float ys[4] = {r.max.y, r.max.y - corner, r.min.y + corner, r.min.y};  // top down
  const float us[4] = {d.uv0.x, mid.x, mid.x, d.uv1.x};
  const float vs[4] = {d.uv0.y, mid.y, mid.y, d.uv1.y};
  for (int j = 0; j < 3; ++j)
    for (int i = 0; i < 3; ++i)
      Quad({{xs[i], ys[j + 1]}, {xs[i + 1], ys[j]}}, {us[i], vs[j]}, {us[i + 1], vs[j + 1]}, c);
}

const AtlasGlyph* UiRenderer::Impl::Glyph(FontFace face, char32_t c) {
  const GlyphKey key{face, c};
  if (auto it = glyphs.find(key); it != glyphs.end()) return &it->second;
  AtlasGlyph g;
  g.metrics = font.Rasterize(face, c);
  if (g.metrics.width > 0) {
    g.rect = atlas.InsertAlpha(g.metrics.width, g.metrics.height, g.metrics.alpha.data());
    if (!g.rect && atlas.FitsWhenEmpty(g.metrics.width, g.metrics.height)) {
      ResetAtlas();
      g.rect = atlas.InsertAlpha(g.metrics.width, g.metrics.height, g.metrics.alpha.data());
    }
    // One that never fits stays blank rather than emptying the atlas at every use.
    if (!g.rect) WarnTooLarge(g.metrics.width, g.metrics.height);
  }
  g.metrics.alpha.clear();
  g.metrics.alpha.shrink_to_fit();
  return &glyphs.emplace(key, std::move(g)).first->second;
}

std::optional<AtlasRect> UiRenderer::Impl::SpriteRect(const SpritePicture& p) {
  if (auto it = spriteRects.find(&p); it != spriteRects.end()) return it->second;
  auto r = atlas.InsertRgba(p.width, p.height, p.rgba.data());
  if (!r && atlas.FitsWhenEmpty(p.width, p.height)) {
    ResetAtlas();
    r = atlas.InsertRgba(p.width, p.height, p.rgba.data());
  }
  if (!r) {
    WarnTooLarge(p.width, p.height);
    return std::nullopt;
  }
  spriteRects.emplace(&p, *r);
  return r;
}

void UiRenderer::Impl::WarnTooLarge(int w, int h) {
  if (!warnedTooLarge)
    Engine::Log::Warning(
        "UiRenderer->Draw: a {0} x {1} px picture does NOT fit the UI's {2} px atlas", w, h,
        atlas.Size());
  warnedTooLarge = true;
}

void UiRenderer::Impl::ResetAtlas() {
  // The queued quads still point into the old content: draw them first.
  Flush();
  atlas.Reset();
  glyphs.clear();
  spriteRects.clear();
}

void UiRenderer::Impl::EmitText(const Item& item, const Engine::TextLabel& label, bool rich) {
  if (label.text.empty() || item.textScale <= 0.0f) return;
  const std::vector<TextRun> runs = ParseLabelText(label.text, label.color, label.fontSize, rich);

  // Glyphs in reading order with their face and the scale from raster to framebuffer pixels.
  struct Placed {
    char32_t c;
    FontFace face;
    float scale;
    Engine::Rgba color;
    float advance;  // px, kerning with the previous glyph of the line included
  };
  struct Line {
    size_t begin = 0, end = 0;
    float width = 0, ascent = 0, descent = 0, skip = 0;
  };
  std::vector<Placed> placed;
  for (const TextRun& run : runs) {
    const float px = std::max(run.size, 0.0f) * item.textScale;
    if (px < 0.5f) continue;
    const FontFace face{run.bold, RasterPixels(px)};
    const float scale = px / static_cast<float>(face.pixels);
    for (char32_t c : run.text) placed.push_back({c, face, scale, Faded(run.color, item.alpha), 0});
  }

  // Lines: broken at '\n' and, where a line outgrows the rectangle, at its last space.
  const float maxWidth = item.rect.max.x - item.rect.min.x;
  std::vector<Line> lines;
  Line line;
  size_t lastSpace = SIZE_MAX;
  char32_t previous = 0;
  auto measure = [&](Line& l) {
    l.width = l.ascent = l.descent = l.skip = 0;
    for (size_t i = l.begin; i < l.end; ++i) l.width += placed[i].advance;
    for (size_t i = l.begin; i < std::max(l.end, l.begin + 1) && i < placed.size(); ++i) {
      const FontMetrics m = font.Metrics(placed[i].face);
      l.ascent = std::max(l.ascent, static_cast<float>(m.ascent) * placed[i].scale);
      l.descent = std::max(l.descent, static_cast<float>(m.descent) * placed[i].scale);
      l.skip = std::max(l.skip, static_cast<float>(m.lineSkip) * placed[i].scale);
    }
  };
  for (size_t i = 0; i < placed.size(); ++i) {
    Placed& p = placed[i];
    if (p.c == U'\n') {
      line.end = i;
      lines.push_back(line);
      line = Line{i + 1, i + 1};
      lastSpace = SIZE_MAX;
      previous = 0;
      continue;
    }
    const float kerning = previous ? static_cast<float>(font.Kerning(p.face, previous, p.c)) : 0.0f;
    p.advance = (static_cast<float>(font.Advance(p.face, p.c)) + kerning) * p.scale;
    line.width += p.advance;
    if (p.c == U' ') lastSpace = i;
    if (line.width > maxWidth && lastSpace != SIZE_MAX && lastSpace > line.begin) {
      Line head = line;
      head.end = lastSpace;  // the space itself is dropped
      lines.push_back(head);
      line = Line{lastSpace + 1, lastSpace + 1};
      for (size_t k = line.begin; k <= i; ++k) line.width += placed[k].advance;
      lastSpace = SIZE_MAX;
    }
    previous = p.c;
  }
  line.end = placed.size();
  lines.push_back(line);
  float total = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    measure(lines[i]);
    total += i + 1 < lines.size() ? lines[i].skip : lines[i].ascent + lines[i].descent;
  }

  // Centred both ways inside the rectangle.
  const Engine::Vec2 centre = (item.rect.min + item.rect.max) * 0.5f;
  float top = centre.y + total * 0.5f;
  for (const Line& l : lines) {
    float pen = centre.x - l.width * 0.5f;
    const float baseline = top - l.ascent;
    for (size_t i = l.begin; i < l.end; ++i) {
      const Placed& p = placed[i];
      const AtlasGlyph* g = Glyph(p.face, p.c);
      if (g && g->rect) {
        const bool exact = std::abs(p.scale - 1.0f) < 1e-3f;
        // At its own raster size a glyph sits on whole pixels, as crisp as it was drawn.
        const float x0 =
            (exact ? std::round(pen) : pen) + static_cast<float>(g->metrics.left) * p.scale;
        const float y1 = (exact ? std::round(baseline) : baseline) +
                         static_cast<float>(g->metrics.top) * p.scale;
        Rect r{{x0, y1 - static_cast<float>(g->metrics.height) * p.scale},
               {x0 + static_cast<float>(g->metrics.width) * p.scale, y1}};
        Quad(r, g->rect->uv0, g->rect->uv1, p.color);
      }
      pen += p.advance;
    }
    top -= l.skip;
  }
}

void UiRenderer::Impl::Flush() {
  if (vertices.empty()) return;
  glUseProgram(program);
  glUniform2f(viewportLoc, static_cast<float>(width), static_cast<float>(height));
  glUniform1i(atlasLoc, 0);
  glActiveTexture(GL_TEXTURE0);
  glBindTexture(GL_TEXTURE_2D, atlas.Texture());
  glBindVertexArray(vao);
  glBindBuffer(GL_ARRAY_BUFFER, vbo);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(Vertex)),
               vertices.data(), GL_STREAM_DRAW);
  glDrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(vertices.size()));
  ++drawCalls;
  glBindVertexArray(0);
  glBindBuffer(GL_ARRAY_BUFFER, 0);
  glUseProgram(0);
  vertices.clear();
}

}  // namespace RenderGl

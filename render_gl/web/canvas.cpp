#include "render_gl/web/canvas.h"

#include "render_gl/gl_api.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>

namespace RenderGl {
namespace {

constexpr const char* kCanvas = "#canvas";

}  // namespace

std::unique_ptr<Canvas> Canvas::Open(const CanvasSettings& settings, std::string& why) {
  EmscriptenWebGLContextAttributes attributes;
  emscripten_webgl_init_context_attributes(&attributes);
  attributes.majorVersion = 2;
  attributes.minorVersion = 0;
  // The scene is drawn into our own targets and copied to the canvas with a blit, which WebGL
  // refuses onto a multisampled canvas; the UI needs no depth or stencil of the canvas's own.
  attributes.antialias = EM_FALSE;
  attributes.depth = EM_FALSE;
  attributes.stencil = EM_FALSE;
  attributes.alpha = EM_FALSE;
  attributes.preserveDrawingBuffer = settings.keepPicture ? EM_TRUE : EM_FALSE;
  const EMSCRIPTEN_WEBGL_CONTEXT_HANDLE context =
      emscripten_webgl_create_context(kCanvas, &attributes);
  if (context <= 0) {
    why = "the browser gives no WebGL 2 context";
    return nullptr;
  }
  std::unique_ptr<Canvas> c(new Canvas());
  c->context_ = static_cast<int>(context);
  emscripten_webgl_make_context_current(context);
  if (!EnableFloatColourTargets()) {
    why = "the browser's WebGL 2 has no EXT_color_buffer_float (the depth target is a float)";
    return nullptr;
  }
  return c;
}

Canvas::~Canvas() {
  if (context_ > 0) emscripten_webgl_destroy_context(context_);
}

Size Canvas::DrawableSize() const {
  Size s;
  emscripten_get_canvas_element_size(kCanvas, &s.width, &s.height);
  return s;
}

Size Canvas::WindowSize() const {
  double w = 0, h = 0;
  emscripten_get_element_css_size(kCanvas, &w, &h);
  return {static_cast<int>(std::lround(w)), static_cast<int>(std::lround(h))};
}

void Canvas::FitToPage() {
  double w = 0, h = 0;
  emscripten_get_element_css_size(kCanvas, &w, &h);
  const double ratio = emscripten_get_device_pixel_ratio();
  const int width = std::max(1, static_cast<int>(std::lround(w * ratio)));
  const int height = std::max(1, static_cast<int>(std::lround(h * ratio)));
  const Size now = DrawableSize();
  if (now.width != width || now.height != height)
    emscripten_set_canvas_element_size(kCanvas, width, height);
}

void Canvas::SetFixedSize(int width, int height) {
  emscripten_set_canvas_element_size(kCanvas, width, height);
  emscripten_set_element_css_size(kCanvas, width, height);
  // The page's rule that fills the screen gives way to the picture's own size.
  EM_ASM({ document.body.classList.add('fixed-size'); });
}

void Canvas::SetTitle(const std::string& title) { emscripten_set_window_title(title.c_str()); }

}  // namespace RenderGl

// The browser's window: the page's canvas ("#canvas") with a WebGL 2 context, current from the
// start. The page sizes the canvas in CSS pixels; its drawing buffer follows at the device's
// pixel ratio, or is fixed for a picture of a given size.
//   1. std::string why;  std::unique_ptr<RenderGl::Canvas> c = RenderGl::Canvas::Open({}, why);
//   2. each frame: c->FitToPage(); draw into framebuffer 0 at c->DrawableSize();
//   3. c->SetTitle("Orvo - level 1");
// The browser shows what was drawn when the frame's callback returns; there is no swap.
#pragma once

#include "render_gl/window.h"

#include <memory>
#include <string>

namespace RenderGl {

struct CanvasSettings {
  // Keep the drawing buffer after it is shown, for a picture the page is asked for later.
  bool keepPicture = false;
};

class Canvas {
 public:
  // nullptr with `why` when the browser gives no WebGL 2 context, or one without float colour
  // targets (the linear depth needs them).
  static std::unique_ptr<Canvas> Open(const CanvasSettings& settings, std::string& why);
  ~Canvas();
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;

  // The drawing buffer's pixels.
  Size DrawableSize() const;
  // CSS pixels: the space of pointer positions.
  Size WindowSize() const;
  // The drawing buffer at the canvas's CSS size times the device's pixel ratio.
  void FitToPage();
  // A drawing buffer of exactly width x height, shown as as many CSS pixels.
  void SetFixedSize(int width, int height);
  void SetTitle(const std::string& title);

 private:
  Canvas() = default;
  int context_ = 0;  // EMSCRIPTEN_WEBGL_CONTEXT_HANDLE
};

}  // namespace RenderGl

// A GL 3.3 core context without a display (EGL, Mesa's surfaceless platform) and a framebuffer
// of its own to draw into: pictures for `orvo shot`, the render tests and the benchmark.
//   1. RenderGl::OffscreenContext ctx;
//   2. if (!ctx.Create(540, 960)) { print ctx.Error(); exit 1; }   // current and bound
//   3. draw; RenderGl::ReadPixels(540, 960);
#pragma once

#include <cstdint>
#include <string>

namespace RenderGl {

class OffscreenContext {
 public:
  OffscreenContext() = default;
  ~OffscreenContext();
  OffscreenContext(const OffscreenContext&) = delete;
  OffscreenContext& operator=(const OffscreenContext&) = delete;

  // Makes the context current with a framebuffer of RGBA8 colour and depth, `width` x
  // `height` pixels (each > 0), bound for drawing and reading. False, with Error() saying what
  // is missing, when EGL or GL 3.3 is not there.
  bool Create(int width, int height);
  const std::string& Error() const { return error_; }

  int Width() const { return width_; }
  int Height() const { return height_; }
  // Binds the context's framebuffer again (after code that bound another).
  void Bind() const;

 private:
  void Release();

  void* display_ = nullptr;  // EGLDisplay
  void* context_ = nullptr;  // EGLContext
  uint32_t framebuffer_ = 0;
  uint32_t colour_ = 0;
  uint32_t depth_ = 0;
  int width_ = 0;
  int height_ = 0;
  std::string error_;
};

}  // namespace RenderGl

// The game's window: an SDL2 window with an OpenGL 3.3 core context, current on the thread that
// opened it, swapped with vsync where the driver offers it. One per process: it starts SDL's video,
// which stays up until the process ends.
//   1. RenderGl::WindowError error;
//      std::unique_ptr<RenderGl::Window> w = RenderGl::Window::Open({.width = 540}, error);
//   2. if (!w) { error.noDisplay ? "no display: ..." : "can not open a window: ..." }
//   3. each frame: draw into framebuffer 0 at w->DrawableSize(), then w->Swap();
//   4. w->SetTitle("Orvo | 16.7 ms");
#pragma once

#include <memory>
#include <string>

struct SDL_Window;

namespace RenderGl {

struct WindowSettings {
  std::string title = "Orvo";
  int width = 540;   // window points, > 0
  int height = 960;  // window points, > 0
  bool resizable = true;
  bool vsync = true;
};

struct WindowError {
  bool noDisplay = false;  // there is no display to open a window on, rather than a failure on one
  std::string message;
};

struct Size {
  int width = 0;
  int height = 0;
};

class Window {
 public:
  // The window, shown, with its context current; nullptr with `error` when there is none.
  static std::unique_ptr<Window> Open(const WindowSettings& settings, WindowError& error);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  // Framebuffer 0's pixels, which may be more than the window's points on a dense screen.
  Size DrawableSize() const;
  // Points: the space of mouse positions.
  Size WindowSize() const;
  void Swap();
  void SetTitle(const std::string& title);
  // The swap waits for the display's refresh.
  bool HasVsync() const { return vsync_; }
  SDL_Window* Handle() const { return window_; }

 private:
  Window() = default;

  SDL_Window* window_ = nullptr;
  void* context_ = nullptr;  // SDL_GLContext
  bool vsync_ = false;
};

}  // namespace RenderGl

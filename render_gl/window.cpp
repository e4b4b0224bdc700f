#include "render_gl/window.h"

#include <SDL.h>
#include <epoxy/gl.h>

#include <cstdlib>
#include <string>

namespace RenderGl {
namespace {

bool IsSet(const char* name) {
  const char* v = std::getenv(name);
  return v && *v;
}

// "DISPLAY ':0'": the variable and its value.
std::string Named(const char* name) { return std::string(name) + " '" + std::getenv(name) + "'"; }

}  // namespace

std::unique_ptr<Window> Window::Open(const WindowSettings& settings, WindowError& error) {
  // Without a display server SDL would try one driver after another and say only that none
  // worked; the missing variables are the reason a user can act on. A chosen driver (offscreen,
  // kmsdrm) needs neither.
  if (!IsSet("SDL_VIDEODRIVER") && !IsSet("DISPLAY") && !IsSet("WAYLAND_DISPLAY")) {
    error = {true, "neither DISPLAY nor WAYLAND_DISPLAY is set"};
    return nullptr;
  }
  // Only the window system named: SDL would otherwise try Wayland on an X display (its library
  // prints complaints of its own) and, finding no server, fall back to its offscreen driver,
  // where the game would play on unseen until killed.
  const char* chosen = IsSet("SDL_VIDEODRIVER") ? "SDL_VIDEODRIVER"
                       : IsSet("DISPLAY")       ? "DISPLAY"
                                                : "WAYLAND_DISPLAY";
  if (!IsSet("SDL_VIDEODRIVER"))
    SDL_SetHint(SDL_HINT_VIDEODRIVER, IsSet("DISPLAY") ? "x11" : "wayland");
  if (SDL_Init(SDL_INIT_VIDEO) != 0) {
    error = {true, "SDL can not reach " + Named(chosen) + ": " + SDL_GetError()};
    SDL_Quit();
    return nullptr;
  }
  std::unique_ptr<Window> w(new Window());
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_FLAGS, SDL_GL_CONTEXT_FORWARD_COMPATIBLE_FLAG);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_SHOWN;
  if (settings.resizable) flags |= SDL_WINDOW_RESIZABLE;
  w->window_ = SDL_CreateWindow(settings.title.c_str(), SDL_WINDOWPOS_CENTERED,
                                SDL_WINDOWPOS_CENTERED, settings.width, settings.height, flags);
  if (!w->window_) {
    error = {false, std::string("SDL_CreateWindow: ") + SDL_GetError()};
    return nullptr;
  }
  w->context_ = SDL_GL_CreateContext(w->window_);
  if (!w->context_) {
    error = {false, std::string("no OpenGL 3.3 core context: ") + SDL_GetError()};
    return nullptr;
  }
  if (epoxy_gl_version() < 33) {
    error = {false, "the OpenGL context is version " + std::to_string(epoxy_gl_version() / 10) +
                        "." + std::to_string(epoxy_gl_version() % 10) + ", 3.3 core is needed"};
    return nullptr;
  }
  // Adaptive vsync first (a late frame tears rather than waits a whole refresh), then plain.
  if (settings.vsync) w->vsync_ = SDL_GL_SetSwapInterval(-1) == 0 || SDL_GL_SetSwapInterval(1) == 0;
  return w;
}

Window::~Window() {
  if (context_) SDL_GL_DeleteContext(static_cast<SDL_GLContext>(context_));
  if (window_) SDL_DestroyWindow(window_);
  // SDL's video stays up until the process ends, which follows the window's close: shutting it
  // down unloads Mesa's driver, and the driver's start-up allocations, then out of reach, would
  // read as leaks whose stacks name no library.
}

Size Window::DrawableSize() const {
  Size s;
  SDL_GL_GetDrawableSize(window_, &s.width, &s.height);
  return s;
}

Size Window::WindowSize() const {
  Size s;
  SDL_GetWindowSize(window_, &s.width, &s.height);
  return s;
}

void Window::Swap() { SDL_GL_SwapWindow(window_); }

void Window::SetTitle(const std::string& title) { SDL_SetWindowTitle(window_, title.c_str()); }

}  // namespace RenderGl

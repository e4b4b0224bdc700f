/*
 * Turns the page's mouse, touch, key and visibility events into finger calls and handler calls.
 * The constructor registers static callbacks with the input itself as their user data, and the
 * destructor takes them away. Mouse and touch positions reach the fingers by different routes, the
 * one in canvas CSS pixels and the other as a fraction of the canvas. The gesture handler runs
 * inside the browser's event, even while the fingers are off, because browsers allow sound to
 * start only from there.
 */
#include "render_gl/web/web_input.h"

#include <emscripten/emscripten.h>
#include <emscripten/html5.h>

#include <algorithm>

namespace RenderGl {
namespace {

// A CSS selector; CanvasCorner looks up the same element by its id, so the two must change
// together.
constexpr const char* kCanvas = "#canvas";
// One touch surface: the page's.
constexpr int64_t kTouchSurface = 0;

// The canvas's top-left corner in the page's client space, CSS px.
void CanvasCorner(double& left, double& top) {
  // Read anew for each mouse event, as scrolling or a new layout moves the canvas.
  left = EM_ASM_DOUBLE({
    const c = document.getElementById('canvas');
    return c ? c.getBoundingClientRect().left : 0;
  });
  top = EM_ASM_DOUBLE({
    const c = document.getElementById('canvas');
    return c ? c.getBoundingClientRect().top : 0;
  });
}

// With the canvas's left edge at 200, a clientX of 350 becomes 150. Left of the canvas the result
// is negative, which a drag off it can give.
Engine::Vec2 MouseAt(WebInput& input, const EmscriptenMouseEvent& e) {
  double left = 0, top = 0;
  CanvasCorner(left, top);
  return input.Fingers().FromWindow(static_cast<float>(static_cast<double>(e.clientX) - left),
                                    static_cast<float>(static_cast<double>(e.clientY) - top));
}

EM_BOOL OnMouse(int type, const EmscriptenMouseEvent* e, void* data) {
  auto& input = *static_cast<WebInput*>(data);
  if (type == EMSCRIPTEN_EVENT_MOUSEDOWN && input.Handlers().onGesture)
    input.Handlers().onGesture();
  if (!input.FingersOn()) return EM_FALSE;
  PointerFingers& f = input.Fingers();
  switch (type) {
    case EMSCRIPTEN_EVENT_MOUSEDOWN:
      // Only the left button makes a finger; the same test on release keeps another button from
      // ending a left drag.
      if (e->button != 0) return EM_FALSE;
      f.Down(PointerFingers::kMouse, 0, MouseAt(input, *e));
      return EM_TRUE;
    case EMSCRIPTEN_EVENT_MOUSEMOVE: f.Move(PointerFingers::kMouse, 0, MouseAt(input, *e)); break;
    case EMSCRIPTEN_EVENT_MOUSEUP:
      if (e->button != 0) return EM_FALSE;
      f.Up(PointerFingers::kMouse, 0, MouseAt(input, *e));
      break;
    default: break;
  }
  // Moves and releases are heard on the whole window, so a drag off the canvas still ends.
  return EM_FALSE;
}

EM_BOOL OnTouch(int type, const EmscriptenTouchEvent* e, void* data) {
  auto& input = *static_cast<WebInput*>(data);
  // On the touch's end, because browsers don't count a touch's start as the user's action that
  // unlocks audio.
  if (type == EMSCRIPTEN_EVENT_TOUCHEND && input.Handlers().onGesture) input.Handlers().onGesture();
  if (input.FingersOn()) {
    PointerFingers& f = input.Fingers();
    double width = 0, height = 0;
    emscripten_get_element_css_size(kCanvas, &width, &height);
    for (int i = 0; i < e->numTouches; ++i) {
      const EmscriptenTouchPoint& t = e->touches[i];
      // The list also holds fingers that are resting unchanged; acting on them would repeat a
      // press or lift a finger still down.
      if (!t.isChanged) continue;
      // As a touch screen's fingers come to the SDL window: normalised to the surface.
      const Engine::Vec2 at = f.FromNormalised(
          static_cast<float>(static_cast<double>(t.targetX) / std::max(width, 1.0)),
          static_cast<float>(static_cast<double>(t.targetY) / std::max(height, 1.0)));
      switch (type) {
        case EMSCRIPTEN_EVENT_TOUCHSTART: f.Down(kTouchSurface, t.identifier, at); break;
        case EMSCRIPTEN_EVENT_TOUCHMOVE: f.Move(kTouchSurface, t.identifier, at); break;
        // A cancelled touch comes here as well as an ended one, so a finger the browser takes over
        // is not left down.
        default: f.Up(kTouchSurface, t.identifier, at); break;
      }
    }
  }
  // Taken: no scrolling, no zoom, and no mouse events made up from the touches.
  return EM_TRUE;
}

EM_BOOL OnKey(int, const EmscriptenKeyboardEvent* e, void* data) {
  auto& input = *static_cast<WebInput*>(data);
  if (input.Handlers().onGesture) input.Handlers().onGesture();
  // A held key repeats its event; the key handler gets only the first. Returning true from it
  // stops the browser's own action for the key.
  if (e->repeat || !input.Handlers().onKey) return EM_FALSE;
  return input.Handlers().onKey(e->key) ? EM_TRUE : EM_FALSE;
}

EM_BOOL OnVisibility(int, const EmscriptenVisibilityChangeEvent* e, void* data) {
  auto& input = *static_cast<WebInput*>(data);
  if (input.Handlers().onHidden) input.Handlers().onHidden(e->hidden != 0);
  return EM_FALSE;
}

// Points every event this input takes at it, or with nullptr takes them all away again.
void Listen(WebInput* input) {
  const bool on = input != nullptr;
  // Presses are heard on the canvas alone, keys on the window, so the canvas needs no focus.
  emscripten_set_mousedown_callback(kCanvas, input, EM_TRUE, on ? OnMouse : nullptr);
  emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, input, EM_TRUE,
                                    on ? OnMouse : nullptr);
  emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, input, EM_TRUE,
                                  on ? OnMouse : nullptr);
  emscripten_set_touchstart_callback(kCanvas, input, EM_TRUE, on ? OnTouch : nullptr);
  emscripten_set_touchmove_callback(kCanvas, input, EM_TRUE, on ? OnTouch : nullptr);
  emscripten_set_touchend_callback(kCanvas, input, EM_TRUE, on ? OnTouch : nullptr);
  emscripten_set_touchcancel_callback(kCanvas, input, EM_TRUE, on ? OnTouch : nullptr);
  emscripten_set_keydown_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, input, EM_TRUE,
                                  on ? OnKey : nullptr);
  emscripten_set_visibilitychange_callback(input, EM_TRUE, on ? OnVisibility : nullptr);
}

}  // namespace

// The browser keeps this address, so the object must stay where it is until destroyed. Both
// members are set before listening begins, as the callbacks use them.
WebInput::WebInput(Engine::World& world, WebInputHandlers handlers)
    : fingers_(world), handlers_(std::move(handlers)) {
  Listen(this);
}

// Removal names the target and event, not the input, so keep one input alive at a time.
WebInput::~WebInput() { Listen(nullptr); }

}  // namespace RenderGl

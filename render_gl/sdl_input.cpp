/*
 * Turns SDL mouse and touch events into downs, moves and ups on one PointerFingers object, which
 * first converts their positions: mouse events carry window points, finger events normalised ones.
 */
#include "render_gl/sdl_input.h"

#include <SDL.h>

namespace RenderGl {

SdlInput::SdlInput(Engine::World& world) : fingers_(world) {}

bool SdlInput::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // SDL repeats each touch as a mouse event too; the finger events already carry it.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return true;
      // Down, Move and Up all name the mouse by the same pair, kMouse and 0, so a drag and its
      // release reach the finger that the press put down.
      if (e.type == SDL_MOUSEBUTTONDOWN)
        fingers_.Down(
            PointerFingers::kMouse, 0,
            fingers_.FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      else
        fingers_.Up(
            PointerFingers::kMouse, 0,
            fingers_.FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      return true;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
      // A motion event names no single button, so moves are passed on whether or not the left
      // button is held.
      fingers_.Move(
          PointerFingers::kMouse, 0,
          fingers_.FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Likewise the mouse as a finger, when that hint is on.
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;
      const Engine::Vec2 at = fingers_.FromNormalised(e.tfinger.x, e.tfinger.y);
      // The touch device's id goes with the finger's id, so equal finger ids on two devices stay
      // apart.
      if (e.type == SDL_FINGERDOWN)
        fingers_.Down(e.tfinger.touchId, e.tfinger.fingerId, at);
      else if (e.type == SDL_FINGERMOTION)
        fingers_.Move(e.tfinger.touchId, e.tfinger.fingerId, at);
      else
        fingers_.Up(e.tfinger.touchId, e.tfinger.fingerId, at);
      return true;
    }
    default: return false;
  }
}

}  // namespace RenderGl

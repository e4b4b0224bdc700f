// The SDL window's pointer input as the engine's fingers (render_gl/pointer_fingers.h): a
// left-button press, drag and release of the mouse is one finger, and each finger on a touch
// screen is another.
//   1. RenderGl::SdlInput input(world);
//   2. input.SetWindowSize(540, 960);                  // at start and on every resize
//   3. while (SDL_PollEvent(&e)) input.Handle(e);      // queues downs, moves and ups
//   4. world.RunFrame(dt);                             // the touch phase applies them
//   5. input.LiftAll();                                // focus lost: no finger stays down
#pragma once

#include "engine/math.h"
#include "render_gl/pointer_fingers.h"

union SDL_Event;

namespace Engine {
class World;
}

namespace RenderGl {

class SdlInput {
 public:
  explicit SdlInput(Engine::World& world);

  // Window points: the space SDL gives mouse positions in. Sizes below 1 count as 1.
  void SetWindowSize(int width, int height) { fingers_.SetWindowSize(width, height); }
  // Queues the finger event a mouse or touch event stands for; true when it was one of those
  // (even if it queued nothing: another button, a move with no finger down).
  bool Handle(const SDL_Event& event);
  // Lifts every finger that is down, where it is.
  void LiftAll() { fingers_.LiftAll(); }
  // See PointerFingers::ReserveFingers.
  void ReserveFingers(int count) { fingers_.ReserveFingers(count); }
  int FingersDown() const { return fingers_.FingersDown(); }

  // The screen position of a window point (pixel centres), kept on the screen.
  Engine::Vec2 FromWindow(float x, float y) const { return fingers_.FromWindow(x, y); }
  // The screen position of a touch screen's normalised position (0..1, origin top-left).
  Engine::Vec2 FromNormalised(float x, float y) const { return fingers_.FromNormalised(x, y); }

 private:
  PointerFingers fingers_;
};

}  // namespace RenderGl

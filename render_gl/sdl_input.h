// The window's pointer input as the engine's fingers: a left-button press, drag and release of
// the mouse is one finger, and each finger on a touch screen is another. Positions become the
// engine's screen pixels (the project's screen size, origin at the bottom-left, y upwards; see
// engine/touch.h), scaled from the window's points, so buttons and the over-UI test see them
// where the widgets' rectangles are.
//   1. RenderGl::SdlInput input(world);
//   2. input.SetWindowSize(540, 960);                  // at start and on every resize
//   3. while (SDL_PollEvent(&e)) input.Handle(e);      // queues downs, moves and ups
//   4. world.RunFrame(dt);                             // the touch phase applies them
//   5. input.LiftAll();                                // focus lost: no finger stays down
#pragma once

#include "engine/math.h"

#include <cstdint>
#include <vector>

union SDL_Event;

namespace Engine {
class World;
}

namespace RenderGl {

class SdlInput {
 public:
  explicit SdlInput(Engine::World& world);

  // Window points: the space SDL gives mouse positions in. Sizes below 1 count as 1.
  void SetWindowSize(int width, int height);
  // Queues the finger event a mouse or touch event stands for; true when it was one of those
  // (even if it queued nothing: another button, a move with no finger down).
  bool Handle(const SDL_Event& event);
  // Lifts every finger that is down, where it is.
  void LiftAll();
  int FingersDown() const { return static_cast<int>(pointers_.size()); }

  // The screen position of a window point (pixel centres), kept on the screen.
  Engine::Vec2 FromWindow(float x, float y) const;
  // The screen position of a touch screen's normalised position (0..1, origin top-left).
  Engine::Vec2 FromNormalised(float x, float y) const;

 private:
  // Where a finger's events come from: the mouse, or one finger of one touch device.
  struct Pointer {
    int64_t device;  // kMouse for the mouse
    int64_t finger;
    int index;  // the engine's finger index
  };
  static constexpr int64_t kMouse = -2;  // SDL uses -1 for events it made up from the other kind

  Pointer* Find(int64_t device, int64_t finger);
  void Down(int64_t device, int64_t finger, Engine::Vec2 at);
  void Move(int64_t device, int64_t finger, Engine::Vec2 at);
  void Up(int64_t device, int64_t finger, Engine::Vec2 at);

  Engine::World& world_;
  std::vector<Pointer> pointers_;
  float windowWidth_ = 1.0f;   // points
  float windowHeight_ = 1.0f;  // points
};

}  // namespace RenderGl

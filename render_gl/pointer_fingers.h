// Pointers as the engine's fingers, for every platform's input: a mouse's left button held down
// is one finger, each finger of a touch surface another. Positions become the engine's screen
// pixels (the project's screen size, origin at the bottom-left, y upwards; see engine/touch.h),
// scaled from the window's points, so buttons and the over-UI test see them where the widgets'
// rectangles are.
//   1. RenderGl::PointerFingers fingers(world);  fingers.SetWindowSize(540, 960);
//   2. fingers.Down(PointerFingers::kMouse, 0, fingers.FromWindow(x, y));   // and Move, Up
//   3. world.RunFrame(dt);                                                   // applies them
//   4. fingers.LiftAll();                          // focus lost: no finger stays down
#pragma once

#include "engine/math.h"

#include <cstdint>
#include <vector>

namespace Engine {
class World;
}

namespace RenderGl {

class PointerFingers {
 public:
  // The device of the mouse; a touch surface's own ids are its other devices.
  static constexpr int64_t kMouse = -2;  // SDL uses -1 for events it made up from the other kind

  explicit PointerFingers(Engine::World& world);

  // The first `count` finger indices are left to code that puts fingers down itself (the
  // autopilot's finger 0), so a pointer beside it never lifts or moves its finger.
  void ReserveFingers(int count) { reserved_ = count < 0 ? 0 : count; }
  // Window points: the space mouse positions come in. Sizes below 1 count as 1.
  void SetWindowSize(int width, int height);
  // The screen position of a window point (pixel centres), kept on the screen.
  Engine::Vec2 FromWindow(float x, float y) const;
  // The screen position of a touch surface's normalised position (0..1, origin top-left).
  Engine::Vec2 FromNormalised(float x, float y) const;

  // Queue the engine's finger events for one pointer; a second down without its up (the up
  // went to another window) is not a new finger, a move or up of a pointer not down is nothing.
  void Down(int64_t device, int64_t finger, Engine::Vec2 at);
  void Move(int64_t device, int64_t finger, Engine::Vec2 at);
  void Up(int64_t device, int64_t finger, Engine::Vec2 at);
  // Lifts every finger that is down, where it is.
  void LiftAll();
  int FingersDown() const { return static_cast<int>(pointers_.size()); }

 private:
  struct Pointer {
    int64_t device;  // kMouse for the mouse
    int64_t finger;
    int index;  // the engine's finger index
  };
  Pointer* Find(int64_t device, int64_t finger);

  Engine::World& world_;
  std::vector<Pointer> pointers_;
  int reserved_ = 0;
  float windowWidth_ = 1.0f;   // points
  float windowHeight_ = 1.0f;  // points
};

}  // namespace RenderGl

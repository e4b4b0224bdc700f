/*
 * Turns pointer events into the engine's numbered fingers. Down gives a device and finger pair an
 * index, Move and Up look that pair up again, and each queues its event on the world's touch
 * input. The list of held pointers is the only record of which indices are taken.
 */
#include "render_gl/pointer_fingers.h"

#include "engine/project_settings.h"
#include "engine/touch.h"
#include "engine/world.h"

#include <algorithm>

namespace RenderGl {

PointerFingers::PointerFingers(Engine::World& world) : world_(world) {}

void PointerFingers::SetWindowSize(int width, int height) {
  // At least 1, because FromWindow divides by both.
  windowWidth_ = static_cast<float>(std::max(width, 1));
  windowHeight_ = static_cast<float>(std::max(height, 1));
}

Engine::Vec2 PointerFingers::FromNormalised(float x, float y) const {
  const float w = static_cast<float>(world_.Project().screenWidth);
  const float h = static_cast<float>(world_.Project().screenHeight);
  // A captured mouse or a finger sliding off the edge reports positions beyond the window; a
  // finger on the screen never leaves it.
  x = std::clamp(x, 0.0f, 1.0f);
  y = std::clamp(y, 0.0f, 1.0f);
  // Flips y: with a 540x960 window and a 1080x1920 project, window point (0, 0) becomes (1, 1919).
  return {x * w, (1.0f - y) * h};
}

Engine::Vec2 PointerFingers::FromWindow(float x, float y) const {
  return FromNormalised((x + 0.5f) / windowWidth_, (y + 0.5f) / windowHeight_);
}

PointerFingers::Pointer* PointerFingers::Find(int64_t device, int64_t finger) {
  for (Pointer& p : pointers_)
    if (p.device == device && p.finger == finger) return &p;
  return nullptr;
}

void PointerFingers::Down(int64_t device, int64_t finger, Engine::Vec2 at) {
  if (Find(device, finger)) return;
  // The smallest index not in use, as the engine reuses a lifted finger's.
  int index = reserved_;
  // With one finger reserved and indices 1 and 3 held, the search starts at 1 and settles on 2.
  while (std::any_of(pointers_.begin(), pointers_.end(),
                     [&](const Pointer& p) { return p.index == index; }))
    ++index;
  pointers_.push_back({device, finger, index});
  world_.Touch().QueueDown(index, at);
}

void PointerFingers::Move(int64_t device, int64_t finger, Engine::Vec2 at) {
  if (const Pointer* p = Find(device, finger)) world_.Touch().QueueMove(p->index, at);
}

void PointerFingers::Up(int64_t device, int64_t finger, Engine::Vec2 at) {
  const Pointer* p = Find(device, finger);
  if (!p) return;
  world_.Touch().QueueUp(p->index, at);
  // Erased only after the event is queued, as p points into this list.
  std::erase_if(pointers_,
                [&](const Pointer& q) { return q.device == device && q.finger == finger; });
}

void PointerFingers::LiftAll() {
  for (const Pointer& p : pointers_) world_.Touch().QueueUp(p.index);
  pointers_.clear();
}

}  // namespace RenderGl

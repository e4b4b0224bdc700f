#include "render_gl/sdl_input.h"

#include "engine/project_settings.h"
#include "engine/touch.h"
#include "engine/world.h"

#include <SDL.h>

#include <algorithm>

namespace RenderGl {

SdlInput::SdlInput(Engine::World& world) : world_(world) {}

void SdlInput::SetWindowSize(int width, int height) {
  windowWidth_ = static_cast<float>(std::max(width, 1));
  windowHeight_ = static_cast<float>(std::max(height, 1));
}

Engine::Vec2 SdlInput::FromNormalised(float x, float y) const {
  const float w = static_cast<float>(world_.Project().screenWidth);
  const float h = static_cast<float>(world_.Project().screenHeight);
  // A captured mouse or a finger sliding off the edge reports positions beyond the window; a
  // finger on the screen never leaves it.
  x = std::clamp(x, 0.0f, 1.0f);
  y = std::clamp(y, 0.0f, 1.0f);
  return {x * w, (1.0f - y) * h};
}

Engine::Vec2 SdlInput::FromWindow(float x, float y) const {
  return FromNormalised((x + 0.5f) / windowWidth_, (y + 0.5f) / windowHeight_);
}

SdlInput::Pointer* SdlInput::Find(int64_t device, int64_t finger) {
  for (Pointer& p : pointers_)
    if (p.device == device && p.finger == finger) return &p;
  return nullptr;
}

void SdlInput::Down(int64_t device, int64_t finger, Engine::Vec2 at) {
  // A second press without its release (the release went to another window) is not a new finger.
  if (Find(device, finger)) return;
  // The smallest index not in use, as the engine reuses a lifted finger's.
  int index = 0;
  while (std::any_of(pointers_.begin(), pointers_.end(),
                     [&](const Pointer& p) { return p.index == index; }))
    ++index;
  pointers_.push_back({device, finger, index});
  world_.Touch().QueueDown(index, at);
}

void SdlInput::Move(int64_t device, int64_t finger, Engine::Vec2 at) {
  if (const Pointer* p = Find(device, finger)) world_.Touch().QueueMove(p->index, at);
}

void SdlInput::Up(int64_t device, int64_t finger, Engine::Vec2 at) {
  const Pointer* p = Find(device, finger);
  if (!p) return;
  world_.Touch().QueueUp(p->index, at);
  std::erase_if(pointers_,
                [&](const Pointer& q) { return q.device == device && q.finger == finger; });
}

void SdlInput::LiftAll() {
  for (const Pointer& p : pointers_) world_.Touch().QueueUp(p.index);
  pointers_.clear();
}

bool SdlInput::Handle(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      // SDL repeats each touch as a mouse event too; the finger events already carry it.
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT) return true;
      if (e.type == SDL_MOUSEBUTTONDOWN)
        Down(kMouse, 0, FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      else
        Up(kMouse, 0, FromWindow(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      return true;
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID) return true;
      Move(kMouse, 0, FromWindow(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      return true;
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      // Likewise the mouse as a finger, when that hint is on.
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID) return true;
      const Engine::Vec2 at = FromNormalised(e.tfinger.x, e.tfinger.y);
      if (e.type == SDL_FINGERDOWN)
        Down(e.tfinger.touchId, e.tfinger.fingerId, at);
      else if (e.type == SDL_FINGERMOTION)
        Move(e.tfinger.touchId, e.tfinger.fingerId, at);
      else
        Up(e.tfinger.touchId, e.tfinger.fingerId, at);
      return true;
    }
    default: return false;
  }
}

}  // namespace RenderGl

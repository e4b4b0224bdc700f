// A finger's tap on the screen as a player makes it: down in one frame, up in the next.
//   1. TestSupport::Tap(world(), {740, 600});   // the finger goes up where it went down
//   2. the button's click (and a scene load it asks for) has happened when it returns
// The click comes in the second frame, the load at that frame's end.
#pragma once

#include "engine/math.h"
#include "engine/touch.h"
#include "engine/world.h"

namespace TestSupport {

inline void Tap(Engine::World& world, Engine::Vec2 at) {
  Engine::Touch::Down(0, at);
  world.RunFrame();
  Engine::Touch::Up(0);
  world.RunFrame();
}

}  // namespace TestSupport

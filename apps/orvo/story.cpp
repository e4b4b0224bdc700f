#include "apps/orvo/story.h"

#include "engine/world.h"

#include <cstdio>

namespace Orvo::App {

void TellLine(const std::string& text) {
  const Engine::World* w = Engine::World::CurrentOrNull();
  std::printf("[%7.3fs] %s\n", w ? w->Now() : 0.0, text.c_str());
  std::fflush(stdout);
}

}  // namespace Orvo::App

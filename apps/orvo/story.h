// What `orvo run` prints: one line per event, stamped with the game time.
#pragma once

#include "engine/log.h"

#include <string>

namespace Orvo::App {

void TellLine(const std::string& text);

template <class... Args>
void Tell(std::string_view format, Args&&... args) {
  TellLine(Engine::Log::Format(format, std::forward<Args>(args)...));
}

}  // namespace Orvo::App

// Counts the errors logged while it lives, passing every entry on to the sink before it, so a
// command that draws or plays on past bad level data (a shader that does not build, a sprite
// that does not decode) can still end with a failure.
//   1. ErrorCount errors;            // at the start of the command
//   2. ... load, play, draw ...
//   3. return errors.Count() ? 1 : 0;
#pragma once

#include "engine/log.h"

namespace Orvo::App {

class ErrorCount {
 public:
  ErrorCount();
  ~ErrorCount();
  ErrorCount(const ErrorCount&) = delete;
  ErrorCount& operator=(const ErrorCount&) = delete;

  int Count() const { return count_; }

 private:
  int count_ = 0;
  Engine::Log::Sink previous_;
};

// 0 when nothing was logged as an error; otherwise 1, after a line on stderr saying so
// ("orvo shot: 2 errors in the level data (above)").
int FailedOnLevelData(const char* command, const ErrorCount& errors);

}  // namespace Orvo::App

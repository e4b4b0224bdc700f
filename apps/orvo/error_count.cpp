/*
 * Puts a counting sink in front of the current log sink for the object's lifetime, and turns the
 * count into an exit code.
 */
#include "apps/orvo/error_count.h"

#include <cstdio>
#include <utility>

namespace Orvo::App {

ErrorCount::ErrorCount() {
  previous_ = Engine::Log::SetSink([this](const Engine::LogEntry& e) {
    if (e.level == Engine::LogLevel::Error) ++count_;
    if (previous_) previous_(e);
  });
}

// Counters must end in reverse order of creation, as each restores the sink it found.
ErrorCount::~ErrorCount() { Engine::Log::SetSink(std::move(previous_)); }

int FailedOnLevelData(const char* command, const ErrorCount& errors) {
  if (errors.Count() == 0) return 0;
  std::fprintf(stderr, "%s: %d %s in the level data (above)\n", command, errors.Count(),
               errors.Count() == 1 ? "error" : "errors");
  return 1;
}

}  // namespace Orvo::App

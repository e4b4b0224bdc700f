#include "fuzz/fuzz_support.h"

#include "apps/orvo/demo.h"
#include "engine/log.h"
#include "game/game_components.h"

namespace OrvoFuzz {

void Start() {
  static const bool started = [] {
    Orvo::RegisterGameComponents();
    Orvo::App::RegisterDemoComponents();
    return true;
  }();
  (void)started;
  // Bad input is the normal case here; printing every error would slow the fuzzer down.
  Engine::Log::SetSink([](const Engine::LogEntry&) {});
}

void Finish() { Orvo::ResetProcessState(); }

}  // namespace OrvoFuzz

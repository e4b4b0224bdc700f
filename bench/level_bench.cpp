// A shipped level as a player meets it: loading level_01 into a fresh world (so every template is
// read from its file too), and playing it headless with the autopilot from its opening to its
// outcome, reported as CPU milliseconds per second of game time.
#include "apps/orvo/run.h"
#include "engine/world.h"
#include "game/game_components.h"

#include <benchmark/benchmark.h>

#include <ctime>

namespace {

void BM_LoadLevel01(benchmark::State& state) {
  Orvo::ResetProcessState();
  Orvo::RegisterGameComponents();
  for (auto _ : state) {
    state.PauseTiming();
    auto world =
        std::make_unique<Engine::World>(Engine::WorldSettings{.assetRoot = ORVO_ASSET_DIR});
    state.ResumeTiming();
    const bool loaded = world->LoadSceneNow("level_01");
    benchmark::DoNotOptimize(loaded);
    state.PauseTiming();
    if (!loaded) state.SkipWithError("level_01 did not load");
    world.reset();
    Orvo::ResetProcessState();
    state.ResumeTiming();
  }
}
BENCHMARK(BM_LoadLevel01)->Unit(benchmark::kMillisecond);

void BM_PlayLevel01ToItsOutcome(benchmark::State& state) {
  Orvo::App::Options o;
  o.command = Orvo::App::Options::Command::Run;
  o.assets = ORVO_ASSET_DIR;
  o.autopilot = true;
  double gameSeconds = 0.0, cpuSeconds = 0.0;
  for (auto _ : state) {
    const std::clock_t start = std::clock();
    const Orvo::App::RunResult r = Orvo::App::PlayHeadless(o, nullptr);
    cpuSeconds += static_cast<double>(std::clock() - start) / CLOCKS_PER_SEC;
    gameSeconds += r.seconds;
    if (!r.outcome) state.SkipWithError("level_01 ended undecided");
    Orvo::ResetProcessState();
  }
  state.counters["game_s"] = gameSeconds / static_cast<double>(state.iterations());
  state.counters["cpu_ms_per_game_s"] = gameSeconds > 0 ? 1000.0 * cpuSeconds / gameSeconds : 0.0;
}
BENCHMARK(BM_PlayLevel01ToItsOutcome)->Unit(benchmark::kMillisecond);

}  // namespace

// Particles at their worst in a real level: level 1 with its crowd grown to 10,000, a ÷2 door's
// count (the level scene's CountChasers, as a door applies it) kills 5,000 chasers in one frame,
// each bursting from its chest; then frames run until the last burst is gone. Each iteration is
// one such kill and its aftermath; the timed part is the particle phase of every frame after the
// kill (BM_ParticlesAfterDivideDoor/phase:0), or the whole frames (phase:1), for the share. It
// reports the phase's time per frame and per live particle, the frame at the peak, the peak of
// live particles, the draw calls the GL back end makes for all of them at the peak (offscreen,
// Mesa), and the heap allocations made while timing (the aim is none).
#include "apps/orvo/run.h"
#include "bench/level_crowd.h"
#include "engine/particles.h"
#include "engine/world.h"
#include "game/game_components.h"
#include "game/global/game_manager.h"
#include "game/level/level_scene.h"
#include "render_gl/gl_renderer.h"
#include "render_gl/offscreen_context.h"
#include "tests/support/count_allocations.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr int kCrowd = 10000;
constexpr int kWidth = 540;
constexpr int kHeight = 960;

void BM_ParticlesAfterDivideDoor(benchmark::State& state) {
  const bool wholeFrames = state.range(0) != 0;
  RenderGl::OffscreenContext context;
  if (!context.Create(kWidth, kHeight)) {
    state.SkipWithError(context.Error().c_str());
    return;
  }
  double frames = 0.0;
  double totalSeconds = 0.0;
  double particleFrames = 0.0;  // live particles summed over the timed frames
  double peakSeconds = 0.0;
  double peakLive = 0.0;
  int drawCalls = 0;
  long allocations = 0;
  for (auto _ : state) {
    Orvo::ResetProcessState();
    Orvo::RegisterGameComponents();
    Engine::World world({.assetRoot = ORVO_ASSET_DIR});
    if (!Bench::GrowLevel1Crowd(world, kCrowd)) {
      state.SkipWithError("level 1 does not load");
      break;
    }
    Orvo::CurrentLevelScene()->CountChasers(Orvo::CountOperator::Div, 2);
    world.RunFrame();  // the deaths' bursts come out in this frame's particle phase
    Engine::ParticleSimulation& particles = world.Particles();
    const double live = static_cast<double>(particles.LiveCount());
    if (live > peakLive) peakLive = live;
    {
      RenderGl::Renderer renderer(ORVO_ASSET_DIR);
      if (!renderer.Init()) {
        state.SkipWithError("the renderer does not start");
        break;
      }
      drawCalls = renderer.Render(world, kWidth, kHeight).particleDrawCalls;
    }
    const float dt = world.DefaultFrameTime();
    double seconds = 0.0;
    bool first = true;
    TestSupport::CountAllocations(true);
    while (particles.LiveCount() > 0) {
      particleFrames += static_cast<double>(particles.LiveCount());
      const auto start = std::chrono::steady_clock::now();
      if (wholeFrames) {
        world.RunFrame();
      } else {
        particles.Update(dt);
      }
      const double s =
          std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
      if (first) peakSeconds += s;
      first = false;
      seconds += s;
      frames += 1.0;
    }
    TestSupport::CountAllocations(false);
    allocations += TestSupport::TakeAllocations();
    totalSeconds += seconds;
    state.SetIterationTime(seconds);
  }
  const double runs = static_cast<double>(state.iterations());
  state.counters["peak_live"] = peakLive;
  state.counters["frames"] = frames / runs;
  state.counters["us_per_frame"] = frames > 0 ? totalSeconds / frames * 1e6 : 0.0;
  state.counters["peak_frame_us"] = peakSeconds / runs * 1e6;
  state.counters["particle_draw_calls"] = drawCalls;
  state.counters["allocations"] = static_cast<double>(allocations) / runs;
  state.counters["ns_per_particle"] =
      particleFrames > 0 ? totalSeconds / particleFrames * 1e9 : 0.0;
  Orvo::ResetProcessState();
}
BENCHMARK(BM_ParticlesAfterDivideDoor)
    ->ArgName("phase")
    ->Arg(0)
    ->Arg(1)
    ->Iterations(3)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

}  // namespace

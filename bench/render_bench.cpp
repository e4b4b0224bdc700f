// The renderer with a big crowd: level 1's scene with its crowd grown to 1,000 and 10,000
// chasers, drawn offscreen at 540 x 960 through EGL (Mesa's software renderer here). Each
// iteration is one frame drawn and finished; it reports the draw calls per frame, the CPU time
// to build and submit the frame per chaser (the aim is under 20 ns), and the frame time, which
// on a software renderer is mostly its rasterising. The game is stepped once before timing and
// not during it: only drawing is measured.
#include "apps/orvo/run.h"
#include "bench/level_crowd.h"
#include "engine/world.h"
#include "game/game_components.h"
#include "game/game_events.h"
#include "game/global/game_manager.h"
#include "game/level/level_scene.h"
#include "render_gl/gl_renderer.h"
#include "render_gl/offscreen_context.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdio>

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;

void BM_RenderCrowdFrame(benchmark::State& state) {
  const int chasers = static_cast<int>(state.range(0));
  Orvo::ResetProcessState();
  Orvo::RegisterGameComponents();
  RenderGl::OffscreenContext context;
  if (!context.Create(kWidth, kHeight)) {
    state.SkipWithError(context.Error().c_str());
    return;
  }
  {
    Engine::World world({.assetRoot = ORVO_ASSET_DIR});
    if (!Bench::GrowLevel1Crowd(world, chasers)) {
      state.SkipWithError("level 1 does not load");
      return;
    }
    RenderGl::Renderer renderer(ORVO_ASSET_DIR);
    if (!renderer.Init()) {
      state.SkipWithError("the renderer does not start");
      return;
    }
    renderer.Render(world, kWidth, kHeight);  // first use: programs built, buffers sized
    glFinish();
    double submit = 0.0;
    double build = 0.0;
    RenderGl::FrameStats last;
    for (auto _ : state) {
      last = renderer.Render(world, kWidth, kHeight);
      glFinish();
      submit += last.submitSeconds;
      build += last.buildSeconds;
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["chasers"] = Orvo::CurrentAliveChasers();
    state.counters["draw_calls"] = last.drawCalls;
    state.counters["instances"] = last.instances;
    state.counters["submit_us"] = submit / frames * 1e6;
    state.counters["submit_ns_per_chaser"] = submit / frames * 1e9 / Orvo::CurrentAliveChasers();
    state.counters["build_ns_per_chaser"] = build / frames * 1e9 / Orvo::CurrentAliveChasers();
  }
  Orvo::ResetProcessState();
}
BENCHMARK(BM_RenderCrowdFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

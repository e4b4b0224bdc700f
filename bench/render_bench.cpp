// The renderer with a big crowd: level 1's scene with its crowd grown to 1,000 and 10,000
// chasers. Two kinds of rows, as only the first is this code's own cost:
// - BM_BuildCrowdFrame: the CPU work of building a frame, no GL (render_gl/frame_builder.h):
//   every renderer's instance gathered, world matrices made where transforms changed, batches
//   filled and sorted. `still`: the game is not stepped between frames, so every matrix is
//   kept; `running`: the game plays one frame before each build, as it does in a level, and
//   every chaser's matrix is made again. Only the build is timed. The aim: under 40 ns per
//   chaser.
// - BM_RenderCrowdFrame: the whole frame drawn offscreen at 540 x 960 through EGL (Mesa's
//   software renderer here) and finished, the game not stepped. submit_ns_per_chaser is the CPU
//   time to build and submit the frame; driver_ns_per_chaser the part of it past the build, in
//   the uploads and draw calls, where the software renderer shades every vertex on this core.
//   The frame time is mostly its rasterising.
// Each row reports the draw calls of its frame; a frame whose count is not level 1's
// kDrawCalls fails the row.
#include "apps/orvo/run.h"
#include "bench/level_crowd.h"
#include "engine/render.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "game/game_components.h"
#include "game/game_events.h"
#include "game/global/game_manager.h"
#include "game/level/level_scene.h"
#include "render_gl/frame_builder.h"
#include "render_gl/gl_renderer.h"
#include "render_gl/offscreen_context.h"

#include <benchmark/benchmark.h>
#include <epoxy/gl.h>

#include <cstdio>
#include <ctime>
#include <string>

namespace {

constexpr int kWidth = 540;
constexpr int kHeight = 960;
// Level 1's frame with its crowd: the mesh batches (runners, boxes, cylinders, planes, some
// see-through), the camera's passes and the UI. Instancing keeps it the same for any crowd.
constexpr int kDrawCalls = 10;

// CPU time of this thread, s: on a shared machine a build is timed without the moments the
// core ran something else.
double ThreadSeconds() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_nsec) * 1e-9;
}

// The instanced draws a build asks for: one per mesh and pass with instances.
int MeshDrawCalls(const RenderGl::FrameBuilder& builder) {
  int calls = 0;
  for (int s = 1; s < Engine::kMeshShapeCount; ++s)
    for (int pass : {RenderGl::FrameBuilder::kOpaque, RenderGl::FrameBuilder::kSeeThrough})
      calls += builder.Batch(static_cast<Engine::MeshShape>(s), pass).empty() ? 0 : 1;
  return calls;
}

int Instances(const RenderGl::FrameBuilder& builder) {
  size_t n = 0;
  for (int s = 1; s < Engine::kMeshShapeCount; ++s)
    for (int pass : {RenderGl::FrameBuilder::kOpaque, RenderGl::FrameBuilder::kSeeThrough})
      n += builder.Batch(static_cast<Engine::MeshShape>(s), pass).size();
  return static_cast<int>(n);
}

void BM_BuildCrowdFrame(benchmark::State& state, bool running) {
  const int chasers = static_cast<int>(state.range(0));
  Orvo::ResetProcessState();
  Orvo::RegisterGameComponents();
  {
    Engine::World world({.assetRoot = ORVO_ASSET_DIR});
    if (!Bench::GrowLevel1Crowd(world, chasers)) {
      state.SkipWithError("level 1 does not load");
      return;
    }
    RenderGl::FrameBuilder builder;
    const auto build = [&] {
      const Engine::Camera* camera = world.Render().ScreenCamera();
      const Engine::Transform& t = camera->GetTransform();
      builder.Build(world, t.Position(), t.Forward());
    };
    build();  // first use: records and batches sized
    const int meshDrawCalls = MeshDrawCalls(builder);
    double seconds = 0.0;
    double perChaser = 0.0;
    size_t remade = 0;
    for (auto _ : state) {
      if (running) world.RunFrame();
      const double start = ThreadSeconds();
      build();
      const double s = ThreadSeconds() - start;
      state.SetIterationTime(s);
      seconds += s;
      perChaser += s / Orvo::CurrentAliveChasers();
      remade += builder.Remade();
      if (MeshDrawCalls(builder) != meshDrawCalls) {
        state.SkipWithError("the crowd's frame changed its instanced draws");
        return;
      }
    }
    const double frames = static_cast<double>(state.iterations());
    state.counters["chasers"] = Orvo::CurrentAliveChasers();
    state.counters["mesh_draw_calls"] = meshDrawCalls;
    state.counters["instances"] = Instances(builder);
    state.counters["remade_per_frame"] = static_cast<double>(remade) / frames;
    state.counters["build_us"] = seconds / frames * 1e6;
    state.counters["build_ns_per_chaser"] = perChaser / frames * 1e9;
  }
  Orvo::ResetProcessState();
}
// Fixed frame counts: a running crowd plays on through level 1, the same frames each time.
BENCHMARK_CAPTURE(BM_BuildCrowdFrame, still, false)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(200)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime();
BENCHMARK_CAPTURE(BM_BuildCrowdFrame, running, true)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(60)
    ->Unit(benchmark::kMicrosecond)
    ->UseManualTime();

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
      if (last.drawCalls != kDrawCalls) {
        const std::string error = "level 1's frame took " + std::to_string(last.drawCalls) +
                                  " draw calls, not " + std::to_string(kDrawCalls);
        state.SkipWithError(error.c_str());
        return;
      }
    }
    const double frames = static_cast<double>(state.iterations());
    const double alive = Orvo::CurrentAliveChasers();
    state.counters["chasers"] = alive;
    state.counters["draw_calls"] = last.drawCalls;
    state.counters["instances"] = last.instances;
    state.counters["submit_us"] = submit / frames * 1e6;
    state.counters["submit_ns_per_chaser"] = submit / frames * 1e9 / alive;
    state.counters["build_ns_per_chaser"] = build / frames * 1e9 / alive;
    state.counters["driver_ns_per_chaser"] = (submit - build) / frames * 1e9 / alive;
  }
  Orvo::ResetProcessState();
}
BENCHMARK(BM_RenderCrowdFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond)->UseRealTime();

}  // namespace

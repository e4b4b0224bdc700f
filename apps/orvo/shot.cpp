#include "apps/orvo/shot.h"

#include "apps/orvo/autopilot.h"
#include "apps/orvo/demo.h"
#include "apps/orvo/error_count.h"
#include "apps/orvo/run.h"
#include "apps/orvo/story.h"
#include "engine/input_script.h"
#include "engine/touch.h"
#include "engine/world.h"
#include "game/game_components.h"
#include "render_gl/gl_renderer.h"
#ifdef __EMSCRIPTEN__
#include "apps/orvo/web_page.h"
#include "render_gl/web/canvas.h"
#else
#include "render_gl/offscreen_context.h"
#endif

#include <cstdio>
#include <memory>
#include <optional>

namespace Orvo::App {

int RunShot(const Options& o) {
  std::optional<Engine::InputScript> script;
  if (!LoadInputScript(Options::Command::Shot, o.input, script)) return kUsageError;
  // Bad level data the picture is drawn past (a pass skipped, a sprite left out) fails the shot.
  const ErrorCount errors;
  Orvo::RegisterGameComponents();
  RegisterDemoComponents();
  Engine::World world({.assetRoot = o.assets, .seed = o.seed});
  // The story is told as `orvo run` tells it, only not printed: the picture is what comes out.
  StoryPrinter story(world, o.json, nullptr);
  if (o.scene.empty() ? !StartAtLevel(world, o.assets, o.level.value_or(1))
                      : !world.LoadSceneNow(o.scene))
    return 1;
  if (script) world.Touch().PlayScript(std::move(*script));
  Autopilot pilot(world);
  while (!world.HasQuit() && world.Now() + Engine::kTimeEpsilon < o.shotAt) {
    if (o.autopilot) pilot.BeforeFrame();
    world.RunFrame();
    story.EndFrame();
  }

#ifdef __EMSCRIPTEN__
  // In the browser the picture is the canvas, drawn once at exactly the size asked and kept on
  // show: the canvas and what drew it stay for the page's life.
  std::string why;
  static std::unique_ptr<RenderGl::Canvas> canvas;
  canvas = RenderGl::Canvas::Open({.keepPicture = true}, why);
  if (!canvas) {
    std::fprintf(stderr, "orvo: %s\n", why.c_str());
    return 1;
  }
  canvas->SetFixedSize(o.width, o.height);
  static std::unique_ptr<RenderGl::Renderer> renderer;
  renderer = std::make_unique<RenderGl::Renderer>(o.assets);
  if (!renderer->Init()) return 1;
  renderer->Render(world, o.width, o.height);
  WebPage::FrameDrawn();
  WebPage::ShotReady();
  std::printf("canvas: level picture at %.2f s of game time, %dx%d\n", world.Now(), o.width,
              o.height);
#else
  RenderGl::OffscreenContext context;
  if (!context.Create(o.width, o.height)) {
    std::fprintf(stderr, "orvo: %s\n", context.Error().c_str());
    return 1;
  }
  // Declared after the context, so it goes first, while its context is still current.
  RenderGl::Renderer renderer(o.assets);
  if (!renderer.Init()) return 1;
  renderer.Render(world, o.width, o.height);
  if (!RenderGl::WritePng(o.out, o.width, o.height, RenderGl::ReadPixels(o.width, o.height)))
    return 1;
  std::printf("%s: level picture at %.2f s of game time, %dx%d\n", o.out.c_str(), world.Now(),
              o.width, o.height);
#endif
  return FailedOnLevelData("orvo shot", errors);
}

}  // namespace Orvo::App

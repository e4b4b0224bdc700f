// `orvo play` in the browser: the window session of play.cpp on the page's canvas, one frame per
// animation frame of the browser. The same game, story, sound and keys; only the platform
// differs: the canvas instead of an SDL window, the page's events instead of SDL's, the page
// hidden instead of the focus lost, and a frame loop the browser calls instead of our own.
#include "apps/orvo/error_count.h"
#include "apps/orvo/play.h"
#include "apps/orvo/play_session.h"
#include "apps/orvo/run.h"
#include "apps/orvo/web_page.h"
#include "engine/input_script.h"
#include "engine/world.h"
#include "game/game_components.h"
#include "render_gl/audio_device.h"
#include "render_gl/gl_renderer.h"
#include "render_gl/web/canvas.h"
#include "render_gl/web/web_input.h"

#include <emscripten/emscripten.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace Orvo::App {
namespace {

// One page session: each animation frame advances the game by the wall time since the last and
// draws it. Everything lives on the heap: the browser calls the frames after main has gone.
class WebSession {
 public:
  WebSession(const Options& o, std::optional<Engine::InputScript> script)
      : options_(o), script_(std::move(script)) {}

  // False (with the exit code set) when the page can not play.
  bool Start() {
    std::string why;
    canvas_ = RenderGl::Canvas::Open({}, why);
    if (!canvas_) {
      std::fprintf(stderr, "orvo play: can not open a window: %s\n", why.c_str());
      code_ = 1;
      return false;
    }
    canvas_->FitToPage();
    renderer_ = std::make_unique<RenderGl::Renderer>(options_.assets);
    if (!renderer_->Init()) {
      std::fprintf(stderr, "orvo play: the renderer does not start\n");
      code_ = 1;
      return false;
    }
    // No sound is no failure: one line, and the game plays on silently.
    std::string noAudio;
    audio_ = RenderGl::AudioDevice::Open(noAudio);
    if (!audio_) std::fprintf(stderr, "orvo play: %s: playing silently\n", noAudio.c_str());
    Orvo::RegisterGameComponents();
    world_ = std::make_unique<Engine::World>(
        Engine::WorldSettings{.assetRoot = options_.assets, .seed = options_.seed});
    play_ = std::make_unique<PlaySession>(options_, *world_, std::move(script_), audio_.get());
    input_ = std::make_unique<RenderGl::WebInput>(
        *world_, RenderGl::WebInputHandlers{
                     .onKey = [this](const std::string& key) { return OnKey(key); },
                     .onHidden = [this](bool hidden) { OnHidden(hidden); },
                     // The browser lets a page's sound start only from a user's act.
                     .onGesture = [] { RenderGl::AudioDevice::Resume(); },
                 });
    input_->SetFingers(play_->PointerPlays());
    input_->ReserveFingers(play_->ReservedFingers());
    const int level = options_.level.value_or(1);
    if (!StartAtLevel(*world_, options_.assets, level)) {
      std::fprintf(stderr, "orvo play: level %d does not load\n", level);
      code_ = 1;
      return false;
    }
    play_->Start();
    last_ = emscripten_get_now();
    return true;
  }

  // One animation frame; false once the session is over.
  bool Frame() {
    const double now = emscripten_get_now();
    const double wall = (now - last_) / 1000.0;
    last_ = now;
    if (play_->Over()) return false;
    play_->Advance(wall);
    if (play_->Over()) return false;
    Draw();
    if (const std::optional<std::string> title = play_->Title(wall, stats_))
      canvas_->SetTitle(*title);
    return true;
  }

  // The exit code once over, as the window's: 1 after level data failed on the way.
  int Finish() {
    // The page shows the last frame; a file written here would be out of everyone's reach.
    if (!options_.screenshot.empty())
      std::fprintf(stderr, "orvo play: --screenshot writes nothing in the browser\n");
    return FailedOnLevelData("orvo play", errors_);
  }
  int Code() const { return code_; }

 private:
  bool OnKey(const std::string& key) {
    if (key == "Escape") {
      play_->Quit();
    } else if (key == "r" || key == "R") {
      input_->LiftAll();
      play_->Replay();
    } else if (key == "m" || key == "M") {
      play_->ToggleMute();
    } else if (key == "F1") {
      play_->ToggleOverlay();
    } else {
      return false;
    }
    return true;
  }

  // The page hidden is the window's focus lost.
  void OnHidden(bool hidden) {
    if (play_->Unattended()) return;
    if (hidden) {
      input_->LiftAll();
      play_->SetPaused(true);
    } else if (play_->Paused()) {
      play_->SetPaused(false);
      // A pause is not a frame: the time it took is dropped.
      last_ = emscripten_get_now();
    }
  }

  void Draw() {
    canvas_->FitToPage();
    input_->SetWindowSize(canvas_->WindowSize());
    const RenderGl::Size d = canvas_->DrawableSize();
    if (d.width <= 0 || d.height <= 0) return;
    stats_ = renderer_->Render(*world_, d.width, d.height);
    WebPage::FrameDrawn();
  }

  const Options options_;
  std::optional<Engine::InputScript> script_;  // until the session takes it
  // Counts from the start, as the window's does, so errors on the way fail the session.
  ErrorCount errors_;
  // The context must outlive the renderer's GL objects, and the renderer the world it draws.
  std::unique_ptr<RenderGl::Canvas> canvas_;
  std::unique_ptr<RenderGl::Renderer> renderer_;
  std::unique_ptr<RenderGl::AudioDevice> audio_;
  std::unique_ptr<Engine::World> world_;
  std::unique_ptr<PlaySession> play_;
  std::unique_ptr<RenderGl::WebInput> input_;
  RenderGl::FrameStats stats_;
  double last_ = 0.0;  // ms, the browser's clock at the last frame
  int code_ = 0;
};

WebSession* g_session = nullptr;

void End() {
  emscripten_cancel_main_loop();
  const int code = g_session->Finish();
  // The world and the renderer go while the canvas's context is still there.
  delete g_session;
  g_session = nullptr;
  WebPage::Exited(code);
}

void OnAnimationFrame() {
  if (g_session && !g_session->Frame()) End();
}

}  // namespace

int RunPlay(const Options& o) {
  std::optional<Engine::InputScript> script;
  if (!LoadInputScript(Options::Command::Play, o.input, script)) return kUsageError;
  g_session = new WebSession(o, std::move(script));
  if (!g_session->Start()) {
    const int code = g_session->Code();
    delete g_session;
    g_session = nullptr;
    return code;
  }
  // The browser calls the frames from here on; main does not return (the session ends the page's
  // command itself).
  emscripten_set_main_loop(OnAnimationFrame, 0, true);
  return 0;
}

}  // namespace Orvo::App

#include "apps/orvo/play.h"

#include "apps/orvo/error_count.h"
#include "apps/orvo/play_session.h"
#include "apps/orvo/run.h"
#include "engine/input_script.h"
#include "engine/log.h"
#include "engine/world.h"
#include "game/game_components.h"
#include "render_gl/audio_device.h"
#include "render_gl/gl_renderer.h"
#include "render_gl/sdl_input.h"
#include "render_gl/window.h"

#include <SDL.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace Orvo::App {
namespace {

// The shortest frame, s. Where the swap does not wait for the display (no vsync, or a virtual
// display that only says it does) the loop would otherwise spin a core for frames nobody sees.
constexpr double kShortestFrame = 1.0 / 240.0;
constexpr double kShortestFrameWithoutVsync = 1.0 / 60.0;
// How long a paused window waits for an event before it draws again, ms.
constexpr int kPausedWaitMs = 100;

class Clock {
 public:
  Clock()
      : frequency_(static_cast<double>(SDL_GetPerformanceFrequency())),
        last_(SDL_GetPerformanceCounter()) {}
  // Seconds since the previous call (or since the clock was made or restarted).
  double Lap() {
    const Uint64 now = SDL_GetPerformanceCounter();
    const double seconds = static_cast<double>(now - last_) / frequency_;
    last_ = now;
    return seconds;
  }
  // A pause is not a frame: the time it took is dropped.
  void Restart() { last_ = SDL_GetPerformanceCounter(); }
  double Since(Uint64 start) const {
    return static_cast<double>(SDL_GetPerformanceCounter() - start) / frequency_;
  }

 private:
  double frequency_;
  Uint64 last_;
};

// One window session: the frame is poll, advance, draw, swap.
class Session {
 public:
  Session(const Options& o, RenderGl::Window& window, RenderGl::Renderer& renderer,
          Engine::World& world, std::optional<Engine::InputScript> script,
          RenderGl::AudioDevice* audio)
      : window_(window),
        renderer_(renderer),
        world_(world),
        input_(world),
        play_(o, world, std::move(script), audio) {
    input_.ReserveFingers(play_.ReservedFingers());
  }

  void Start() {
    play_.Start();
    clock_.Restart();
  }

  // Frames until the player quits, the game quits or --quit-after's game time has passed.
  void Run() {
    while (true) {
      const Uint64 frameStart = SDL_GetPerformanceCounter();
      PollEvents();
      if (play_.Over()) return;
      const double wall = clock_.Lap();
      play_.Advance(wall);
      if (play_.Over()) return;
      Draw();
      if (const std::optional<std::string> title = play_.Title(wall, stats_))
        window_.SetTitle(*title);
      window_.Swap();
      Pace(frameStart);
    }
  }

  // The window's last frame as PNG: the world drawn once more as it stands, read before the
  // swap, while the back buffer holds it.
  bool SaveScreenshot(const std::string& file) {
    const RenderGl::Size d = window_.DrawableSize();
    if (world_.HasQuit() || d.width <= 0 || d.height <= 0) {
      Engine::Log::Error("orvo play: no frame to save to '{0}': the window is {1}", file,
                         world_.HasQuit() ? "closed" : "minimised");
      return false;
    }
    renderer_.Render(world_, d.width, d.height);
    const bool saved =
        RenderGl::WritePng(file, d.width, d.height, RenderGl::ReadPixels(d.width, d.height));
    window_.Swap();
    return saved;
  }

 private:
  void PollEvents() {
    const RenderGl::Size size = window_.WindowSize();
    input_.SetWindowSize(size.width, size.height);
    SDL_Event e;
    // A paused window sleeps on its events and draws again now and then, for a window uncovered.
    while (play_.Paused() ? SDL_WaitEventTimeout(&e, kPausedWaitMs) : SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT: play_.Quit(); break;
        case SDL_WINDOWEVENT: OnWindowEvent(e.window); break;
        case SDL_KEYDOWN:
          if (!e.key.repeat) OnKey(e.key.keysym.sym);
          break;
        default:
          if (play_.PointerPlays()) input_.Handle(e);
          break;
      }
      if (play_.Over()) return;
    }
  }

  void OnWindowEvent(const SDL_WindowEvent& e) {
    if (play_.Unattended()) return;
    if (e.event == SDL_WINDOWEVENT_FOCUS_LOST) {
      // Its release would go to another window: no finger stays down while away.
      input_.LiftAll();
      play_.SetPaused(true);
    } else if (e.event == SDL_WINDOWEVENT_FOCUS_GAINED && play_.Paused()) {
      play_.SetPaused(false);
      clock_.Restart();
    }
  }

  void OnKey(SDL_Keycode key) {
    if (key == SDLK_ESCAPE) {
      play_.Quit();
    } else if (key == SDLK_r) {
      input_.LiftAll();
      play_.Replay();
    } else if (key == SDLK_m) {
      play_.ToggleMute();
    } else if (key == SDLK_F1) {
      play_.ToggleOverlay();
    }
  }

  void Draw() {
    const RenderGl::Size d = window_.DrawableSize();
    if (d.width <= 0 || d.height <= 0) return;  // minimised
    stats_ = renderer_.Render(world_, d.width, d.height);
  }

  void Pace(Uint64 frameStart) {
    const double shortest = window_.HasVsync() ? kShortestFrame : kShortestFrameWithoutVsync;
    const double left = shortest - clock_.Since(frameStart);
    if (left > 0.001) SDL_Delay(static_cast<Uint32>(left * 1000.0));
  }

  RenderGl::Window& window_;
  RenderGl::Renderer& renderer_;
  Engine::World& world_;
  RenderGl::SdlInput input_;
  PlaySession play_;
  Clock clock_;
  RenderGl::FrameStats stats_;
};

}  // namespace

int RunPlay(const Options& o) {
  std::optional<Engine::InputScript> script;
  if (!LoadInputScript(Options::Command::Play, o.input, script)) return kUsageError;
  // Bad level data played and drawn past (a pass skipped, a sprite left out) fails the run.
  const ErrorCount errors;
  RenderGl::WindowError windowError;
  // The context must outlive the renderer's GL objects, and the renderer the world it draws.
  const std::unique_ptr<RenderGl::Window> window =
      RenderGl::Window::Open({.title = "Orvo", .width = o.width, .height = o.height}, windowError);
  if (!window) {
    std::fprintf(stderr, "orvo play: %s: %s\n",
                 windowError.noDisplay ? "no display" : "can not open a window",
                 windowError.message.c_str());
    return 1;
  }
  RenderGl::Renderer renderer(o.assets);
  if (!renderer.Init()) {
    std::fprintf(stderr, "orvo play: the renderer does not start\n");
    return 1;
  }
  // No sound is no failure: one line, and the game plays on silently.
  std::string noAudio;
  const std::unique_ptr<RenderGl::AudioDevice> audio = RenderGl::AudioDevice::Open(noAudio);
  if (!audio) std::fprintf(stderr, "orvo play: %s: playing silently\n", noAudio.c_str());
  Orvo::RegisterGameComponents();
  Engine::World world({.assetRoot = o.assets, .seed = o.seed});
  Session session(o, *window, renderer, world, std::move(script), audio.get());
  const int level = o.level.value_or(1);
  if (!StartAtLevel(world, o.assets, level)) {
    std::fprintf(stderr, "orvo play: level %d does not load\n", level);
    return 1;
  }
  session.Start();
  session.Run();
  if (!o.screenshot.empty() && !session.SaveScreenshot(o.screenshot)) return 1;
  return FailedOnLevelData("orvo play", errors);
}

}  // namespace Orvo::App

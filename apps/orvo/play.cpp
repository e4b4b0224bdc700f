#include "apps/orvo/play.h"

#include "apps/orvo/autopilot.h"
#include "apps/orvo/error_count.h"
#include "apps/orvo/run.h"
#include "apps/orvo/sound_track.h"
#include "apps/orvo/story.h"
#include "engine/input_script.h"
#include "engine/log.h"
#include "engine/touch.h"
#include "engine/world.h"
#include "game/game_components.h"
#include "game/game_events.h"
#include "game/global/game_manager.h"
#include "game/level/level_scene.h"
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
// How often the title's numbers change, s: each change is a round trip to the display server.
constexpr double kTitlePeriod = 0.25;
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
      : options_(o),
        window_(window),
        renderer_(renderer),
        world_(world),
        input_(world),
        script_(std::move(script)),
        audio_(audio),
        sound_(world, {.assets = o.assets, .music = !o.noMusic}) {
    if (o.autopilot) {
      pilot_.emplace(world);
      // Its finger is 0; the mouse's come after it.
      input_.ReserveFingers(1);
    }
    SetMuted(o.mute);
  }

  void Start() {
    if (script_) world_.Touch().PlayScript(*script_);
    // The level's first frame ran as it loaded: its cues go out with the first block.
    PlaySound();
    clock_.Restart();
  }

  // Frames until the player quits, the game quits or --quit-after's game time has passed.
  void Run() {
    while (true) {
      const Uint64 frameStart = SDL_GetPerformanceCounter();
      PollEvents();
      if (quit_ || world_.HasQuit()) return;
      const double wall = clock_.Lap();
      if (!paused_) Advance(wall);
      if (world_.HasQuit() || QuitTimeReached()) return;
      Draw();
      UpdateTitle(wall);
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
    while (paused_ ? SDL_WaitEventTimeout(&e, kPausedWaitMs) : SDL_PollEvent(&e)) {
      switch (e.type) {
        case SDL_QUIT: quit_ = true; break;
        case SDL_WINDOWEVENT: OnWindowEvent(e.window); break;
        case SDL_KEYDOWN:
          if (!e.key.repeat) OnKey(e.key.keysym.sym);
          break;
        default:
          // A script plays instead of the mouse; beside the autopilot the mouse still presses
          // the HUD's buttons (and may steer too).
          if (!script_) input_.Handle(e);
          break;
      }
      if (quit_) return;
    }
  }

  void OnWindowEvent(const SDL_WindowEvent& e) {
    // A script or the autopilot needs nobody's attention, and a virtual display may never give
    // it focus back.
    if (script_ || pilot_) return;
    if (e.event == SDL_WINDOWEVENT_FOCUS_LOST) {
      paused_ = true;
      // Its release would go to another window: no finger stays down while away.
      input_.LiftAll();
      if (audio_) audio_->SetPaused(true);
    } else if (e.event == SDL_WINDOWEVENT_FOCUS_GAINED && paused_) {
      paused_ = false;
      clock_.Restart();
      if (audio_) audio_->SetPaused(false);
    }
  }

  void OnKey(SDL_Keycode key) {
    if (key == SDLK_ESCAPE) {
      quit_ = true;
    } else if (key == SDLK_r) {
      // As the HUD's replay button does; the level loads as the next frame ends.
      input_.LiftAll();
      if (GameManager* gm = GameManager::Instance()) gm->ReplayCurrLevel();
      restartScript_ = script_.has_value();
    } else if (key == SDLK_m) {
      SetMuted(!muted_);
    } else if (key == SDLK_F1) {
      overlay_ = !overlay_;
      titleAge_ = kTitlePeriod;  // show or hide at once
    }
  }

  void Advance(double wall) {
    if (pilot_) {
      LiftPilotOnNewLevel();
      pilot_->BeforeFrame();
    }
    // RunFrame clamps to the project's longest frame, so a stall never scatters the crowd.
    world_.RunFrame(static_cast<float>(wall));
    story_.EndFrame();
    PlaySound();
    if (restartScript_) {
      // Times in the script count from the replayed level's start, as in `run --all`.
      world_.Touch().PlayScript(*script_);
      restartScript_ = false;
    }
  }

  // Renders up to the game clock whether a device listens or not, so the mixer's time stays
  // the game's; muted, the mixer renders silence.
  // A level loaded by a tap or a key: the autopilot's finger on the level before lets go, as
  // `run --all` lifts it before its tap, and the autopilot puts it down afresh.
  void LiftPilotOnNewLevel() {
    Level::LevelScene* scene = CurrentLevelScene();
    if (!scene || pilotScene_ == scene) return;
    const bool before = pilotHadLevel_;
    pilotScene_ = scene;
    pilotHadLevel_ = true;
    if (!before) return;
    for (const Engine::Finger& f : world_.Touch().Fingers())
      if (f.index == 0) world_.Touch().QueueUp(0);
  }

  void PlaySound() {
    const std::vector<int16_t>& block = sound_.AfterFrame();
    if (audio_) audio_->Queue(block);
  }

  void SetMuted(bool muted) {
    muted_ = muted;
    sound_.Mixer().SetMasterVolume(muted ? 0.0f : 1.0f);
  }

  bool QuitTimeReached() const {
    return options_.quitAfter > 0 && world_.Now() + Engine::kTimeEpsilon >= options_.quitAfter;
  }

  void Draw() {
    const RenderGl::Size d = window_.DrawableSize();
    if (d.width <= 0 || d.height <= 0) return;  // minimised
    stats_ = renderer_.Render(world_, d.width, d.height);
  }

  void UpdateTitle(double wall) {
    // A paused window's waits are no frames.
    if (!paused_) {
      frameSeconds_ += wall;
      ++frames_;
    }
    titleAge_ += wall;
    if (titleAge_ < kTitlePeriod) return;
    if (frames_ > 0) frameMs_ = 1000.0 * frameSeconds_ / frames_;
    GameManager* gm = GameManager::Instance();
    std::string title = "Orvo";
    if (gm && gm->CurrLevelScene())
      title += Engine::Log::Format(" - level {0}", gm->GetCurrSceneLevelIndex() + 1);
    if (overlay_) {
      title += Engine::Log::Format(" | {0:.1f} ms | {1} draw calls | crowd {2}", frameMs_,
                                   stats_.drawCalls, CurrentAliveChasers());
    }
    if (muted_) title += " (muted)";
    if (paused_) title += " (paused)";
    if (title != title_) window_.SetTitle(title);
    title_ = title;
    titleAge_ = 0;
    frameSeconds_ = 0;
    frames_ = 0;
  }

  void Pace(Uint64 frameStart) {
    const double shortest = window_.HasVsync() ? kShortestFrame : kShortestFrameWithoutVsync;
    const double left = shortest - clock_.Since(frameStart);
    if (left > 0.001) SDL_Delay(static_cast<Uint32>(left * 1000.0));
  }

  const Options& options_;
  RenderGl::Window& window_;
  RenderGl::Renderer& renderer_;
  Engine::World& world_;
  RenderGl::SdlInput input_;
  std::optional<Engine::InputScript> script_;
  std::optional<Autopilot> pilot_;
  Engine::Ref<Level::LevelScene> pilotScene_;  // the level the autopilot's finger is down on
  bool pilotHadLevel_ = false;
  StoryPrinter story_{world_, false, stdout};
  RenderGl::AudioDevice* audio_;  // nullptr: no device, the game plays silently
  SoundTrack sound_;
  Clock clock_;
  RenderGl::FrameStats stats_;
  bool paused_ = false;
  bool quit_ = false;
  bool overlay_ = false;
  bool restartScript_ = false;
  bool muted_ = false;
  std::string title_;
  double titleAge_ = kTitlePeriod;  // s since the title last changed; the first frame sets it
  double frameSeconds_ = 0.0;       // wall time of the frames since then
  int frames_ = 0;
  double frameMs_ = 0.0;  // the mean frame time shown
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

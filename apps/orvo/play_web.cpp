// `orvo play` in the browser: the window session of play.cpp on the page's canvas, one frame per
// animation frame of the browser. The same game, story, sound and keys; only the platform
// differs: the canvas instead of an SDL window, the page's events instead of SDL's, the page
// hidden instead of the focus lost, and a frame loop the browser calls instead of our own.
#include "apps/orvo/autopilot.h"
#include "apps/orvo/error_count.h"
#include "apps/orvo/play.h"
#include "apps/orvo/run.h"
#include "apps/orvo/sound_track.h"
#include "apps/orvo/story.h"
#include "apps/orvo/web_page.h"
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
#include "render_gl/web/canvas.h"
#include "render_gl/web/web_input.h"

#include <emscripten/emscripten.h>

#include <cstdio>
#include <memory>
#include <optional>
#include <string>

namespace Orvo::App {
namespace {

// How often the title's numbers change, s.
constexpr double kTitlePeriod = 0.25;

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
    std::string noAudio;
    audio_ = RenderGl::AudioDevice::Open(noAudio);
    if (!audio_) std::fprintf(stderr, "orvo play: %s: playing silently\n", noAudio.c_str());
    Orvo::RegisterGameComponents();
    world_ = std::make_unique<Engine::World>(
        Engine::WorldSettings{.assetRoot = options_.assets, .seed = options_.seed});
    input_ = std::make_unique<RenderGl::WebInput>(
        *world_, RenderGl::WebInputHandlers{
                     .onKey = [this](const std::string& key) { return OnKey(key); },
                     .onHidden = [this](bool hidden) { OnHidden(hidden); },
                     .onGesture = [] { RenderGl::AudioDevice::Resume(); },
                 });
    // A script plays instead of the pointer; beside the autopilot the pointer still presses the
    // HUD's buttons (and may steer too).
    if (options_.autopilot) {
      pilot_.emplace(*world_);
      // Its finger is 0; the pointer's come after it.
      input_->ReserveFingers(1);
    }
    input_->SetFingers(!script_);
    story_ = std::make_unique<StoryPrinter>(*world_, false, stdout);
    sound_ = std::make_unique<SoundTrack>(
        *world_, SoundTrackSettings{.assets = options_.assets, .music = !options_.noMusic});
    SetMuted(options_.mute);
    const int level = options_.level.value_or(1);
    if (!StartAtLevel(*world_, options_.assets, level)) {
      std::fprintf(stderr, "orvo play: level %d does not load\n", level);
      code_ = 1;
      return false;
    }
    if (script_) world_->Touch().PlayScript(*script_);
    PlaySound();
    last_ = emscripten_get_now();
    return true;
  }

  // One animation frame; false once the session is over.
  bool Frame() {
    const double now = emscripten_get_now();
    const double wall = (now - last_) / 1000.0;
    last_ = now;
    if (quit_ || world_->HasQuit()) return false;
    if (!paused_) Advance(wall);
    if (world_->HasQuit() || QuitTimeReached()) return false;
    Draw();
    UpdateTitle(wall);
    return true;
  }

  // The exit code once over, as the window's: 1 after level data failed on the way.
  int Finish() {
    if (code_ == 0 && !options_.screenshot.empty()) {
      // No file system a user can reach: the page shows the last frame instead.
      std::fprintf(stderr, "orvo play: --screenshot writes nothing in the browser\n");
    }
    if (code_ == 0) code_ = FailedOnLevelData("orvo play", errors_);
    return code_;
  }
  int Code() const { return code_; }

 private:
  bool OnKey(const std::string& key) {
    if (key == "Escape") {
      quit_ = true;
    } else if (key == "r" || key == "R") {
      input_->LiftAll();
      if (GameManager* gm = GameManager::Instance()) gm->ReplayCurrLevel();
      restartScript_ = script_.has_value();
    } else if (key == "m" || key == "M") {
      SetMuted(!muted_);
    } else if (key == "F1") {
      overlay_ = !overlay_;
      titleAge_ = kTitlePeriod;
    } else {
      return false;
    }
    return true;
  }

  void OnHidden(bool hidden) {
    // A script or the autopilot needs nobody's attention.
    if (script_ || pilot_) return;
    if (hidden) {
      paused_ = true;
      input_->LiftAll();
      if (audio_) audio_->SetPaused(true);
    } else if (paused_) {
      paused_ = false;
      // A pause is not a frame: the time it took is dropped.
      last_ = emscripten_get_now();
      if (audio_) audio_->SetPaused(false);
    }
  }

  void Advance(double wall) {
    if (pilot_) {
      LiftPilotOnNewLevel();
      pilot_->BeforeFrame();
    }
    // RunFrame clamps to the project's longest frame, so a stall never scatters the crowd.
    world_->RunFrame(static_cast<float>(wall));
    story_->EndFrame();
    PlaySound();
    if (restartScript_) {
      world_->Touch().PlayScript(*script_);
      restartScript_ = false;
    }
  }

  // A level loaded by a tap or a key: the autopilot's finger on the level before lets go, as
  // `run --all` lifts it before its tap, and the autopilot puts it down afresh.
  void LiftPilotOnNewLevel() {
    Level::LevelScene* scene = CurrentLevelScene();
    if (!scene || pilotScene_ == scene) return;
    const bool before = pilotHadLevel_;
    pilotScene_ = scene;
    pilotHadLevel_ = true;
    if (!before) return;
    for (const Engine::Finger& f : world_->Touch().Fingers())
      if (f.index == 0) world_->Touch().QueueUp(0);
  }

  void PlaySound() {
    const std::vector<int16_t>& block = sound_->AfterFrame();
    if (audio_) audio_->Queue(block);
  }

  void SetMuted(bool muted) {
    muted_ = muted;
    sound_->Mixer().SetMasterVolume(muted ? 0.0f : 1.0f);
  }

  bool QuitTimeReached() const {
    return options_.quitAfter > 0 && world_->Now() + Engine::kTimeEpsilon >= options_.quitAfter;
  }

  void Draw() {
    canvas_->FitToPage();
    input_->SetWindowSize(canvas_->WindowSize());
    const RenderGl::Size d = canvas_->DrawableSize();
    if (d.width <= 0 || d.height <= 0) return;
    stats_ = renderer_->Render(*world_, d.width, d.height);
    WebPage::FrameDrawn();
  }

  void UpdateTitle(double wall) {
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
    if (title != title_) canvas_->SetTitle(title);
    title_ = title;
    titleAge_ = 0;
    frameSeconds_ = 0;
    frames_ = 0;
  }

  const Options options_;
  std::optional<Engine::InputScript> script_;
  // Counts from the start, as the window's does, so errors on the way fail the session.
  ErrorCount errors_;
  // The context must outlive the renderer's GL objects, and the renderer the world it draws.
  std::unique_ptr<RenderGl::Canvas> canvas_;
  std::unique_ptr<RenderGl::Renderer> renderer_;
  std::unique_ptr<RenderGl::AudioDevice> audio_;
  std::unique_ptr<Engine::World> world_;
  std::unique_ptr<RenderGl::WebInput> input_;
  std::optional<Autopilot> pilot_;
  Engine::Ref<Level::LevelScene> pilotScene_;  // the level the autopilot's finger is down on
  bool pilotHadLevel_ = false;
  std::unique_ptr<StoryPrinter> story_;
  std::unique_ptr<SoundTrack> sound_;
  RenderGl::FrameStats stats_;
  double last_ = 0.0;  // ms, the browser's clock at the last frame
  bool paused_ = false;
  bool quit_ = false;
  bool overlay_ = false;
  bool restartScript_ = false;
  bool muted_ = false;
  int code_ = 0;
  std::string title_;
  double titleAge_ = kTitlePeriod;
  double frameSeconds_ = 0.0;
  int frames_ = 0;
  double frameMs_ = 0.0;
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

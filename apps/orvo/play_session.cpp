#include "apps/orvo/play_session.h"

#include "engine/log.h"
#include "engine/touch.h"
#include "engine/world.h"
#include "game/game_events.h"
#include "game/global/game_manager.h"
#include "game/level/level_scene.h"
#include "render_gl/audio_device.h"

namespace Orvo::App {

PlaySession::PlaySession(const Options& o, Engine::World& world,
                         std::optional<Engine::InputScript> script, RenderGl::AudioDevice* audio)
    : options_(o),
      world_(world),
      script_(std::move(script)),
      story_(world, false, stdout),
      audio_(audio),
      sound_(world, {.assets = o.assets, .music = !o.noMusic}) {
  if (o.autopilot) pilot_.emplace(world);
  SetMuted(o.mute);
}

void PlaySession::Start() {
  if (script_) world_.Touch().PlayScript(*script_);
  PlaySound();
}

void PlaySession::Advance(double wall) {
  if (paused_) return;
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

bool PlaySession::Over() const {
  return quit_ || world_.HasQuit() ||
         (options_.quitAfter > 0 && world_.Now() + Engine::kTimeEpsilon >= options_.quitAfter);
}

void PlaySession::SetPaused(bool paused) {
  // A script or the autopilot needs nobody's attention, and a virtual display may never give
  // the focus back.
  if (Unattended() || paused == paused_) return;
  paused_ = paused;
  if (audio_) audio_->SetPaused(paused);
}

void PlaySession::Replay() {
  if (GameManager* gm = GameManager::Instance()) gm->ReplayCurrLevel();
  restartScript_ = script_.has_value();
}

void PlaySession::ToggleOverlay() {
  overlay_ = !overlay_;
  titleAge_ = kTitlePeriod;  // show or hide at once
}

std::optional<std::string> PlaySession::Title(double wall, const RenderGl::FrameStats& stats) {
  // A paused window's waits are no frames.
  if (!paused_) {
    frameSeconds_ += wall;
    ++frames_;
  }
  titleAge_ += wall;
  if (titleAge_ < kTitlePeriod) return std::nullopt;
  if (frames_ > 0) frameMs_ = 1000.0 * frameSeconds_ / frames_;
  GameManager* gm = GameManager::Instance();
  std::string title = "Orvo";
  if (gm && gm->CurrLevelScene())
    title += Engine::Log::Format(" - level {0}", gm->GetCurrSceneLevelIndex() + 1);
  if (overlay_) {
    title += Engine::Log::Format(" | {0:.1f} ms | {1} draw calls | crowd {2}", frameMs_,
                                 stats.drawCalls, CurrentAliveChasers());
  }
  if (muted_) title += " (muted)";
  if (paused_) title += " (paused)";
  titleAge_ = 0;
  frameSeconds_ = 0;
  frames_ = 0;
  if (title == title_) return std::nullopt;
  title_ = title;
  return title;
}

// A level loaded by a tap or a key: the autopilot's finger on the level before lets go, as `run
// --all` lifts it before its tap, and the autopilot puts it down afresh.
void PlaySession::LiftPilotOnNewLevel() {
  Level::LevelScene* scene = CurrentLevelScene();
  if (!scene || pilotScene_ == scene) return;
  const bool before = pilotHadLevel_;
  pilotScene_ = scene;
  pilotHadLevel_ = true;
  if (!before) return;
  for (const Engine::Finger& f : world_.Touch().Fingers())
    if (f.index == 0) world_.Touch().QueueUp(0);
}

// Renders up to the game clock whether a device listens or not, so the mixer's time stays the
// game's; muted, the mixer renders silence.
void PlaySession::PlaySound() {
  const std::vector<int16_t>& block = sound_.AfterFrame();
  if (audio_) audio_->Queue(block);
}

void PlaySession::SetMuted(bool muted) {
  muted_ = muted;
  sound_.Mixer().SetMasterVolume(muted ? 0.0f : 1.0f);
}

}  // namespace Orvo::App

// What `orvo play` does in any window, the SDL one on the desktop or the page's canvas: the game
// advanced by the window's clock with the autopilot or a script, its story and sound, the pause,
// the keys' actions and the title. The platform around it polls its events, draws and paces.
//   1. PlaySession s(options, world, std::move(script), audio);  s.Start();
//   2. each frame: s.Advance(wallSeconds); if (s.Over()) stop; draw; title = s.Title(...);
//   3. focus lost or page hidden: lift the pointers, s.SetPaused(true);
//   4. keys: Esc s.Quit(), R (pointers lifted) s.Replay(), M s.ToggleMute(), F1 s.ToggleOverlay()
#pragma once

#include "apps/orvo/autopilot.h"
#include "apps/orvo/options.h"
#include "apps/orvo/sound_track.h"
#include "apps/orvo/story.h"
#include "engine/input_script.h"
#include "engine/object.h"
#include "render_gl/gl_renderer.h"

#include <optional>
#include <string>

namespace RenderGl {
class AudioDevice;
}

namespace Orvo::Level {
class LevelScene;
}

namespace Orvo::App {

class PlaySession {
 public:
  // `audio` may be nullptr (no device: the game plays silently); it and `world` outlive this.
  PlaySession(const Options& options, Engine::World& world,
              std::optional<Engine::InputScript> script, RenderGl::AudioDevice* audio);
  PlaySession(const PlaySession&) = delete;
  PlaySession& operator=(const PlaySession&) = delete;

  // The script starts, and the cues of the level's first frame (run as it loaded) go out.
  void Start();
  // One frame of `wall` seconds: the autopilot's finger, the game (clamped as the engine
  // clamps), the story and the sound. Nothing while paused.
  void Advance(double wall);
  // The player quit, the game quit, or --quit-after's game time has passed.
  bool Over() const;
  void Quit() { quit_ = true; }

  // A script or the autopilot plays: the session needs nobody's attention and never pauses.
  bool Unattended() const { return script_.has_value() || pilot_.has_value(); }
  // Whether the pointer's events become fingers: not while a script plays. Beside the
  // autopilot they do (its finger is 0, theirs come after: ReservedFingers).
  bool PointerPlays() const { return !script_; }
  int ReservedFingers() const { return pilot_ ? 1 : 0; }

  // The game and its sound stop (the window lifts its pointers first) or go on; unattended
  // sessions stay as they are.
  void SetPaused(bool paused);
  bool Paused() const { return paused_; }

  // R: the level again, as the HUD's replay button does (it loads as the next frame ends); a
  // script starts again from its time 0.
  void Replay();
  void ToggleMute() { SetMuted(!muted_); }
  // F1: the frame time, the draw calls and the crowd in the title.
  void ToggleOverlay();

  // The window's title after a frame of `wall` seconds drawn with `stats`; nothing while it
  // stays as it is (it changes at most every kTitlePeriod: each change may be a round trip to
  // the display server).
  std::optional<std::string> Title(double wall, const RenderGl::FrameStats& stats);
  static constexpr double kTitlePeriod = 0.25;  // s

 private:
  void LiftPilotOnNewLevel();
  void PlaySound();
  void SetMuted(bool muted);

  const Options& options_;
  Engine::World& world_;
  std::optional<Engine::InputScript> script_;
  std::optional<Autopilot> pilot_;
  Engine::Ref<Level::LevelScene> pilotScene_;  // the level the autopilot's finger is down on
  bool pilotHadLevel_ = false;
  StoryPrinter story_;
  RenderGl::AudioDevice* audio_;  // nullptr: no device, the game plays silently
  SoundTrack sound_;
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

}  // namespace Orvo::App

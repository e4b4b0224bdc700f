// Plays the level data's sound cues for the game's events into a mixer, timed by the game
// clock: a cue told in frame k starts at frame k's sample. Chasers killed are summed per cause
// and frame into one cue, louder the more died, so a door killing thousands is one voice.
//   1. SoundDirector director(world, mixer, {.assetRoot = "assets"});   // listens from now on
//   2. world.RunFrame(); director.EndFrame();    // plays the frame's summed deaths
//   3. mixer.Render(out, AudioMixer::SampleAt(world.Now()) - mixer.Cursor());
#pragma once

#include "engine/audio_mixer.h"
#include "engine/event.h"
#include "engine/object.h"
#include "game/game_events.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {
class World;
}

namespace Orvo {

class SoundCue;

struct SoundDirectorSettings {
  std::string assetRoot = "assets";  // where the clips' files are
  bool music = true;                 // false: the music cue is never played
  float duckedMusic = 0.3f;          // [0, 1] of the music's volume under the result
};

class SoundDirector {
 public:
  SoundDirector(Engine::World& world, Engine::AudioMixer& mixer, SoundDirectorSettings settings);
  ~SoundDirector();
  SoundDirector(const SoundDirector&) = delete;
  SoundDirector& operator=(const SoundDirector&) = delete;

  // Plays the deaths summed for this frame.
  void EndFrame();

  // The loudness of `count` chasers killed at once against one: one more step for each
  // doubling, at most kMaxKillLoudness.
  static float KillLoudness(int32_t count);
  static constexpr float kMaxKillLoudness = 3.0f;

 private:
  void OnEvent(const GameEvent& e);
  void Collect();
  // Its clip read; false, the fault logged once per clip, when it can not play.
  bool Readable(const SoundCue& cue);
  // The cue for `event` and `detail`, the one under the object named `source` first.
  const SoundCue* Find(std::string_view event, std::string_view detail,
                       std::string_view source = {}) const;
  Engine::AudioVoiceId Play(const SoundCue* cue, float loudness, int64_t at, bool loop = false);
  int64_t Now() const;
  void StartMusic();

  Engine::World& world_;
  Engine::AudioMixer& mixer_;
  SoundDirectorSettings settings_;
  Engine::ListenerToken token_;
  std::vector<Engine::Ref<SoundCue>> cues_;
  std::set<std::string, std::less<>> reported_;  // clips whose fault was logged once
  // Deaths of this frame by cause, in the order the causes were first told.
  std::vector<std::pair<std::string, int32_t>> kills_;
  int64_t killsFrame_ = -1;
  int64_t killsAt_ = 0;  // the track sample of that frame
  Engine::AudioVoiceId music_ = 0;
  float musicVolume_ = 1.0f;
};

}  // namespace Orvo

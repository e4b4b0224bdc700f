// The sound of one way to play: the mixer and the director playing the level data's cues for
// the game's events, rendered frame by frame up to the game clock, so the track a run writes
// and the sound a window plays are the same samples for the same seed and input.
//   1. SoundTrack sound(world, {.assets = o.assets, .music = !o.noMusic});
//   2. world.RunFrame(); const std::vector<int16_t>& block = sound.AfterFrame();
//   3. track.insert(track.end(), block.begin(), block.end());   // or queue it to a device
//   4. WriteSoundTrack("run.wav", track, why);
#pragma once

#include "engine/audio_mixer.h"
#include "game/sound/sound_director.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Engine {
class World;
}

namespace Orvo::App {

struct SoundTrackSettings {
  std::string assets = "assets";
  bool music = true;
};

class SoundTrack {
 public:
  SoundTrack(Engine::World& world, const SoundTrackSettings& settings);

  // Plays the frame's summed deaths and renders the stereo frames up to the world's clock.
  const std::vector<int16_t>& AfterFrame();
  Engine::AudioMixer& Mixer() { return mixer_; }

 private:
  Engine::World& world_;
  Engine::AudioMixer mixer_;
  SoundDirector director_;
  std::vector<int16_t> block_;
};

// `track` (stereo, 48 kHz) as a WAV file; false with `problem` when it can not be written.
bool WriteSoundTrack(const std::string& file, const std::vector<int16_t>& track,
                     std::string& problem);
// Whether `file` can be written, checked before a run so a bad path costs no run; false with
// `problem` ("can not write 'x': No such file or directory").
bool CanWriteSoundTrack(const std::string& file, std::string& problem);

}  // namespace Orvo::App

// The mixer of the game's sound: voices playing mono clips at kAudioSampleRate into a stereo
// track, timed in samples from the game clock, so one seed and one input give the same samples
// headless and in the window. Stereo, because a voice's pan is heard only with two channels.
//   1. AudioMixer mixer({.maxVoices = 32});
//   2. mixer.Play(clip->Samples(), {.volume = 0.7f, .pan = -0.3f}, AudioMixer::SampleAt(now));
//   3. mixer.Render(out.data(), frames);      // interleaved left, right; the cursor moves on
//   4. mixer.SetVolume(music, 0.25f);         // ramps, so a duck never clicks
// The arithmetic is integer (Q16 gains, 32.32 positions), so a track is the same bytes on every
// machine.
#pragma once

#include "engine/audio_clip.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Engine {

struct AudioMixerSettings {
  int maxVoices = 32;         // voices heard at once, >= 1; a new one steals when all play
  float masterVolume = 1.0f;  // [0, 4], over every voice
};

struct AudioVoiceParams {
  float volume = 1.0f;  // [0, 4]; 1 plays the clip as recorded
  float pitch = 1.0f;   // [1/16, 16]; 2 plays an octave up and half as long
  float pan = 0.0f;     // [-1 left, 1 right], equal power
  bool loop = false;    // from the end back to the start until stopped
};

// A voice's handle; 0 is none. Never reused, so a stale handle finds nothing.
using AudioVoiceId = uint64_t;

class AudioMixer {
 public:
  explicit AudioMixer(AudioMixerSettings settings = {});

  // The track's sample of a moment of game time, s.
  static int64_t SampleAt(double seconds);

  // Starts `samples` at track sample `at` (now, if that has been rendered already). When every
  // voice plays, the quietest is stolen, the oldest of equals. 0 for an empty clip.
  AudioVoiceId Play(const AudioSamples& samples, const AudioVoiceParams& params, int64_t at);
  void SetVolume(AudioVoiceId voice, float volume);
  void Stop(AudioVoiceId voice);
  bool IsPlaying(AudioVoiceId voice) const;
  int PlayingVoices() const { return static_cast<int>(voices_.size()); }

  void SetMasterVolume(float volume);
  float MasterVolume() const { return master_; }

  // The next `frames` stereo frames into `out` (2 x frames samples), every voice summed and
  // clipped to 16 bits; voices whose clip ends are freed.
  void Render(int16_t* out, size_t frames);
  // Track samples rendered so far (per channel).
  int64_t Cursor() const { return cursor_; }

 private:
  struct Voice {
    AudioSamples samples;
    AudioVoiceId id = 0;
    int64_t start = 0;      // track sample of its first sample
    uint64_t position = 0;  // in the clip, 32.32 samples
    uint64_t step = 0;      // per track sample, 32.32
    float volume = 1.0f;
    float pan = 0.0f;
    int32_t gain[2] = {0, 0};    // Q16, master included
    int32_t target[2] = {0, 0};  // where a volume change ramps to
    bool loop = false;
  };
  void Aim(Voice& v, bool now);
  size_t Steal() const;
  Voice* Find(AudioVoiceId id);
  const Voice* Find(AudioVoiceId id) const;

  AudioMixerSettings settings_;
  float master_;
  std::vector<Voice> voices_;
  std::vector<int32_t> mix_;  // the block being summed, stereo
  int64_t cursor_ = 0;
  AudioVoiceId nextId_ = 1;
};

}  // namespace Engine

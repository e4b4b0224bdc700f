// The sound mixer as the game runs it: the game's own clips (the music loop and the cues)
// playing at once with pitches and pans apart, rendered one frame's block (1/60 s) at a time
// as `orvo run --audio-out` and the window do. One iteration is one second of audio, so its CPU
// time over 1 s is the share of one core that sound takes in real time (3 ms: 0.3%).
#include "engine/audio_clip.h"
#include "engine/audio_mixer.h"

#include <benchmark/benchmark.h>

#include <string>
#include <vector>

namespace {

std::vector<Engine::AudioSamples> GameClips() {
  std::vector<Engine::AudioSamples> clips;
  for (const char* name : {"music", "door_grow", "door_shrink", "kill", "dead_line", "hammer_land",
                           "whoosh", "win", "fail", "master_death"}) {
    Engine::AudioClip clip;
    clip.file = std::string("audio/") + name + ".wav";
    std::string why;
    if (clip.Read(ORVO_ASSET_DIR, why)) clips.push_back(clip.Samples());
  }
  return clips;
}

void BM_MixOneSecond(benchmark::State& state) {
  const int voices = static_cast<int>(state.range(0));
  const std::vector<Engine::AudioSamples> clips = GameClips();
  if (clips.empty()) {
    state.SkipWithError("no clips under assets/audio");
    return;
  }
  Engine::AudioMixer mixer({.maxVoices = voices});
  // Looped, so every voice plays for the whole second measured.
  for (int i = 0; i < voices; ++i)
    mixer.Play(clips[static_cast<size_t>(i) % clips.size()],
               {.volume = 0.3f,
                .pitch = 0.8f + 0.45f * static_cast<float>(i % 7) / 6.0f,
                .pan = -1.0f + 2.0f * static_cast<float>(i % 5) / 4.0f,
                .loop = true},
               0);
  constexpr size_t kBlock = Engine::kAudioSampleRate / 60;
  std::vector<int16_t> out(2 * kBlock);
  for (auto _ : state) {
    for (int frame = 0; frame < 60; ++frame) {
      mixer.Render(out.data(), kBlock);
      benchmark::DoNotOptimize(out.data());
    }
  }
  if (mixer.PlayingVoices() != voices) state.SkipWithError("a voice stopped");
  state.counters["voices"] = voices;
}
BENCHMARK(BM_MixOneSecond)->Arg(8)->Arg(32)->Arg(64)->Unit(benchmark::kMicrosecond);

}  // namespace

/*
 * Mixes mono clips into a stereo track, block by block. Play, SetVolume and Stop edit the list of
 * voices, and Render advances each started voice, sums it into a 32-bit buffer, clips the sum to
 * 16 bits and moves the cursor. The cursor is the shared clock: a voice's start is a track sample
 * measured against it. Volume, pan and master volume meet in Aim, which sets target gains that
 * Render then approaches sample by sample.
 */
#include "engine/audio_mixer.h"

#include <algorithm>
#include <cassert>
#include <cmath>

namespace Engine {
namespace {

constexpr int32_t kUnity = 1 << 16;  // Q16 gain of 1
// A change of volume is spread over this many samples (about 5 ms): a step would click.
constexpr int32_t kRampSamples = 256;
constexpr uint64_t kOne = uint64_t{1} << 32;  // 32.32 position of one sample

// Half volume gives 32768. With volume and master both at their limit of 4 the gain is 16, or
// 1048576, well inside 32 bits.
int32_t ToQ16(float gain) { return static_cast<int32_t>(std::lround(gain * kUnity)); }

}  // namespace

AudioMixer::AudioMixer(AudioMixerSettings settings)
    : settings_(settings), master_(std::clamp(settings.masterVolume, 0.0f, 4.0f)) {
  assert(settings_.maxVoices >= 1);
  // The assert is gone in builds with NDEBUG, and Steal needs at least one voice to pick from.
  settings_.maxVoices = std::max(settings_.maxVoices, 1);
  voices_.reserve(static_cast<size_t>(settings_.maxVoices));
}

int64_t AudioMixer::SampleAt(double seconds) {
  return std::llround(seconds * static_cast<double>(kAudioSampleRate));
}

void AudioMixer::Aim(Voice& v, bool now) {
  // Equal power: a centred voice gives each side 1/sqrt(2) of its volume.
  const double angle = (static_cast<double>(v.pan) + 1.0) * 0.25 * 3.14159265358979323846;
  const float volume = v.volume * master_;
  v.target[0] = ToQ16(volume * static_cast<float>(std::cos(angle)));
  v.target[1] = ToQ16(volume * static_cast<float>(std::sin(angle)));
  // A new voice starts at its full gain; a playing one keeps its current gain and ramps from
  // there.
  if (now) {
    v.gain[0] = v.target[0];
    v.gain[1] = v.target[1];
  }
}

// Compares the voices' own volumes, without pan or master. Ids grow with each Play, so the lower
// id is the older voice.
size_t AudioMixer::Steal() const {
  size_t pick = 0;
  for (size_t i = 1; i < voices_.size(); ++i) {
    const Voice& a = voices_[i];
    const Voice& b = voices_[pick];
    if (a.volume < b.volume || (a.volume == b.volume && a.id < b.id)) pick = i;
  }
  return pick;
}

AudioVoiceId AudioMixer::Play(const AudioSamples& samples, const AudioVoiceParams& params,
                              int64_t at) {
  if (!samples || samples->empty()) return 0;
  Voice v;
  v.samples = samples;
  v.id = nextId_++;
  v.start = std::max(at, cursor_);
  // Pitch 1 gives a step of 2^32, one clip sample per track sample; pitch 0.5 gives 2^31, so each
  // clip sample spans two track samples.
  v.step = static_cast<uint64_t>(
      std::llround(std::clamp(params.pitch, 1.0f / 16.0f, 16.0f) * static_cast<double>(kOne)));
  v.volume = std::clamp(params.volume, 0.0f, 4.0f);
  v.pan = std::clamp(params.pan, -1.0f, 1.0f);
  v.loop = params.loop;
  Aim(v, true);
  const AudioVoiceId id = v.id;
  if (voices_.size() >= static_cast<size_t>(settings_.maxVoices)) {
    // The stolen voice ends at once, and its handle finds nothing from here on.
    voices_[Steal()] = std::move(v);
  } else {
    voices_.push_back(std::move(v));
  }
  return id;
}

AudioMixer::Voice* AudioMixer::Find(AudioVoiceId id) {
  for (Voice& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

const AudioMixer::Voice* AudioMixer::Find(AudioVoiceId id) const {
  for (const Voice& v : voices_)
    if (v.id == id) return &v;
  return nullptr;
}

void AudioMixer::SetVolume(AudioVoiceId voice, float volume) {
  if (Voice* v = Find(voice)) {
    v->volume = std::clamp(volume, 0.0f, 4.0f);
    Aim(*v, false);
  }
}

void AudioMixer::Stop(AudioVoiceId voice) {
  std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

bool AudioMixer::IsPlaying(AudioVoiceId voice) const { return Find(voice) != nullptr; }

void AudioMixer::SetMasterVolume(float volume) {
  master_ = std::clamp(volume, 0.0f, 4.0f);
  for (Voice& v : voices_) Aim(v, false);
}

void AudioMixer::Render(int16_t* out, size_t frames) {
  mix_.assign(2 * frames, 0);
  const int64_t end = cursor_ + static_cast<int64_t>(frames);
  for (Voice& v : voices_) {
    if (v.start >= end) continue;
    const std::vector<int16_t>& pcm = *v.samples;
    const uint64_t length = static_cast<uint64_t>(pcm.size()) << 32;
    // With the cursor at 1000, a voice starting at 1100 enters at frame 100 of this block; one
    // already playing enters at frame 0.
    size_t i = static_cast<size_t>(std::max<int64_t>(v.start - cursor_, 0));
    for (; i < frames; ++i) {
      if (v.position >= length) {
        if (!v.loop) break;
        // The remainder keeps the fraction past the end, so a loop whose step is not a whole
        // sample does not drift.
        v.position %= length;
      }
      // Linear between this sample and the next (the first again for a loop, silence after
      // the last otherwise).
      const size_t at = static_cast<size_t>(v.position >> 32);
      const int64_t frac = static_cast<int64_t>((v.position & (kOne - 1)) >> 16);  // Q16
      const int64_t a = pcm[at];
      const int64_t b = at + 1 < pcm.size() ? pcm[at + 1] : (v.loop ? pcm[0] : 0);
      // Halfway between samples 100 and 200, frac is 32768 and the result is 150.
      const int64_t s = a + (((b - a) * frac) >> 16);
      for (int c = 0; c < 2; ++c) {
        // The gain moves by at most 256 per sample, so a change of 1.0 takes 256 samples and a
        // change of 0.5 takes 128.
        if (v.gain[c] != v.target[c])
          v.gain[c] +=
              std::clamp(v.target[c] - v.gain[c], -kUnity / kRampSamples, kUnity / kRampSamples);
        mix_[2 * i + static_cast<size_t>(c)] += static_cast<int32_t>((s * v.gain[c]) >> 16);
      }
      v.position += v.step;
    }
  }
  // A voice is done once its last sample is behind the cursor.
  std::erase_if(voices_, [&](const Voice& v) {
    return !v.loop && v.start < end &&
           v.position >= (static_cast<uint64_t>(v.samples->size()) << 32);
  });
  // Clipping waits for the full sum: 30000 + 10000 - 15000 comes out as 25000, though the first
  // two alone would exceed the range.
  for (size_t i = 0; i < 2 * frames; ++i)
    out[i] = static_cast<int16_t>(std::clamp<int32_t>(mix_[i], INT16_MIN, INT16_MAX));
  cursor_ = end;
}

}  // namespace Engine

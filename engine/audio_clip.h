// A sound clip of the level data: a data asset naming a WAV file under the asset folder
// ({"type": "AudioClip", "file": "audio/door_grow.wav"}), its samples read on first use.
//   1. auto* clip = Resources::Load<AudioClip>("audio/door_grow");
//   2. std::string why;
//   3. if (!clip->Read(assetRoot, why)) Log::Error("{0}", why);   // names the file
//   4. mixer.Play(clip->Samples(), {.volume = 0.8f}, atSample);
#pragma once

#include "engine/data_asset.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Engine {

// The one rate of every clip and of the mixer, Hz.
inline constexpr int kAudioSampleRate = 48000;
// Bytes of one clip's file: about 20 s of mono sound, ten times the longest the game ships.
inline constexpr uintmax_t kMaxAudioClipBytes = uintmax_t{2} << 20;

// Mono 16-bit samples at kAudioSampleRate, shared by the clip and the voices playing it, so a
// clip dropped with its scene never leaves a voice reading freed memory.
using AudioSamples = std::shared_ptr<const std::vector<int16_t>>;

class AudioClip final : public DataAsset {
 public:
  std::string file;  // the WAV file, relative to the asset folder

  void Fields(FieldVisitor& v) override;
  bool Validate(std::string& problem) const override;

  // Reads the file once; later calls answer as the first did. False with `problem`
  // ("audio clip 'audio/x.wav' is not a WAV file ...") when it can not be played.
  bool Read(const std::filesystem::path& assetRoot, std::string& problem);
  // Empty until Read succeeded.
  const AudioSamples& Samples() const { return samples_; }

 private:
  bool read_ = false;
  std::string problem_;
  AudioSamples samples_;
};

}  // namespace Engine

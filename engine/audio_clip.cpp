/*
 * Reads and decodes a clip's WAV file on first use and keeps the outcome, samples or message, for
 * later calls.
 */
#include "engine/audio_clip.h"

#include "engine/asset_file.h"
#include "engine/field_visitor.h"
#include "engine/resources.h"
#include "engine/wav_file.h"

namespace Engine {

void AudioClip::Fields(FieldVisitor& v) { v.Field("file", file); }

bool AudioClip::Validate(std::string& problem) const {
  const std::string why = AssetFilePathProblem(file);
  if (why.empty()) return true;
  problem = "field 'file': " + why;
  return false;
}

bool AudioClip::Read(const std::filesystem::path& assetRoot, std::string& problem) {
  if (!read_) {
    // Set before the attempt, so a failure is kept as well and the file is not tried again.
    read_ = true;
    std::string bytes, why;
    std::vector<int16_t> pcm;
    if (!ReadAssetFile(assetRoot, file, kMaxAudioClipBytes, bytes, why)) {
      problem_ = "audio clip: " + why;
    } else if (!DecodeWav(bytes, kAudioSampleRate, pcm, why)) {
      // The decoder sees bytes and no path, so the file's name is added here.
      problem_ = "audio clip '" + file + "' " + why;
    } else {
      samples_ = std::make_shared<const std::vector<int16_t>>(std::move(pcm));
    }
  }
  problem = problem_;
  return problem_.empty();
}

}  // namespace Engine

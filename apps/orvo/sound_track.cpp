/*
 * Renders the game's sound in step with the world's clock, one block after each frame, and writes
 * the collected samples as a stereo WAV file, with a trial write to test the path beforehand.
 */
#include "apps/orvo/sound_track.h"

#include "engine/wav_file.h"
#include "engine/world.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace Orvo::App {

SoundTrack::SoundTrack(Engine::World& world, const SoundTrackSettings& settings)
    : world_(world),
      director_(world, mixer_, {.assetRoot = settings.assets, .music = settings.music}) {}

const std::vector<int16_t>& SoundTrack::AfterFrame() {
  director_.EndFrame();
  // Measured from the clock's absolute sample, not the frame's length, so rounding never adds up:
  // at 48 kHz, time 0.5 s with the cursor at 23200 gives 800 frames, 1600 values. With no time
  // passed the block is empty.
  const int64_t frames = Engine::AudioMixer::SampleAt(world_.Now()) - mixer_.Cursor();
  block_.resize(2 * static_cast<size_t>(std::max<int64_t>(frames, 0)));
  if (frames > 0) mixer_.Render(block_.data(), static_cast<size_t>(frames));
  return block_;
}

namespace {

bool Write(const std::string& file, const std::string& bytes, std::string& problem) {
  // A folder is refused by name: fopen may open one for writing on some systems.
  if (std::filesystem::is_directory(file)) {
    problem = "can not write '" + file + "': it is a folder";
    return false;
  }
  std::FILE* f = std::fopen(file.c_str(), "wb");
  if (!f) {
    problem = "can not write '" + file + "': " + std::strerror(errno);
    return false;
  }
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  // Closing flushes what is still buffered, so a full disk may show only here; it runs after a
  // short write too.
  const bool closed = std::fclose(f) == 0;
  if (!written || !closed) {
    problem = "can not write '" + file + "': the disk refused it";
    return false;
  }
  return true;
}

}  // namespace

// Writes a WAV with no samples, which replaces any file already at that path.
bool CanWriteSoundTrack(const std::string& file, std::string& problem) {
  return Write(file, Engine::EncodeWav({}, 2, Engine::kAudioSampleRate), problem);
}

bool WriteSoundTrack(const std::string& file, const std::vector<int16_t>& track,
                     std::string& problem) {
  return Write(file, Engine::EncodeWav(track, 2, Engine::kAudioSampleRate), problem);
}

}  // namespace Orvo::App

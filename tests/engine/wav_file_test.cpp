/*
 * Checks that decoding gives back the samples that encoding wrote, and that a bad clip yields a
 * named problem and no samples. The byte-level cases mostly spoil one valid encoded clip, while
 * the disk cases read real files through AudioClip from a temporary folder.
 */
#include "engine/wav_file.h"

#include "engine/audio_clip.h"

#include <gmock/gmock.h>

#include <unistd.h>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace Engine;
using ::testing::HasSubstr;

// A mono 16-bit clip at the game's rate, with its format fields changed by the row.
std::string Wav(uint16_t format = 1, uint16_t channels = 1, uint32_t rate = kAudioSampleRate,
                uint16_t bits = 16) {
  std::string w = EncodeWav({1, -2, 3, -4}, 1, kAudioSampleRate);
  // WAV fields are little-endian, so the low byte goes first: 44100 is 0xAC44 and is stored as 44
  // AC.
  auto put16 = [&](size_t at, uint16_t v) {
    w[at] = static_cast<char>(v & 0xff);
    w[at + 1] = static_cast<char>(v >> 8);
  };
  put16(20, format);
  put16(22, channels);
  // The 32-bit rate goes in as two halves, low half first, to match that byte order.
  put16(24, static_cast<uint16_t>(rate & 0xffff));
  put16(26, static_cast<uint16_t>(rate >> 16));
  put16(34, bits);
  return w;
}

TEST(WavFile, WhatItWritesItReads) {
  std::vector<int16_t> pcm;
  std::string why;
  ASSERT_TRUE(DecodeWav(Wav(), kAudioSampleRate, pcm, why)) << why;
  EXPECT_THAT(pcm, ::testing::ElementsAre(1, -2, 3, -4));
}

TEST(WavFile, ABadClipIsOneClearProblem) {
  struct Row {
    std::string bytes;
    const char* problem;
    const char* why;
  };
  std::string truncated = Wav();
  // Four 16-bit samples take 8 bytes. Cutting 3 leaves 5, while the chunk's size field still says
  // 8.
  truncated.resize(truncated.size() - 3);
  // The 36 bytes of the last row are the 12-byte RIFF header and the 24-byte format chunk, so the
  // cut falls just before the data chunk.
  const Row rows[] = {
      {"", "is empty", "an empty file"},
      {"OggS and something else entirely", "is not a WAV file", "another format"},
      {Wav().substr(0, 10), "is not a WAV file", "cut inside its header"},
      {Wav(3), "is not PCM (format 3)", "float samples"},
      {Wav(1, 2), "has 2 channels, not 1", "stereo: clips are mono, the mixer pans them"},
      {Wav(1, 1, 44100), "is sampled at 44100 Hz, not 48000 Hz", "another rate would play off-key"},
      {Wav(1, 1, kAudioSampleRate, 8), "has 8-bit samples, not 16-bit", "8-bit samples"},
      {truncated, "beyond the end of the file", "a data chunk claiming more than the file holds"},
      {Wav().substr(0, 36), "has no data chunk", "a format and no samples"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    std::vector<int16_t> pcm;
    std::string why;
    EXPECT_FALSE(DecodeWav(r.bytes, kAudioSampleRate, pcm, why));
    EXPECT_THAT(why, HasSubstr(r.problem));
    // A failed decode must leave no partial samples behind.
    EXPECT_TRUE(pcm.empty());
  }
}

TEST(AudioClip, ABadOrMissingClipFileIsOneErrorNamingIt) {
  // The process id keeps test processes running at the same time out of each other's folder.
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("orvo_clip_test_" + std::to_string(::getpid()));
  std::filesystem::create_directories(root / "audio");
  std::ofstream(root / "audio/empty.wav").close();
  // The unnamed stream closes at the end of the statement, so the bytes are on disk before the
  // clip is read.
  std::ofstream(root / "audio/good.wav", std::ios::binary) << Wav();
  struct Row {
    const char* file;
    const char* problem;
    const char* why;
  };
  const Row rows[] = {
      {"audio/missing.wav", "'audio/missing.wav'", "a file that is not there"},
      {"audio/empty.wav", "audio clip 'audio/empty.wav' is empty", "an empty file"},
      {"audio", "'audio'", "a folder is not a clip"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    AudioClip clip;
    clip.file = r.file;
    std::string why;
    EXPECT_FALSE(clip.Read(root, why));
    EXPECT_THAT(why, HasSubstr(r.problem));
    EXPECT_FALSE(clip.Samples());
    // A fresh string, so the second answer has to be given anew and cannot be left over from the
    // first read.
    std::string again;
    EXPECT_FALSE(clip.Read(root, again));
    EXPECT_EQ(again, why) << "read once, the same answer after";
  }
  AudioClip good;
  good.file = "audio/good.wav";
  std::string why;
  EXPECT_TRUE(good.Read(root, why)) << why;
  ASSERT_TRUE(good.Samples());
  EXPECT_EQ(good.Samples()->size(), 4u);
  AudioClip leaving;
  leaving.file = "../outside.wav";
  // Validate is not given the folder, so it judges the path by its text, whether or not such a
  // file exists.
  EXPECT_FALSE(leaving.Validate(why)) << "a path out of the asset folder is bad level data";
  std::filesystem::remove_all(root);
}

}  // namespace

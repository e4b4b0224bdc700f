// The WAV files of the game's sound: 16-bit PCM, read from bytes for clips and written for
// recorded sound tracks.
//   1. std::vector<int16_t> pcm; std::string why;
//   2. if (!Engine::DecodeWav(bytes, kAudioSampleRate, pcm, why)) Log::Error("'{0}': {1}", f, why);
//   3. std::string file = Engine::EncodeWav(track, 2, kAudioSampleRate);
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

// A mono 16-bit PCM WAV at `sampleRate` into `pcm`. False with `problem` ("is empty", "is not
// a WAV file", "has 2 channels, not 1", ...) for anything else.
bool DecodeWav(std::string_view bytes, int sampleRate, std::vector<int16_t>& pcm,
               std::string& problem);

// A 16-bit PCM WAV of `samples` (interleaved when `channels` is 2).
std::string EncodeWav(const std::vector<int16_t>& samples, int channels, int sampleRate);

}  // namespace Engine

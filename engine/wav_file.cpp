/*
 * Reads and writes WAV bytes held in memory, with all multi-byte numbers low byte first whatever
 * the machine's own order. Decoding walks the chunks until it meets the samples, so a format chunk
 * must have been accepted before them and whatever follows them is not looked at. Encoding writes
 * one fixed 44-byte header and then the samples. Decoding takes mono alone, so a two-channel file
 * made here is refused by the reader.
 */
#include "engine/wav_file.h"

#include <cstring>

namespace Engine {
namespace {

// The caller makes sure four bytes remain at `at`. Going through unsigned char keeps a byte of
// 0x80 or more from sign-extending over the higher ones: 44 AC 00 00 gives 44100.
uint32_t U32(std::string_view b, size_t at) {
  return static_cast<uint32_t>(static_cast<unsigned char>(b[at])) |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 1])) << 8 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 2])) << 16 |
         static_cast<uint32_t>(static_cast<unsigned char>(b[at + 3])) << 24;
}

uint16_t U16(std::string_view b, size_t at) {
  return static_cast<uint16_t>(static_cast<unsigned char>(b[at]) |
                               static_cast<unsigned char>(b[at + 1]) << 8);
}

void Put32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}

void Put16(std::string& out, uint16_t v) {
  out.push_back(static_cast<char>(v & 0xff));
  out.push_back(static_cast<char>(v >> 8));
}

}  // namespace

bool DecodeWav(std::string_view bytes, int sampleRate, std::vector<int16_t>& pcm,
               std::string& problem) {
  // Cleared before any check, so every failure leaves `pcm` empty; `problem` is written only on
  // failure.
  pcm.clear();
  if (bytes.empty()) {
    problem = "is empty";
    return false;
  }
  if (bytes.size() < 12 || bytes.substr(0, 4) != "RIFF" || bytes.substr(8, 4) != "WAVE") {
    problem = "is not a WAV file (no RIFF/WAVE header)";
    return false;
  }
  bool haveFormat = false;
  size_t at = 12;
  // Chunks in any order; each is padded to an even size. Sizes are checked against what is
  // left, so a chunk claiming more than the file holds is refused, never read past.
  while (at + 8 <= bytes.size()) {
    const std::string_view id = bytes.substr(at, 4);
    const uint32_t size = U32(bytes, at + 4);
    const size_t body = at + 8;
    // The loop's condition keeps `body` within the file, so this subtraction cannot wrap, as body
    // + size could with a 32-bit size_t.
    if (size > bytes.size() - body) {
      problem = "has a '" + std::string(id) + "' chunk of " + std::to_string(size) +
                " bytes, beyond the end of the file";
      return false;
    }
    if (id == "fmt ") {
      // The fields read below end at body + 16; a longer chunk is accepted and its extra bytes
      // ignored.
      if (size < 16) {
        problem = "has a format chunk of " + std::to_string(size) + " bytes, fewer than 16";
        return false;
      }
      const uint16_t format = U16(bytes, body);
      const uint16_t channels = U16(bytes, body + 2);
      const uint32_t rate = U32(bytes, body + 4);
      const uint16_t bits = U16(bytes, body + 14);
      if (format != 1) {
        problem = "is not PCM (format " + std::to_string(format) + "): the game reads 16-bit PCM";
        return false;
      }
      if (channels != 1) {
        problem = "has " + std::to_string(channels) + " channels, not 1";
        return false;
      }
      if (bits != 16) {
        problem = "has " + std::to_string(bits) + "-bit samples, not 16-bit";
        return false;
      }
      if (rate != static_cast<uint32_t>(sampleRate)) {
        problem = "is sampled at " + std::to_string(rate) + " Hz, not " +
                  std::to_string(sampleRate) + " Hz";
        return false;
      }
      haveFormat = true;
    } else if (id == "data") {
      if (!haveFormat) {
        problem = "has its data before its format chunk";
        return false;
      }
      if (size < 2) {
        problem = "holds no samples";
        return false;
      }
      // An odd last byte is dropped: 5 bytes give 2 samples.
      pcm.resize(size / 2);
      for (size_t i = 0; i < pcm.size(); ++i)
        pcm[i] = static_cast<int16_t>(U16(bytes, body + 2 * i));
      return true;
    }
    // A chunk of 5 bytes moves `at` on by 8 + 5 + 1 = 14.
    at = body + size + (size & 1);
  }
  problem = haveFormat ? "has no data chunk" : "has no format chunk";
  return false;
}

std::string EncodeWav(const std::vector<int16_t>& samples, int channels, int sampleRate) {
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  std::string out;
  out.reserve(44 + dataBytes);
  out += "RIFF";
  // The RIFF size leaves out its own 8 bytes of tag and size: 44 - 8 = 36, plus the samples.
  Put32(out, 36 + dataBytes);
  out += "WAVEfmt ";
  Put32(out, 16);
  Put16(out, 1);
  Put16(out, static_cast<uint16_t>(channels));
  Put32(out, static_cast<uint32_t>(sampleRate));
  // Bytes per second: 44100 Hz in stereo gives 176400.
  Put32(out, static_cast<uint32_t>(sampleRate * channels * 2));
  Put16(out, static_cast<uint16_t>(channels * 2));
  Put16(out, 16);
  out += "data";
  // Two bytes a sample keep this even, so no padding byte follows.
  Put32(out, dataBytes);
  for (int16_t s : samples) Put16(out, static_cast<uint16_t>(s));
  return out;
}

}  // namespace Engine

// The window's sound: an SDL2 audio device at the mixer's rate and layout (48 kHz, 16-bit
// stereo), fed from a queue with what the game's mixer renders after each frame, so the window
// plays the samples a headless run writes. SDL's audio starts here, beside the window's video.
// In the browser the same device is emscripten's OpenAL (render_gl/web/audio_device.cpp).
//   1. std::string why;
//      std::unique_ptr<RenderGl::AudioDevice> audio = RenderGl::AudioDevice::Open(why);
//   2. if (!audio) warn once with `why` and play on silently;
//   3. each frame: audio->Queue(sound.AfterFrame());
//   4. audio->SetPaused(true);   // with the game, when the window loses focus
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace RenderGl {

class AudioDevice {
 public:
  // The default output device, playing; nullptr with `why` when there is none.
  static std::unique_ptr<AudioDevice> Open(std::string& why);
  ~AudioDevice();
  AudioDevice(const AudioDevice&) = delete;
  AudioDevice& operator=(const AudioDevice&) = delete;

  // Interleaved left, right samples at 48 kHz. Beyond kMostQueued behind the device (a stalled
  // device, a slow frame) the block is dropped, so the sound never lags the picture further.
  void Queue(const std::vector<int16_t>& stereo);
  void SetPaused(bool paused);
  // Starts sound a browser holds back until the user acts (from a tap's or key's handler);
  // nothing on the desktop.
  static void Resume();

  // s of sound waiting at most; kLead s of silence go first after the queue ran dry, so the
  // device does not run dry again between two frames.
  static constexpr double kMostQueued = 0.25;
  static constexpr double kLead = 0.05;

 private:
  AudioDevice() = default;
  uint32_t device_ = 0;  // SDL_AudioDeviceID; the OpenAL source in the browser
  // The browser's queue, which OpenAL does not count in bytes.
  long queuedBytes_ = 0;
  bool paused_ = false;
};

}  // namespace RenderGl

/*
 * Opens one SDL output device and feeds it by pushing blocks of samples. Open starts SDL's audio
 * subsystem before the device, and the destructor undoes both in reverse. Queue checks how much is
 * still waiting to decide whether to drop a block, put silence before it or just append it.
 */
#include "render_gl/audio_device.h"

#include "engine/audio_clip.h"

#include <SDL.h>

namespace RenderGl {
namespace {

constexpr int kChannels = 2;
constexpr Uint32 kBytesPerFrame = kChannels * sizeof(int16_t);

Uint32 Bytes(double seconds) {
  // Cut to whole frames before the multiplication, so a left and right pair is never split: 0.05 s
  // is 2400 frames, 9600 bytes.
  return static_cast<Uint32>(seconds * Engine::kAudioSampleRate) * kBytesPerFrame;
}

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::Open(std::string& why) {
  if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
    why = std::string("SDL's audio does not start: ") + SDL_GetError();
    return nullptr;
  }
  SDL_AudioSpec want{};
  want.freq = Engine::kAudioSampleRate;
  want.format = AUDIO_S16SYS;
  want.channels = kChannels;
  want.samples = 1024;      // about 21 ms a period
  want.callback = nullptr;  // fed by SDL_QueueAudio
  SDL_AudioSpec have{};
  // No changes allowed: SDL converts to what the device takes, so the queue is always the mixer's.
  const SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &want, &have, 0);
  if (device == 0) {
    why = std::string("no audio device: ") + SDL_GetError();
    // No object exists yet whose destructor would balance the init above.
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
    return nullptr;
  }
  std::unique_ptr<AudioDevice> d(new AudioDevice());
  d->device_ = device;
  // SDL opens a device paused.
  SDL_PauseAudioDevice(device, 0);
  return d;
}

AudioDevice::~AudioDevice() {
  SDL_CloseAudioDevice(device_);
  SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

void AudioDevice::Queue(const std::vector<int16_t>& stereo) {
  if (stereo.empty()) return;
  const Uint32 queued = SDL_GetQueuedAudioSize(device_);
  // Tested before adding, so the queue may pass 48000 bytes by up to a block.
  if (queued > Bytes(kMostQueued)) return;
  if (queued == 0) {
    const std::vector<int16_t> lead(Bytes(kLead) / sizeof(int16_t), 0);
    SDL_QueueAudio(device_, lead.data(), static_cast<Uint32>(lead.size() * sizeof(int16_t)));
  }
  SDL_QueueAudio(device_, stereo.data(), static_cast<Uint32>(stereo.size() * sizeof(int16_t)));
}

void AudioDevice::SetPaused(bool paused) {
  paused_ = paused;
  SDL_PauseAudioDevice(device_, paused ? 1 : 0);
}

void AudioDevice::Resume() {}

}  // namespace RenderGl

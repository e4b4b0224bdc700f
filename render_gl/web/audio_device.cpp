// The browser's side of render_gl/audio_device.h: emscripten's OpenAL (over Web Audio) plays
// the mixer's blocks as a stream of queued buffers on one source. A page may start its sound
// only after a tap or a key: Resume() then, from the event's handler.
#include "render_gl/audio_device.h"

#include "engine/audio_clip.h"

#include <AL/al.h>
#include <AL/alc.h>
#include <emscripten/emscripten.h>

#include <vector>

namespace RenderGl {
namespace {

constexpr int kChannels = 2;

ALCdevice* g_device = nullptr;
ALCcontext* g_context = nullptr;

}  // namespace

std::unique_ptr<AudioDevice> AudioDevice::Open(std::string& why) {
  if (!g_device) g_device = alcOpenDevice(nullptr);
  if (!g_device) {
    why = "no audio device (the browser has no Web Audio)";
    return nullptr;
  }
  if (!g_context) {
    const ALCint attributes[] = {ALC_FREQUENCY, Engine::kAudioSampleRate, 0};
    g_context = alcCreateContext(g_device, attributes);
  }
  if (!g_context || !alcMakeContextCurrent(g_context)) {
    why = "no audio context";
    return nullptr;
  }
  ALuint source = 0;
  alGenSources(1, &source);
  if (alGetError() != AL_NO_ERROR) {
    why = "no audio source";
    return nullptr;
  }
  std::unique_ptr<AudioDevice> d(new AudioDevice());
  d->device_ = source;
  return d;
}

AudioDevice::~AudioDevice() {
  const ALuint source = device_;
  alSourceStop(source);
  ALint queued = 0;
  alGetSourcei(source, AL_BUFFERS_QUEUED, &queued);
  std::vector<ALuint> buffers(static_cast<size_t>(queued));
  if (queued > 0) alSourceUnqueueBuffers(source, queued, buffers.data());
  alDeleteBuffers(queued, buffers.data());
  alDeleteSources(1, &source);
}

void AudioDevice::Queue(const std::vector<int16_t>& stereo) {
  if (stereo.empty()) return;
  const ALuint source = device_;
  // Buffers played are taken off and freed.
  ALint processed = 0;
  alGetSourcei(source, AL_BUFFERS_PROCESSED, &processed);
  if (processed > 0) {
    std::vector<ALuint> done(static_cast<size_t>(processed));
    alSourceUnqueueBuffers(source, processed, done.data());
    for (ALuint b : done) {
      ALint bytes = 0;
      alGetBufferi(b, AL_SIZE, &bytes);
      queuedBytes_ -= bytes;
    }
    alDeleteBuffers(processed, done.data());
  }
  const auto bytesOf = [](double seconds) {
    return static_cast<long>(seconds * Engine::kAudioSampleRate) * kChannels *
           static_cast<long>(sizeof(int16_t));
  };
  if (queuedBytes_ > bytesOf(kMostQueued)) return;
  const auto push = [&](const int16_t* samples, size_t count) {
    ALuint b = 0;
    alGenBuffers(1, &b);
    const auto bytes = static_cast<ALsizei>(count * sizeof(int16_t));
    alBufferData(b, AL_FORMAT_STEREO16, samples, bytes, Engine::kAudioSampleRate);
    alSourceQueueBuffers(source, 1, &b);
    queuedBytes_ += bytes;
  };
  if (queuedBytes_ <= 0) {
    const std::vector<int16_t> lead(static_cast<size_t>(bytesOf(kLead)) / sizeof(int16_t), 0);
    push(lead.data(), lead.size());
  }
  push(stereo.data(), stereo.size());
  ALint state = 0;
  alGetSourcei(source, AL_SOURCE_STATE, &state);
  if (!paused_ && state != AL_PLAYING) alSourcePlay(source);
}

void AudioDevice::SetPaused(bool paused) {
  paused_ = paused;
  if (paused)
    alSourcePause(device_);
  else
    alSourcePlay(device_);
}

void AudioDevice::Resume() {
  // A page's audio starts suspended until the user acts; this runs inside that event.
  // clang-format off
  EM_ASM({
    if (typeof AL == 'undefined' || !AL.contexts) return;
    for (var id in AL.contexts) {
      var c = AL.contexts[id];
      if (c && c.audioCtx && c.audioCtx.state != 'running') c.audioCtx.resume();
    }
  });
  // clang-format on
}

}  // namespace RenderGl

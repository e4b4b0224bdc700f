/*
 * Plays short made-up clips through AudioMixer and checks the rendered 16-bit output sample by
 * sample. A voice is queued with Play at a track sample, then Left or Stereo pulls frames. Each
 * pull moves the mixer's cursor on, so the order of Play and render calls decides what is heard.
 * Mixers are built per test or table row, so no voice or cursor carries over. Where exact levels
 * matter, voices are panned hard left, which brings the clip's own values to the left channel
 * unscaled.
 */
#include "engine/audio_mixer.h"

#include <gmock/gmock.h>

#include <cstdint>
#include <memory>
#include <vector>

namespace {

using namespace Engine;

// Equal samples throughout, so the level heard tells the gain and says nothing of the place in the
// clip; Ramp is for that.
AudioSamples Constant(int16_t value, size_t length) {
  return std::make_shared<const std::vector<int16_t>>(length, value);
}

// Sample i holds 100 * i, so a level gives away the source position: 500 is sample 5, 250 is
// halfway between 2 and 3. The values fit int16_t up to index 327 (32700), so keep the ramp
// shorter than that.
AudioSamples Ramp(size_t length) {
  std::vector<int16_t> pcm(length);
  for (size_t i = 0; i < length; ++i) pcm[i] = static_cast<int16_t>(100 * i);
  return std::make_shared<const std::vector<int16_t>>(std::move(pcm));
}

// Renders `frames` and returns the left channel.
std::vector<int16_t> Left(AudioMixer& mixer, size_t frames) {
  // Render writes interleaved stereo, two values a frame: left at even indexes, right at odd ones.
  std::vector<int16_t> out(2 * frames);
  mixer.Render(out.data(), frames);
  std::vector<int16_t> left(frames);
  for (size_t i = 0; i < frames; ++i) left[i] = out[2 * i];
  return left;
}

// Keeps both channels: frame f is at out[2 * f] and out[2 * f + 1]. Also called just to move the
// cursor on, with the result dropped.
std::vector<int16_t> Stereo(AudioMixer& mixer, size_t frames) {
  std::vector<int16_t> out(2 * frames);
  mixer.Render(out.data(), frames);
  return out;
}

TEST(AudioMixer, ACueStartedInAFrameStartsAtThatFramesSample) {
  struct Row {
    double seconds;  // game time of the frame that starts it
    int64_t sample;  // where its first sample lands
    const char* why;
  };
  // At 48000 samples a second the last row comes to 8000.000048 before it is made a whole sample.
  const Row rows[] = {
      {0.0, 0, "the track's first sample"},
      {1.0 / 60.0, 800, "frame 1 of a 60 Hz clock: 48000 / 60 samples in"},
      {0.5, 24000, "half a second"},
      {10.0 / 60.0 + 1e-9, 8000, "a float-summed clock a hair past the frame rounds to its sample"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    EXPECT_EQ(AudioMixer::SampleAt(r.seconds), r.sample);
    AudioMixer mixer;
    // Rendered in blocks that do not line up with the start, as a device's callback would.
    mixer.Play(Constant(10000, 4), {.pan = -1.0f}, AudioMixer::SampleAt(r.seconds));
    // Blocks of 333 frames put the start inside a block: sample 800 is index 134 of the third one,
    // which covers 666 to 998.
    std::vector<int16_t> left;
    // Running 8 samples past the start makes sure left[at + 4], the first sample after the
    // 4-sample clip, has been rendered.
    while (mixer.Cursor() < r.sample + 8) {
      const std::vector<int16_t> block = Left(mixer, 333);
      left.insert(left.end(), block.begin(), block.end());
    }
    const size_t at = static_cast<size_t>(r.sample);
    // A cue at sample 0 has nothing before it, and at - 1 would wrap round, as size_t is unsigned.
    if (at > 0) {
      EXPECT_EQ(left[at - 1], 0) << "silent before its sample";
    }
    EXPECT_EQ(left[at], 10000) << "heard from its sample on";
    EXPECT_EQ(left[at + 3], 10000);
    EXPECT_EQ(left[at + 4], 0) << "and for the clip's length only";
  }
}

TEST(AudioMixer, ACueAskedForInThePastStartsAtTheCursor) {
  AudioMixer mixer;
  // Moves the cursor to 100, so sample 20 is already gone. Played from 20, the 10-sample clip
  // would be over by 30; hearing it now shows that the start itself was moved.
  Left(mixer, 100);
  mixer.Play(Constant(5000, 10), {.pan = -1.0f}, 20);
  EXPECT_EQ(Left(mixer, 1)[0], 5000) << "late, never skipped";
}

TEST(AudioMixer, VoicesSumAndClipSafely) {
  struct Row {
    int16_t a, b;
    int16_t heard;
    const char* why;
  };
  // 30000 + 30000 is 60000, above the 32767 that int16_t can hold; wrapped to 16 bits it would
  // come out as -5536, a loud crack.
  const Row rows[] = {
      {1000, 2000, 3000, "two quiet voices add up"},
      {30000, 30000, INT16_MAX, "a sum past the top is held at the top, never wrapped"},
      {-30000, -30000, INT16_MIN, "and past the bottom at the bottom"},
      {30000, -30000, 0, "opposite voices cancel"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    AudioMixer mixer;
    mixer.Play(Constant(r.a, 8), {.pan = -1.0f}, 0);
    mixer.Play(Constant(r.b, 8), {.pan = -1.0f}, 0);
    EXPECT_EQ(Left(mixer, 4)[2], r.heard);
  }
}

TEST(AudioMixer, TheCapStealsTheQuietestVoiceThenTheOldest) {
  struct Row {
    float volumes[3];  // the three voices that fill a cap of three
    int stolen;        // which of them the fourth replaces
    const char* why;
  };
  const Row rows[] = {
      {{1.0f, 0.2f, 0.5f}, 1, "the quietest goes, though it is not the oldest"},
      {{0.5f, 0.5f, 0.5f}, 0, "among equals the oldest goes"},
      {{1.0f, 0.3f, 0.3f}, 1, "of two equally quiet voices the older goes"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    AudioMixer mixer({.maxVoices = 3});
    // Index order is also age, since the voices are played in turn: ids[0] is the oldest.
    AudioVoiceId ids[3];
    for (int i = 0; i < 3; ++i)
      ids[i] = mixer.Play(Constant(100, 1000), {.volume = r.volumes[i]}, 0);
    // Nothing is rendered before the checks, so the voice must be taken over within Play itself.
    const AudioVoiceId fourth = mixer.Play(Constant(100, 1000), {}, 0);
    EXPECT_EQ(mixer.PlayingVoices(), 3) << "never more than the cap";
    EXPECT_TRUE(mixer.IsPlaying(fourth));
    for (int i = 0; i < 3; ++i) EXPECT_EQ(mixer.IsPlaying(ids[i]), i != r.stolen) << "voice " << i;
  }
}

TEST(AudioMixer, VolumePitchAndPan) {
  struct Row {
    AudioVoiceParams params;
    float master;
    size_t frame;         // the frame looked at
    int16_t left, right;  // heard there
    const char* why;
  };
  // Frame 5 of the ramp is 500 at pitch 1. Centred, 500 / sqrt(2) is 353.55 a side. Pitch 2 reads
  // source sample 10, so 1000; pitch 0.5 reads position 2.5, between 200 and 300, so 250.
  const Row rows[] = {
      {{.pan = -1.0f}, 1.0f, 5, 500, 0, "hard left: all on the left"},
      {{.pan = 1.0f}, 1.0f, 5, 0, 500, "hard right: all on the right"},
      {{}, 1.0f, 5, 353, 353, "centred: equal power, 1/sqrt(2) on each side"},
      {{.volume = 0.5f, .pan = -1.0f}, 1.0f, 5, 250, 0, "the voice's volume scales it"},
      {{.pan = -1.0f}, 0.5f, 5, 250, 0, "the master volume scales every voice"},
      {{.volume = 2.0f, .pan = -1.0f}, 2.0f, 5, 2000, 0, "both multiply"},
      {{.pitch = 2.0f, .pan = -1.0f}, 1.0f, 5, 1000, 0, "an octave up reads every other sample"},
      {{.pitch = 0.5f, .pan = -1.0f}, 1.0f, 5, 250, 0, "an octave down interpolates between"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    AudioMixer mixer({.masterVolume = r.master});
    mixer.Play(Ramp(100), r.params, 0);
    const std::vector<int16_t> out = Stereo(mixer, r.frame + 1);
    // A tolerance of one lets 353.55 come out as 353 or 354.
    EXPECT_NEAR(out[2 * r.frame], r.left, 1);
    EXPECT_NEAR(out[2 * r.frame + 1], r.right, 1);
  }
}

TEST(AudioMixer, AClipEndingFreesItsVoiceAndPitchSetsHowLongItLasts) {
  struct Row {
    float pitch;
    size_t lastsFor;  // track samples
    const char* why;
  };
  // The clip has 100 samples and each track sample uses up `pitch` of them: 100 / 2 is 50, 100 /
  // 0.5 is 200.
  const Row rows[] = {
      {1.0f, 100, "as recorded"},
      {2.0f, 50, "twice as fast, half as long"},
      {0.5f, 200, "half as fast, twice as long"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    AudioMixer mixer;
    const AudioVoiceId id = mixer.Play(Constant(1000, 100), {.pitch = r.pitch}, 0);
    Stereo(mixer, r.lastsFor - 1);
    EXPECT_TRUE(mixer.IsPlaying(id)) << "one sample before its end";
    // The render that uses up the clip must free the voice too; no later call is made to clear it
    // away.
    Stereo(mixer, 1);
    EXPECT_FALSE(mixer.IsPlaying(id)) << "freed once its last sample is heard";
    EXPECT_EQ(mixer.PlayingVoices(), 0);
  }
}

TEST(AudioMixer, ALoopPlaysOnUntilStoppedAndAVolumeChangeRamps) {
  AudioMixer mixer;
  const AudioVoiceId music = mixer.Play(Constant(10000, 10), {.pan = -1.0f, .loop = true}, 0);
  // Takes the 10-sample clip round 100 times.
  Stereo(mixer, 1000);
  EXPECT_TRUE(mixer.IsPlaying(music)) << "a loop never ends by itself";
  mixer.SetVolume(music, 0.0f);
  // The ramp advances with the rendered frames: the first one after SetVolume is still near 10000,
  // and silence must be reached within these 1000.
  const std::vector<int16_t> left = Left(mixer, 1000);
  EXPECT_GT(left[0], 9000) << "no step down at once: that would click";
  EXPECT_EQ(left[999], 0) << "down to the new volume within the ramp";
  mixer.Stop(music);
  EXPECT_FALSE(mixer.IsPlaying(music));
  mixer.Stop(music);  // a stale handle finds nothing
  // The pointer is valid but holds no samples, so this covers an empty clip, not a null one.
  EXPECT_EQ(mixer.Play(Constant(1, 0), {}, 0), 0u) << "an empty clip plays no voice";
}

}  // namespace

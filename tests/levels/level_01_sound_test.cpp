// level_01's sound track as `orvo run --audio-out` renders it: every door heard when the story
// tells it, silence where nothing happens, the two kinds of door told apart, and the same bytes
// for the same seed and script.
#include "apps/orvo/run.h"
#include "engine/audio_mixer.h"
#include "engine/log.h"
#include "engine/wav_file.h"
#include "game/game_components.h"
#include "game/game_events.h"
#include "tests/support/digest.h"
#include "tests/support/level_run.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

using Orvo::GameEventKind;
using Orvo::App::RunResult;

class Level01Sound : public TestSupport::LevelRun {
 protected:
  static RunResult PlayWithSound(const std::string& input, bool music) {
    Orvo::App::Options o = RunOptions(ORVO_ASSET_DIR, 1, input, 60);
    o.audioOut = "not_written.wav";  // PlayHeadless leaves the file to its caller
    o.noMusic = !music;
    return Orvo::App::PlayHeadless(o, nullptr);
  }
  static size_t At(double seconds) {
    return static_cast<size_t>(Engine::AudioMixer::SampleAt(seconds));
  }
  // Root mean square of both channels over [from, to) s of the track.
  static double Rms(const RunResult& r, double from, double to) {
    double sum = 0;
    const size_t a = 2 * At(from), b = std::min(2 * At(to), r.sound.size());
    for (size_t i = a; i < b; ++i) sum += static_cast<double>(r.sound[i]) * r.sound[i];
    return b > a ? std::sqrt(sum / static_cast<double>(b - a)) : 0.0;
  }
  static bool Silent(const RunResult& r, double from, double to) {
    for (size_t i = 2 * At(from); i < std::min(2 * At(to), r.sound.size()); ++i)
      if (r.sound[i] != 0) return false;
    return true;
  }
  // Sign changes per second of the left channel over [from, to): twice a tone's frequency.
  static double Crossings(const RunResult& r, double from, double to) {
    int n = 0;
    for (size_t i = At(from) + 1; i < At(to); ++i)
      n += (r.sound[2 * i] >= 0) != (r.sound[2 * (i - 1)] >= 0);
    return n / (to - from);
  }
};

TEST_F(Level01Sound, TheTrackLastsAsLongAsTheRunToTheSample) {
  const RunResult r = PlayWithSound("level_01_shrink.json", true);
  ASSERT_EQ(r.exitCode, 0) << r.story;
  EXPECT_EQ(r.sound.size(), 2 * At(r.seconds)) << "stereo, one frame per sample of game time";
}

TEST_F(Level01Sound, EveryDoorIsHeardWhenTheStoryTellsItAndNothingElseSounds) {
  const RunResult r = PlayWithSound("level_01_shrink.json", false);
  ASSERT_EQ(r.exitCode, 0) << r.story;
  const auto doors = Of(r, GameEventKind::DoorPassed);
  ASSERT_EQ(doors.size(), 6u) << r.story;
  for (const auto* door : doors) {
    SCOPED_TRACE(door->event.name);
    EXPECT_TRUE(Silent(r, door->time - 0.3, door->time - 1.0 / 48000))
        << "nothing before it: the cue starts at its frame's sample, not earlier";
    EXPECT_GT(Rms(r, door->time, door->time + 0.3), 1000.0) << "heard in the 0.3 s after it";
  }
  const auto play = Of(r, GameEventKind::StageStarted);
  ASSERT_GE(play.size(), 2u);
  // The opening's whoosh is over within a second; the running stage's start has no cue.
  EXPECT_TRUE(Silent(r, 1.0, doors[0]->time)) << "no music and no event: silence";
  EXPECT_GT(Rms(r, 0.1, 0.8), 500.0) << "the opening's whoosh";
}

TEST_F(Level01Sound, GrowingAndShrinkingDoorsSoundDifferent) {
  const RunResult grow = PlayWithSound("level_01_grow.json", false);
  Orvo::ResetProcessState();
  const RunResult shrink = PlayWithSound("level_01_shrink.json", false);
  const auto grown = Of(grow, GameEventKind::DoorPassed);
  const auto shrunk = Of(shrink, GameEventKind::DoorPassed);
  ASSERT_FALSE(grown.empty());
  ASSERT_FALSE(shrunk.empty());
  ASSERT_GT(grown[0]->event.after, grown[0]->event.before);
  ASSERT_LT(shrunk[0]->event.after, shrunk[0]->event.before);
  const double t = grown[0]->time, u = shrunk[0]->time;
  // After the kill cue a shrinking door also plays (0.16 s), each door's own tone alone.
  const double grew = Crossings(grow, t + 0.17, t + 0.27);
  const double fell = Crossings(shrink, u + 0.17, u + 0.27);
  EXPECT_GT(grew, 2.0 * fell) << "a growing side rises towards 880 Hz, a shrinking one falls "
                                 "towards 165 Hz: "
                              << grew << " against " << fell << " crossings per second";
  EXPECT_GT(grew, Crossings(grow, t + 0.02, t + 0.12)) << "and it rises";
}

TEST_F(Level01Sound, TheMusicLoopsUnderThePlayAndDucksUnderTheResult) {
  const RunResult r = PlayWithSound("level_01_shrink.json", true);
  ASSERT_EQ(r.exitCode, 0) << r.story;
  const auto outcome = Of(r, GameEventKind::Outcome);
  ASSERT_EQ(outcome.size(), 1u);
  const double playing = Rms(r, 1.0, 3.9);
  EXPECT_GT(playing, 300.0) << "the music under a quiet stretch";
  EXPECT_GT(Rms(r, 4.1, 5.5), 0.5 * playing) << "past the 4 s loop's end it goes on";
  const double after = outcome[0]->time + 1.2;  // past the win jingle
  EXPECT_LT(Rms(r, after, after + 1.5), 0.5 * playing) << "ducked under the result";
  EXPECT_GT(Rms(r, after, after + 1.5), 0.0) << "ducked, not stopped";
}

TEST_F(Level01Sound, ABadClipIsOneErrorNamingItAndTheLevelPlaysOnWithoutThatCue) {
  namespace fs = std::filesystem;
  const fs::path root = fs::temp_directory_path() / "orvo_bad_clip_assets";
  fs::remove_all(root);
  fs::copy(ORVO_ASSET_DIR, root, fs::copy_options::recursive);
  std::ofstream(root / "audio" / "door_shrink.wav", std::ios::trunc) << "not a sound";
  const RunResult good = PlayWithSound("level_01_shrink.json", false);
  Orvo::ResetProcessState();
  Engine::LogCapture log;
  Orvo::App::Options o = RunOptions(root.string(), 1, "level_01_shrink.json", 60);
  o.audioOut = "not_written.wav";
  o.noMusic = true;
  const RunResult bad = Orvo::App::PlayHeadless(o, nullptr);
  EXPECT_EQ(bad.exitCode, 0) << bad.story;
  EXPECT_EQ(bad.story, good.story) << "the game plays as it did";
  EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Error,
                           "audio clip 'audio/door_shrink.wav' is not a WAV file"));
  const auto doors = Of(bad, GameEventKind::DoorPassed);
  ASSERT_FALSE(doors.empty());
  EXPECT_GT(Rms(good, doors[0]->time + 0.17, doors[0]->time + 0.27), 1000.0);
  EXPECT_EQ(Rms(bad, doors[0]->time + 0.17, doors[0]->time + 0.27), 0.0)
      << "the shrinking door's cue is silent, the kill cue before it played";
  EXPECT_GT(Rms(bad, doors[0]->time, doors[0]->time + 0.1), 1000.0);
  fs::remove_all(root);
}

// The digest folds the track's WAV file, as --audio-out writes it.
using TestSupport::Digest;

TEST_F(Level01Sound, TheSoundTrackOfAScriptedRunKeepsItsStoredDigest) {
  // Renew only on purpose, after listening: a change here means the same input now sounds
  // different (a cue, a clip, a volume, the mixer's arithmetic or the timing of play).
  constexpr uint64_t kStoredSoundDigest = 0xc4b9dad3d4ac9da0ull;
  const RunResult first = PlayWithSound("level_01_shrink.json", true);
  Orvo::ResetProcessState();
  const RunResult second = PlayWithSound("level_01_shrink.json", true);
  const std::string bytes = Engine::EncodeWav(first.sound, 2, Engine::kAudioSampleRate);
  EXPECT_EQ(bytes, Engine::EncodeWav(second.sound, 2, Engine::kAudioSampleRate))
      << "the same seed and script must give the same samples";
  EXPECT_EQ(Digest(bytes), kStoredSoundDigest)
      << "the sound track of level_01 under level_01_shrink.json changed. If the change is "
         "meant, listen to `orvo run --level 1 --input tests/fixtures/levels/level_01_shrink.json "
         "--audio-out run.wav` and renew kStoredSoundDigest to 0x"
      << std::hex << Digest(bytes) << "\n"
      << first.story;
}

}  // namespace

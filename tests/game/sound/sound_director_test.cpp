/*
 * Plays hand-made cues into a real mixer and checks the director by counting voices and reading
 * rendered samples. Each test adds its cues, tells SceneLoaded through Loaded(), and then tells
 * game events, in that order, since the director looks for its cues at the load. Two clocks meet
 * here: world_ moves on by frames, the mixer's cursor by rendered samples. A voice therefore stays
 * counted until Heard has rendered past its end, however many frames the world runs meanwhile.
 */
#include "game/sound/sound_director.h"

#include "engine/audio_clip.h"
#include "engine/audio_mixer.h"
#include "engine/log.h"
#include "engine/scene_object.h"
#include "engine/world.h"
#include "game/game_events.h"
#include "game/sound/sound_cue.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace {

using namespace Orvo;

// A world holding cues made by hand on objects named as the game names its event sources, and
// a director playing them into a mixer, as the program sets it up.
class SoundDirectorTest : public ::testing::Test {
 protected:
  SoundDirectorTest() {
    door_ = &world_.CreateObject("Door1");
    hud_ = &world_.CreateObject("HUD");
  }

  Engine::AudioClip& Clip(const std::string& file) {
    auto& clip = world_.CreateAsset<Engine::AudioClip>();
    clip.file = file;
    return clip;
  }
  SoundCue& Cue(Engine::SceneObject& on, const std::string& event, const std::string& detail,
                const std::string& file, float volume = 1.0f) {
    SoundCue& cue = *on.AddComponent<SoundCue>();
    cue.event = event;
    cue.detail = detail;
    cue.clip = &Clip(file);
    cue.volume = volume;
    return cue;
  }
  // The scene is ready: the director finds its cues as a level's load tells it.
  void Loaded() { GameEvents::Tell({.kind = GameEventKind::SceneLoaded, .name = "level"}); }
  // Events told after this returns still carry the same world time, so a test that tells deaths
  // has to close the frame again with EndFrame, or let the next frame's first event do it.
  void Frame() {
    world_.RunFrame();
    director_.EndFrame();
  }
  // The left channel of what the frame's cues play from the cursor on.
  std::vector<int16_t> Heard(size_t frames) {
    // Stereo is interleaved, two values to a frame: frame i begins at index 2 * i.
    std::vector<int16_t> out(2 * frames);
    mixer_.Render(out.data(), frames);
    return out;
  }

  Engine::World world_{{.assetRoot = ORVO_ASSET_DIR, .loadProject = false}};
  Engine::AudioMixer mixer_{{.maxVoices = 32}};
  SoundDirector director_{world_, mixer_, {.assetRoot = ORVO_ASSET_DIR}};
  Engine::SceneObject* door_;
  Engine::SceneObject* hud_;
};

TEST_F(SoundDirectorTest, ThousandsKilledInOneFrameAreOneVoiceAndEachFrameAndCauseItsOwn) {
  Cue(*hud_, "chasers_killed", "", "audio/kill.wav");
  Cue(*hud_, "chasers_killed", "dead line", "audio/dead_line.wav");
  Loaded();
  Frame();
  for (int i = 0; i < 5000; ++i)
    GameEvents::Tell({.kind = GameEventKind::ChasersKilled, .name = "door", .count = 1});
  EXPECT_EQ(mixer_.PlayingVoices(), 0) << "summed until the frame ends";
  director_.EndFrame();
  EXPECT_EQ(mixer_.PlayingVoices(), 1) << "5,000 deaths of one cause in one frame: one cue";

  Frame();
  GameEvents::Tell({.kind = GameEventKind::ChasersKilled, .name = "door", .count = 3});
  GameEvents::Tell({.kind = GameEventKind::ChasersKilled, .name = "dead line", .count = 2});
  GameEvents::Tell({.kind = GameEventKind::ChasersKilled, .name = "door", .count = 4});
  director_.EndFrame();
  // Nothing has been rendered, so the voice of the frame before is still counted. The door's 3 and
  // 4 deaths are summed into one cue and the dead line's 2 make another: 1 + 2 = 3 voices.
  EXPECT_EQ(mixer_.PlayingVoices(), 3) << "a cue per cause in the next frame";
}

TEST_F(SoundDirectorTest, DeathsWhoseFrameEndWentUnmarkedSoundAtTheirFramesSample) {
  Cue(*hud_, "chasers_killed", "", "audio/kill.wav");
  Loaded();
  Frame();
  const int64_t diedAt = Engine::AudioMixer::SampleAt(world_.Now());
  GameEvents::Tell({.kind = GameEventKind::ChasersKilled, .name = "pit", .count = 1});
  // RunFrame alone, without the fixture's EndFrame, leaves the deaths pending into the next frame.
  // The StageStarted below has no cue here, so the one voice can only be the kill cue.
  world_.RunFrame();
  GameEvents::Tell({.kind = GameEventKind::StageStarted, .name = "End"});
  ASSERT_EQ(mixer_.PlayingVoices(), 1) << "played as the next frame's first event came";
  // Renders up to the frame of the death and 100 frames beyond. Those last 100 take 200 values, so
  // size - 202 is the left value of the frame just before the cue starts.
  const std::vector<int16_t> out = Heard(static_cast<size_t>(diedAt - mixer_.Cursor()) + 100);
  EXPECT_EQ(out[out.size() - 2 * 100 - 2], 0) << "silent the sample before";
  bool heard = false;
  for (size_t i = out.size() - 2 * 100; i < out.size(); ++i) heard = heard || out[i] != 0;
  EXPECT_TRUE(heard) << "heard from the sample of the frame they died in, not the next one's";
}

TEST_F(SoundDirectorTest, MoreKilledSoundLouderUpToACap) {
  struct Row {
    int32_t count;
    float loudness;
    const char* why;
  };
  // The uncapped rows fit 1 + 0.25 * log2(count): 16 is four doublings, 1 + 4 * 0.25 = 2. At 256
  // the eight doublings would come to 3 and at 5000 to about 4.07, but there the cap is expected.
  const Row rows[] = {
      {1, 1.0f, "one chaser: the cue's own volume"},
      {2, 1.25f, "a step for each doubling"},
      {16, 2.0f, "four doublings"},
      {256, SoundDirector::kMaxKillLoudness, "held at the cap"},
      {5000, SoundDirector::kMaxKillLoudness, "a door of thousands is no louder than the cap"},
  };
  for (const Row& r : rows)
    EXPECT_FLOAT_EQ(SoundDirector::KillLoudness(r.count), r.loudness) << r.why;
}

TEST_F(SoundDirectorTest, ADoorSoundsItsGrowingOrShrinkingCueAndItsOwnFirst) {
  Engine::SceneObject& other = world_.CreateObject("Door2");
  // Added before Door1's cues and for the same event and detail, so a search that ignored the
  // door's name could play this one instead.
  Cue(other, "door_passed", "grow", "audio/button.wav");
  Cue(*door_, "door_passed", "grow", "audio/door_grow.wav");
  Cue(*door_, "door_passed", "shrink", "audio/door_shrink.wav");
  Loaded();
  struct Row {
    int32_t before, after;
    size_t length;  // of the clip heard, samples
    const char* why;
  };
  const Row rows[] = {
      {24, 30, 13440, "more after than before: door_grow (0.28 s), Door1's own, not Door2's"},
      {24, 20, 14400, "fewer: door_shrink (0.3 s)"},
  };
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    // On to a frame past what was heard of the row before.
    do Frame();
    while (Engine::AudioMixer::SampleAt(world_.Now()) <= mixer_.Cursor());
    GameEvents::Tell(
        {.kind = GameEventKind::DoorPassed, .name = "Door1", .before = r.before, .after = r.after});
    ASSERT_EQ(mixer_.PlayingVoices(), 1);
    // From the frame's sample to the clip's end, and not a sample more.
    const int64_t wait = Engine::AudioMixer::SampleAt(world_.Now()) - mixer_.Cursor();
    ASSERT_GT(wait, 0) << "the frame's sample lies ahead of what was heard";
    Heard(static_cast<size_t>(wait));
    // One sample short of the end the voice must still play, and the next sample must end it,
    // which pins both the clip chosen and the sample it started at.
    Heard(r.length - 1);
    EXPECT_EQ(mixer_.PlayingVoices(), 1);
    Heard(1);
    EXPECT_EQ(mixer_.PlayingVoices(), 0);
  }
}

TEST_F(SoundDirectorTest, ABadClipIsOneErrorNamingItAndTheOtherCuesPlayOn) {
  Cue(*hud_, "button_pressed", "", "audio/no_such_clip.wav");
  Cue(*hud_, "outcome", "win", "audio/win.wav");
  Engine::LogCapture log;
  Loaded();
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "audio/no_such_clip.wav"))
      << "told as the scene loads, before any press";
  for (int i = 0; i < 3; ++i) {
    Frame();
    GameEvents::Tell({.kind = GameEventKind::ButtonPressed, .name = "replay"});
  }
  EXPECT_EQ(log.Count(Engine::LogLevel::Error), 1) << "once, not at every press";
  EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, "audio/no_such_clip.wav"));
  EXPECT_EQ(mixer_.PlayingVoices(), 0);
  GameEvents::Tell({.kind = GameEventKind::Outcome, .name = "win"});
  EXPECT_EQ(mixer_.PlayingVoices(), 1) << "the game plays on with its other cues";
}

TEST_F(SoundDirectorTest, TheMusicLoopsFromTheFirstStageAndDucksUnderTheResult) {
  Cue(*hud_, "music", "", "audio/music.wav", 0.5f);
  Loaded();
  Frame();
  GameEvents::Tell({.kind = GameEventKind::StageStarted, .name = "Start"});
  GameEvents::Tell({.kind = GameEventKind::StageStarted, .name = "Play"});
  ASSERT_EQ(mixer_.PlayingVoices(), 1) << "one loop, not one per stage";
  Heard(5 * 48000);
  EXPECT_EQ(mixer_.PlayingVoices(), 1) << "still playing past the 4 s loop's end";
  // Energy of the next second: the sum of squares over both channels. Each call renders on, so the
  // three calls measure different parts of the loop, and the limits below leave room for that.
  auto loudness = [&] {
    double sum = 0;
    const std::vector<int16_t> out = Heard(48000);
    for (int16_t s : out) sum += static_cast<double>(s) * s;
    return sum;
  };
  const double before = loudness();
  GameEvents::Tell({.kind = GameEventKind::Outcome, .name = "fail"});
  // A tenth of a second goes by unmeasured, to keep the change of volume out of the sum. Energy
  // goes with the square of the volume: 0.3 * 0.3 = 0.09, under the 0.2 allowed.
  Heard(4800);
  const double ducked = loudness();
  EXPECT_LT(ducked, 0.2 * before) << "0.3 of the volume: under a tenth of the energy";
  GameEvents::Tell({.kind = GameEventKind::StageStarted, .name = "Start"});
  Heard(4800);
  EXPECT_GT(loudness(), 0.5 * before) << "back up when the next level begins";
}

TEST_F(SoundDirectorTest, WithoutMusicTheMusicCueIsNeverPlayed) {
  Engine::AudioMixer quiet;
  // The fixture's own director is still there and plays into mixer_, so only the voices of this
  // separate mixer tell what music = false does.
  SoundDirector director(world_, quiet, {.assetRoot = ORVO_ASSET_DIR, .music = false});
  Cue(*hud_, "music", "", "audio/music.wav");
  Loaded();
  GameEvents::Tell({.kind = GameEventKind::StageStarted, .name = "Start"});
  EXPECT_EQ(quiet.PlayingVoices(), 0);
}

}  // namespace

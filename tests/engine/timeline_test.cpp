/*
 * Plays timelines with chosen frame lengths and checks when signals fire, where the time stops and
 * how bound transforms are posed. A probe component is bound to the signal tracks; it notes each
 * signal it hears and can pause the director from inside that call, which is how a play gets cut
 * short in the middle of a frame. Some tests load a scene with a finished timeline, while others
 * build an asset in code, bind its tracks by name and then play it.
 */
#include "engine/timeline.h"

#include "engine/field_visitor.h"
#include "engine/world.h"
#include "tests/engine/engine_fixture.h"

#include <gmock/gmock.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace Engine;
using EngineTest::EngineFixture;
using ::testing::ElementsAre;

// Stands in for a stage: hears the step signals and pauses the director on its own step.
class TimelineStepProbe : public Component {
 public:
  std::string step = "Start";
  Ref<TimelineDirector> director;
  Ref<Transform> watched;  // its position is noted with every signal
  std::vector<std::string> heard;
  std::vector<Vec3> watchedAt;

  void Fields(FieldVisitor& v) override {
    v.Field("step", step);
    v.Field("director", director);
  }
  // Called by name, through the method registered in TimelineTest. The position is read before the
  // pause, so it is the pose at the moment the signal is heard.
  void OnTimelineEnd(const std::string& playStep) {
    heard.push_back(playStep);
    if (watched) watchedAt.push_back(watched->Position());
    if (playStep == step && director) director->Pause();
  }
};

class TimelineTest : public EngineFixture {
 protected:
  // Has to come before a scene is loaded or a signal fires: the level data holds a probe, and
  // signals find OnTimelineEnd by the name given here.
  TimelineTest() {
    RegisterTimelineComponents();
    RegisterComponent<TimelineStepProbe>("TimelineStepProbe")
        .Method("OnTimelineEnd", &TimelineStepProbe::OnTimelineEnd);
  }
  // tests/fixtures/engine/resources/timeline/finale.json: 3 s; the bee glides from the origin
  // to (0, 4, 8) turning to yaw 90 over the first 2 s; signals "Start" at 1, "Climb" at 2 and
  // "Stack" at 2.5 go to the stage.
  void LoadFinale() {
    ASSERT_TRUE(world().LoadSceneNow("timeline_finale"))
        << (log_.Entries().empty() ? "" : log_.Entries()[0].text);
    director_ = world().FindObjectOfType<TimelineDirector>();
    probe_ = world().FindObjectOfType<TimelineStepProbe>();
    ASSERT_TRUE(director_ && probe_);
    // Entries among the roots can be null, so each is tested before its name is read.
    for (SceneObject* root : world().Objects().Roots())
      if (root && root->Name() == "Bee") bee_ = &root->GetTransform();
    ASSERT_NE(bee_, nullptr);
  }
  void Frames(int n, float dt) {
    for (int i = 0; i < n; ++i) world().RunFrame(dt);
  }
  TimelineDirector* director_ = nullptr;
  TimelineStepProbe* probe_ = nullptr;
  Transform* bee_ = nullptr;
};

TEST_F(TimelineTest, ASignalThatPausesHoldsTheTimeAtItselfAndIsNotFiredAgainOnResume) {
  LoadFinale();
  EXPECT_FALSE(director_->IsPlaying()) << "playOnStart is false in the level data";
  director_->Play();
  // Play was called between frames, so the first of these already counts: 3 x 0.3 = 0.9.
  Frames(3, 0.3f);
  EXPECT_TRUE(probe_->heard.empty());
  EXPECT_NEAR(director_->Time(), 0.9f, 1e-5f);
  Frames(1, 0.3f);  // the span 0.9 .. 1.2 passes "Start" at 1
  EXPECT_THAT(probe_->heard, ElementsAre("Start"));
  EXPECT_FALSE(director_->IsPlaying());
  EXPECT_EQ(director_->Time(), 1.0f) << "exactly at the signal, not at the frame's end";
  // One second is half of the 2 s glide to (0, 4, 8).
  EXPECT_EQ(bee_->Position(), Vec3(0, 2, 4)) << "posed at the signal's time";
  Frames(5, 0.3f);
  EXPECT_EQ(director_->Time(), 1.0f) << "paused";

  probe_->step = "Climb";
  director_->Resume();
  // Time goes on from 1.0 to 1.3: the 0.2 s that the pausing frame had left over are not made up.
  Frames(1, 0.3f);
  EXPECT_THAT(probe_->heard, ElementsAre("Start")) << "resuming does not fire it again";
  EXPECT_NEAR(director_->Time(), 1.3f, 1e-5f);
  // 1.3, 1.6, 1.9, and the third frame would reach 2.2 but is held at "Climb".
  Frames(3, 0.3f);
  EXPECT_THAT(probe_->heard, ElementsAre("Start", "Climb"));
  EXPECT_EQ(director_->Time(), 2.0f);
  EXPECT_EQ(bee_->Position(), Vec3(0, 4, 8));
  EXPECT_NEAR(bee_->EulerAngles().y, 90.0f, 1e-3f);
}

TEST_F(TimelineTest, ASignalNamingAnotherStepLeavesTheDirectorRunning) {
  LoadFinale();
  probe_->step = "Climb";  // "Start" arrives first
  director_->Play();
  Frames(4, 0.3f);
  EXPECT_THAT(probe_->heard, ElementsAre("Start"));
  EXPECT_TRUE(director_->IsPlaying());
  EXPECT_NEAR(director_->Time(), 1.2f, 1e-5f) << "the whole span played";
}

TEST_F(TimelineTest, ReachingTheEndFiresWhatIsLeftAndStops) {
  LoadFinale();
  probe_->step = "none";
  director_->Play();
  // Quarters add up exactly in floating point, so the twelfth frame lands on 3 s and not just
  // short of it.
  Frames(11, 0.25f);
  EXPECT_TRUE(director_->IsPlaying()) << "2.75 of 3 s";
  Frames(1, 0.25f);
  EXPECT_FALSE(director_->IsPlaying());
  EXPECT_FALSE(director_->IsPaused()) << "stopped, not paused";
  EXPECT_EQ(director_->Time(), 3.0f);
  EXPECT_THAT(probe_->heard, ElementsAre("Start", "Climb", "Stack"));
  EXPECT_EQ(bee_->Position(), Vec3(0, 4, 8)) << "the last key holds";
  director_->Resume();
  Frames(4, 0.25f);
  EXPECT_FALSE(director_->IsPlaying()) << "an ended play cannot be resumed";
  EXPECT_EQ(probe_->heard.size(), 3u);
}

TEST_F(TimelineTest, PlayStartsAgainFromTheBeginningAndFiresEverySignalAgain) {
  LoadFinale();
  probe_->step = "none";
  director_->Play();
  // Ten frames end exactly on "Stack" at 2.5, so a signal at the very end of a frame's span fires
  // in that frame.
  Frames(10, 0.25f);
  EXPECT_THAT(probe_->heard, ElementsAre("Start", "Climb", "Stack"));
  // Played again without a Stop, while the first play is still running at 2.5 s.
  director_->Play();
  EXPECT_EQ(director_->Time(), 0.0f);
  // These reach 1.25 s, which passes "Start" but not "Climb".
  Frames(5, 0.25f);
  EXPECT_THAT(probe_->heard, ElementsAre("Start", "Climb", "Stack", "Start"));
}

TEST_F(TimelineTest, PauseAndResumeOutsideAPlayChangeNothing) {
  LoadFinale();
  director_->Resume();
  EXPECT_FALSE(director_->IsPlaying()) << "never played";
  director_->Pause();
  EXPECT_FALSE(director_->IsPaused());
  director_->Play();
  director_->Stop();
  director_->Resume();
  // Frames are run before the check so that a play wrongly taken up by Resume would also show in
  // the time.
  Frames(2, 0.25f);
  EXPECT_FALSE(director_->IsPlaying()) << "stopped";
  EXPECT_EQ(director_->Time(), 0.0f);
}

TEST_F(TimelineTest, TheFrameThatPlaysAddsNothingAndASignalIsDueAtItsTime) {
  // Played on start, before the first frame's timeline phase: time runs from that frame, so
  // the signal at 1 s is heard after 1 + 60 frames of 1/60 s, not after 60.
  LoadFinale();
  probe_->step = "none";
  SceneObject& o = CreateObject("second");
  // Keeps playOnStart at its default and so plays by itself. The scene's own director has it off,
  // which leaves this one as the only source of signals.
  auto* d = o.AddComponent<TimelineDirector>();
  d->asset = director_->asset;
  // The asset is shared but bindings belong to a director, so the probe has to be bound again
  // here.
  d->SetBinding("steps", probe_);
  Frames(1, 1.0f / 60.0f);
  EXPECT_TRUE(d->IsPlaying());
  EXPECT_EQ(d->Time(), 0.0f);
  Frames(59, 1.0f / 60.0f);
  EXPECT_TRUE(probe_->heard.empty());
  Frames(1, 1.0f / 60.0f);
  EXPECT_THAT(probe_->heard, ElementsAre("Start"));
}

// ---- several signals in one frame ----

struct SpanCase {
  const char* why;
  const char* pauseOn;
  std::vector<std::string> heard;
  float time;
  friend void PrintTo(const SpanCase& c, std::ostream* os) { *os << c.why; }
};

class TimelineSpan : public TimelineTest, public ::testing::WithParamInterface<SpanCase> {};

TEST_P(TimelineSpan, SignalsOfOneFrameFireInTimeOrderAcrossTracksUntilOnePauses) {
  const SpanCase& c = GetParam();
  auto& asset = world().CreateAsset<TimelineAsset>();
  asset.duration = 2.0f;
  // b1 lies between a1 and a2 but on another track: firing track by track would give a1, a2, b1.
  asset.signalTracks = {{"a", {{0.2f, "OnTimelineEnd", "a1"}, {0.4f, "OnTimelineEnd", "a2"}}},
                        {"b", {{0.3f, "OnTimelineEnd", "b1"}}}};
  // The mover covers 10 units in a second, so its x tells the time at which it was posed: 2 at 0.2
  // s, 3 at 0.3 s.
  asset.transformTracks = {{"mover", true, false, {{0.0f, {0, 0, 0}, {}}, {1.0f, {10, 0, 0}, {}}}}};
  SceneObject& stage = CreateObject("stage");
  auto* probe = stage.AddComponent<TimelineStepProbe>();
  probe->step = c.pauseOn;
  Transform& mover = CreateObject("mover").GetTransform();
  probe->watched = &mover;
  auto* d = CreateObject("timeline").AddComponent<TimelineDirector>();
  // Leaves the Play below as the only start, so the first frame already moves the time to 0.1.
  d->playOnStart = false;
  d->asset = &asset;
  d->SetBinding("a", probe);
  d->SetBinding("b", &stage);  // an object: its first component with the method hears it
  d->SetBinding("mover", &mover.GetSceneObject());
  probe->director = d;
  // Comes after the bindings, since a track that is still unbound at Play is warned about.
  d->Play();
  world().RunFrame(0.1f);
  world().RunFrame(0.3f);  // 0.1 .. 0.4 holds all three signals
  EXPECT_EQ(probe->heard, c.heard) << c.why;
  EXPECT_NEAR(d->Time(), c.time, 1e-5f) << c.why;
  // When b1 pauses, a2 is not heard, so two positions are all that both rows are sure to have.
  ASSERT_GE(probe->watchedAt.size(), 2u);
  // The director has to pose before each signal and not once per frame: a pose at the frame's end
  // would put the mover at 4 for both signals when nothing pauses.
  EXPECT_NEAR(probe->watchedAt[0].x, 2.0f, 1e-4f) << "posed at 0.2 s when a1 is heard";
  EXPECT_NEAR(probe->watchedAt[1].x, 3.0f, 1e-4f) << "posed at 0.3 s when b1 is heard";
}

INSTANTIATE_TEST_SUITE_P(
    Timeline, TimelineSpan,
    ::testing::Values(
        SpanCase{"nothing pauses: all three, in time order", "", {"a1", "b1", "a2"}, 0.4f},
        SpanCase{"b1 pauses: a2 waits for the resume", "b1", {"a1", "b1"}, 0.3f}));

// ---- posing ----

struct PoseCase {
  const char* why;
  int quarterSeconds;  // frames of 0.25 s after Play
  float x;
  friend void PrintTo(const PoseCase& c, std::ostream* os) { *os << c.why; }
};

class TimelinePose : public TimelineTest, public ::testing::WithParamInterface<PoseCase> {};

TEST_P(TimelinePose, KeysAreFollowedLinearlyAndHeldBeyondTheEnds) {
  const PoseCase& c = GetParam();
  auto& asset = world().CreateAsset<TimelineAsset>();
  asset.duration = 3.0f;
  asset.transformTracks = {
      {"t", true, false, {{1.0f, {0, 1, 0}, {}}, {2.0f, {10, 1, 0}, {0, 90, 0}}}}};
  SceneObject& target = CreateObject("target");
  // The keys hold yaw 0 and 90, so a target still at 45 in every row shows that their rotation was
  // not applied.
  target.GetTransform().SetLocalEulerAngles({0, 45, 0});
  auto* d = CreateObject("timeline").AddComponent<TimelineDirector>();
  d->asset = &asset;
  d->SetBinding("t", &target);
  // The first frame starts the director and adds no time, so n frames reach (n - 1) x 0.25 s.
  // Seven give 1.5 s, half way between the keys at 1 and 2, and x is 5.
  for (int i = 0; i < c.quarterSeconds; ++i) world().RunFrame(0.25f);
  EXPECT_NEAR(target.GetTransform().LocalPosition().x, c.x, 1e-5f) << c.why;
  EXPECT_NEAR(target.GetTransform().LocalEulerAngles().y, 45.0f, 1e-3f)
      << c.why << ": a track that does not animate rotation leaves it";
}

INSTANTIATE_TEST_SUITE_P(
    Timeline, TimelinePose,
    ::testing::Values(PoseCase{"before the first key its value holds", 2, 0.0f},
                      PoseCase{"on the first key", 5, 0.0f},
                      PoseCase{"half way between the keys", 7, 5.0f},
                      PoseCase{"three quarters", 8, 7.5f},
                      PoseCase{"after the last key its value holds", 11, 10.0f}));

// ---- faults and off states ----

TEST_F(TimelineTest, AnUnboundTrackIsWarnedAtPlayAndAMissingMethodIsAnError) {
  auto& asset = world().CreateAsset<TimelineAsset>();
  asset.duration = 1.0f;
  // Two different faults: "steps" gets a binding but names a method nobody registered, which comes
  // out when the signal fires, while "loose" gets no binding at all, which is noticed at Play.
  asset.signalTracks = {{"steps", {{0.1f, "NoSuchMethod", "x"}}}, {"loose", {{0.1f, "M", ""}}}};
  SceneObject& stage = CreateObject("stage");
  auto* d = CreateObject("timeline").AddComponent<TimelineDirector>();
  d->asset = &asset;
  d->SetBinding("steps", stage.AddComponent<TimelineStepProbe>());
  // At 1/60 s each this is about a third of a second, past the signals at 0.1 and well short of
  // the end at 1.
  world().RunFrames(20);
  EXPECT_TRUE(log_.Contains(LogLevel::Warning, "track [loose] of [timeline] has no binding"));
  EXPECT_TRUE(log_.Contains(LogLevel::Error, "has no method [NoSuchMethod]"));
  EXPECT_TRUE(d->IsPlaying()) << "a bad signal does not stop the play";
}

TEST_F(TimelineTest, AnInactiveDirectorStandsStillAndGoesOnWithoutAJump) {
  LoadFinale();
  probe_->step = "none";
  director_->Play();
  Frames(2, 0.25f);
  director_->GetSceneObject().SetActive(false);
  // Two seconds pass while the object is inactive. Had they been counted, the time after the next
  // frame would be 2.75 and not 0.75.
  Frames(8, 0.25f);
  EXPECT_EQ(director_->Time(), 0.5f);
  director_->GetSceneObject().SetActive(true);
  Frames(1, 0.25f);
  EXPECT_EQ(director_->Time(), 0.75f);
}

TEST_F(TimelineTest, WithoutAnAssetPlayWarnsAndDoesNotPlay) {
  auto* d = CreateObject("timeline").AddComponent<TimelineDirector>();
  // playOnStart is on by default, so this frame makes the attempt that ends in the warning.
  world().RunFrame();
  EXPECT_FALSE(d->IsPlaying());
  EXPECT_TRUE(log_.Contains(LogLevel::Warning, "has no timeline asset"));
}

}  // namespace

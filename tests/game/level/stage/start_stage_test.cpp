#include "game/level/stage/start_stage.h"

#include "engine/camera_rig.h"
#include "engine/timeline.h"
#include "game/global/game_manager.h"
#include "game/level/stage/end_line_stage.h"
#include "tests/game/level/role/roles_fixture.h"

#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <vector>

namespace {

using namespace RoleTest;
using Engine::DollyCart;
using Engine::VirtualCamera;
using Orvo::Level::Stage::PlayStage;
using Orvo::Level::Stage::StageId;
using Orvo::Level::Stage::StartStage;
using PlayStep = StartStage::PlayStep;

// Which roles a test's level holds.
struct Roles {
  bool master = true;
  bool group = true;
};

// The opening level from level data (tests/fixtures/game/scenes/opening_level.json: the level
// scene, the cart on its track with the opening camera, the running stage and its camera, a
// timeline), with the master and the crowd placed from their templates.
class OpeningTest : public RolesFixture {
 protected:
  void LoadOpening(int32_t chaserCount, Roles roles = {}) {
    UseLevel(Level(chaserCount));
    ASSERT_TRUE(world().LoadSceneNow("opening_level"))
        << (log_.Entries().empty() ? "" : log_.Entries()[0].text);
    level_ = Orvo::CurrentLevelScene();
    stage_ = world().FindObjectOfType<StartStage>();
    running_ = world().FindObjectOfType<PlayStage>();
    director_ = world().FindObjectOfType<Engine::TimelineDirector>();
    brain_ = world().FindObjectOfType<Engine::CameraBrain>();
    ASSERT_TRUE(level_ && stage_ && running_ && director_ && brain_);
    cart_ = stage_->dollyCartCVC.Get();
    ASSERT_NE(cart_, nullptr);
    cam_ = cart_->GetSceneObject().GetComponent<VirtualCamera>();
    runCam_ = running_->mainVirtualCamera.Get();
    ASSERT_TRUE(cam_ && runCam_);
    if (roles.master) master_ = &MakeMaster();
    if (roles.group) group_ = &MakeGroup();
  }

  void Frames(int n, float dt) {
    for (int i = 0; i < n; ++i) world().RunFrame(dt);
  }
  // Frames of `dt` until the opening is at `step` (checked before each frame).
  void RunUntil(PlayStep step, float dt) {
    for (int i = 0; i < 2000 && stage_->CurrentPlayStep() != step; ++i) world().RunFrame(dt);
    ASSERT_EQ(stage_->CurrentPlayStep(), step);
  }
  // Frames of `dt` until the opening has reported its end and the running stage plays.
  void RunUntilPlaying(float dt) {
    for (int i = 0; i < 2000 && !level_->IsPlaying(); ++i) world().RunFrame(dt);
    ASSERT_TRUE(level_->IsPlaying()) << "the opening never ended";
  }
  // Makes the director play an empty timeline, so a pause can be seen.
  void PlayTimeline() {
    auto& asset = world().CreateAsset<Engine::TimelineAsset>();
    asset.duration = 100.0f;
    director_->asset = &asset;
    director_->Play();
  }

  size_t Members() const { return group_->Entities().size(); }
  // +1 when the master's body faces the running direction, -1 when it is turned away.
  float BodyFacing() const { return master_->EntityTrans()->Forward().z; }

  Orvo::Level::LevelScene* level_ = nullptr;
  StartStage* stage_ = nullptr;
  PlayStage* running_ = nullptr;
  Engine::TimelineDirector* director_ = nullptr;
  Engine::CameraBrain* brain_ = nullptr;
  DollyCart* cart_ = nullptr;
  VirtualCamera* cam_ = nullptr;
  VirtualCamera* runCam_ = nullptr;
  Master* master_ = nullptr;
  ChaserGroup* group_ = nullptr;
};

// ---- the opening's course ----

TEST_F(OpeningTest, TheMasterTurnsAwayThenTheCameraCreepsPastItsMarkAndWatchesTheCrowdSpawn) {
  LoadOpening(4);
  ASSERT_EQ(level_->GetStage(StageId::End),
            static_cast<Orvo::Level::Stage::IStage*>(world().FindObjectOfType<EndLineStage>()))
      << "the level data's finale registers by its name";
  master_->Run(true);  // running before the opening: the Start step stands it still

  // Frame 1 (0.1 s): the level scene plays the opening.
  world().RunFrame(0.1f);
  EXPECT_EQ(stage_->CurrentPlayStep(), PlayStep::Start);
  EXPECT_FALSE(master_->IsForward());
  EXPECT_NEAR(BodyFacing(), -1.0f, 1e-5f) << "the body turned by 180 degrees";
  EXPECT_EQ(stage_->cvc.Get(), cam_) << "the camera on the cart's object";
  EXPECT_EQ(cam_->lookAt.Get(), &master_->GetTransform()) << "the master's object, not its body";
  EXPECT_EQ(cam_->follow.Get(), &master_->GetTransform());
  EXPECT_EQ(cart_->Position(), 0.0f) << "level data left it at 0.6";
  EXPECT_EQ(brain_->LiveCamera(), cam_);

  // The Start step lasts one second from the frame it began in: 1.0 s is not yet its end.
  Frames(9, 0.1f);
  EXPECT_EQ(stage_->CurrentPlayStep(), PlayStep::Start);
  EXPECT_NEAR(BodyFacing(), -1.0f, 1e-5f);
  world().RunFrame(0.1f);  // 1.1 s
  EXPECT_EQ(stage_->CurrentPlayStep(), PlayStep::Chase);
  EXPECT_NEAR(BodyFacing(), 1.0f, 1e-5f) << "facing the run again";
  EXPECT_EQ(cam_->lookAt.Get(), &group_->GetTransform()) << "the camera turns to the crowd";
  EXPECT_EQ(cam_->follow.Get(), &master_->GetTransform()) << "and still rides with the master";
  EXPECT_NEAR(cart_->Position(), 0.05f, 1e-6f) << "the first advance comes in the step's own frame";

  Frames(3, 0.1f);
  EXPECT_NEAR(cart_->Position(), 0.20f, 1e-6f);
  world().RunFrame(0.1f);
  EXPECT_NEAR(cart_->Position(), 0.25f, 1e-6f)
      << "0.2 + 0.1 x 0.5: past the mark, not held at 0.24";
  EXPECT_EQ(Members(), 1u) << "the mark is tested before each advance, so not in this frame";

  // Spawning frame S: the first chaser at once, then one per 0.08 s (frames of 0.02 s).
  world().RunFrame(0.02f);
  EXPECT_EQ(Members(), 2u);
  Frames(3, 0.02f);
  EXPECT_EQ(Members(), 2u) << "0.06 s";
  world().RunFrame(0.02f);
  EXPECT_EQ(Members(), 3u) << "0.08 s";
  Frames(4, 0.02f);
  EXPECT_EQ(Members(), 4u) << "0.16 s: the whole crowd of 4";

  // Spawning ends at S + 0.24 s (frame S+12); the stage's routine is looked at before the
  // crowd's in a frame, so it sees the end in frame S+13 and waits 0.8 s from there.
  Frames(44, 0.02f);  // frame S+52: 0.78 s of the wait
  EXPECT_EQ(stage_->CurrentPlayStep(), PlayStep::Chase);
  EXPECT_NEAR(cart_->Position(), 0.25f, 1e-6f) << "the cart stands while the crowd spawns";
  EXPECT_EQ(Members(), 4u);
  world().RunFrame(0.02f);  // 0.8 s
  EXPECT_EQ(stage_->CurrentPlayStep(), PlayStep::Run);
  EXPECT_NEAR(cart_->Position(), 0.25f + 0.02f * 1.5f, 1e-6f)
      << "the Run step advances in its own frame";
  EXPECT_FALSE(level_->IsPlaying());
  EXPECT_EQ(log_.Count(Engine::LogLevel::Error), 0);
  EXPECT_EQ(log_.Count(Engine::LogLevel::Warning), 0);
}

// Both sides of the spawning mark: the position is set while the cart creeps towards it.
struct MarkCase {
  const char* why;
  float at;     // the cart's position before the frame
  float after;  // after a frame of 0.1 s
  bool spawnsNow;
  friend void PrintTo(const MarkCase& c, std::ostream* os) { *os << c.why; }
};

class CartMark : public OpeningTest, public ::testing::WithParamInterface<MarkCase> {};

TEST_P(CartMark, SpawningBeginsInTheFirstFrameThatFindsTheCartAtTheMark) {
  const MarkCase& c = GetParam();
  LoadOpening(2);  // one chaser to spawn: the count tells whether spawning has begun
  RunUntil(PlayStep::Chase, 0.1f);
  cart_->SetPosition(c.at);
  world().RunFrame(0.1f);
  EXPECT_NEAR(cart_->Position(), c.after, 1e-6f) << c.why;
  EXPECT_EQ(Members(), c.spawnsNow ? 2u : 1u) << c.why;
  world().RunFrame(0.1f);
  EXPECT_EQ(Members(), 2u) << c.why << ": by the next frame spawning has begun either way";
  EXPECT_NEAR(cart_->Position(), c.after, 1e-6f) << c.why << ": and the cart stands";
}

INSTANTIATE_TEST_SUITE_P(
    Opening, CartMark,
    ::testing::Values(MarkCase{"just below the mark: one more advance", 0.2399f, 0.2899f, false},
                      MarkCase{"on the mark: not below it, so spawning starts", 0.24f, 0.24f, true},
                      MarkCase{"beyond it: spawning starts", 0.3f, 0.3f, true}));

TEST_F(OpeningTest, ACrowdOfOneSpawnsNothingAndTheStepGoesStraightToItsWait) {
  LoadOpening(1);
  RunUntil(PlayStep::Chase, 0.1f);  // frame 11, cart at 0.05
  Frames(5, 0.1f);                  // 0.25 after four advances; the fifth frame spawns, and ends
  EXPECT_EQ(Members(), 1u);
  Frames(7, 0.1f);  // 0.7 s of the wait
  EXPECT_EQ(stage_->CurrentPlayStep(), PlayStep::Chase);
  world().RunFrame(0.1f);
  EXPECT_EQ(stage_->CurrentPlayStep(), PlayStep::Run);
}

// The Run step from the cart at 0.25, in frames of 0.125 s (binary fractions, so exact sums).
struct RunCase {
  const char* why;
  float speed;              // track units per second
  std::vector<float> cart;  // the position after each frame of the step, the last at 1
  friend void PrintTo(const RunCase& c, std::ostream* os) { *os << c.why; }
};

class RunStep : public OpeningTest, public ::testing::WithParamInterface<RunCase> {};

TEST_P(RunStep, TheCartStopsAtExactlyOneAndTheCameraGoesOffOneFrameLater) {
  const RunCase& c = GetParam();
  LoadOpening(1);
  stage_->cameraMoveSpeed = c.speed;
  RunUntil(PlayStep::Run, 0.125f);  // the first frame of the step has run
  for (size_t i = 0; i < c.cart.size(); ++i) {
    if (i > 0) world().RunFrame(0.125f);
    EXPECT_FLOAT_EQ(cart_->Position(), c.cart[i]) << c.why << ", frame " << i;
    EXPECT_TRUE(cam_->IsEnabled()) << c.why << ", frame " << i;
    EXPECT_FALSE(level_->IsPlaying()) << c.why << ", frame " << i;
  }
  EXPECT_EQ(cart_->Position(), 1.0f) << c.why;
  world().RunFrame(0.125f);
  EXPECT_FALSE(cam_->IsEnabled()) << c.why;
  EXPECT_TRUE(level_->IsPlaying()) << c.why << ": the running stage starts in the same frame";
  EXPECT_TRUE(runCam_->IsEnabled()) << c.why;
  EXPECT_EQ(brain_->LiveCamera(), runCam_) << c.why;
  EXPECT_EQ(cart_->Position(), 1.0f) << c.why;
  EXPECT_EQ(stage_->CurrentPlayStep(), PlayStep::Run) << c.why << ": the last step stays";
}

INSTANTIATE_TEST_SUITE_P(
    Opening, RunStep,
    ::testing::Values(
        RunCase{"lands on 1 exactly", 1.5f, {0.4375f, 0.625f, 0.8125f, 1.0f}},
        RunCase{"would pass 1 in its last frame: held at 1", 1.6f, {0.45f, 0.65f, 0.85f, 1.0f}},
        RunCase{"reaches 1 in the step's first frame", 6.0f, {1.0f}},
        RunCase{"far too fast: still 1", 1000.0f, {1.0f}}));

// ---- the timeline's signals ----

struct SignalCase {
  const char* why;
  PlayStep step;  // the step the opening is at when the signal arrives
  const char* signal;
  bool pauses;
  friend void PrintTo(const SignalCase& c, std::ostream* os) { *os << c.why; }
};

class TimelineSignal : public OpeningTest, public ::testing::WithParamInterface<SignalCase> {};

TEST_P(TimelineSignal, PausesTheDirectorOnlyWhenItNamesTheCurrentStep) {
  const SignalCase& c = GetParam();
  LoadOpening(2);
  PlayTimeline();
  if (c.step != PlayStep::None) RunUntil(c.step, 0.1f);
  stage_->OnTimelineEnd(c.signal);
  EXPECT_EQ(director_->IsPaused(), c.pauses) << c.why;
  EXPECT_EQ(director_->IsPlaying(), !c.pauses) << c.why;
  EXPECT_EQ(log_.Count(Engine::LogLevel::Error), 0) << c.why;
}

INSTANTIATE_TEST_SUITE_P(
    Opening, TimelineSignal,
    ::testing::Values(
        SignalCase{"before the opening the step is None", PlayStep::None, "None", true},
        SignalCase{"the current step", PlayStep::Start, "Start", true},
        SignalCase{"a step that is over", PlayStep::Chase, "Start", false},
        SignalCase{"a step still to come", PlayStep::Chase, "Run", false},
        SignalCase{"the current step in another case", PlayStep::Chase, "chase", false},
        SignalCase{"the current step with a trailing space", PlayStep::Chase, "Chase ", false},
        SignalCase{"the Chase step", PlayStep::Chase, "Chase", true},
        SignalCase{"the Run step", PlayStep::Run, "Run", true},
        SignalCase{"no name at all", PlayStep::Run, "", false}));

TEST_F(OpeningTest, TheTimelinesSignalsReachTheStageByNameAndNothingResumesThePause) {
  LoadOpening(2);
  auto& asset = world().CreateAsset<Engine::TimelineAsset>();
  asset.duration = 10.0f;
  // The first "Chase" comes during the Start step (0.1 s to 1.1 s), the second during Chase.
  asset.signalTracks = {
      {"steps", {{0.5f, "OnTimelineEnd", "Chase"}, {1.5f, "OnTimelineEnd", "Chase"}}}};
  director_->asset = &asset;
  director_->Play();
  RunUntilPlaying(0.1f);
  Frames(20, 0.1f);
  EXPECT_TRUE(director_->IsPaused());
  EXPECT_FLOAT_EQ(director_->Time(), 1.5f) << "held at the second signal";
  EXPECT_EQ(log_.Count(Engine::LogLevel::Error), 0);
}

// ---- faults of level data ----

struct SpeedCase {
  const char* why;
  float speed;
  friend void PrintTo(const SpeedCase& c, std::ostream* os) { *os << c.why; }
};

class StandingCart : public OpeningTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(StandingCart, ASpeedThatNeverReachesTheEndIsWarnedAndTheOpeningEndsAtOnce) {
  const SpeedCase& c = GetParam();
  LoadOpening(1);
  stage_->cameraMoveSpeed = c.speed;
  RunUntil(PlayStep::Run, 0.125f);
  EXPECT_EQ(log_.Count(Engine::LogLevel::Warning, "cameraMoveSpeed of [Opening]"), 1) << c.why;
  EXPECT_FALSE(cam_->IsEnabled()) << c.why;
  EXPECT_TRUE(level_->IsPlaying()) << c.why << ": in the Run step's first frame";
  EXPECT_EQ(cart_->Position(), 0.25f) << c.why;
  EXPECT_EQ(log_.Count(Engine::LogLevel::Error), 0) << c.why;
}

INSTANTIATE_TEST_SUITE_P(Opening, StandingCart,
                         ::testing::Values(SpeedCase{"zero", 0.0f}, SpeedCase{"backwards", -0.5f},
                                           SpeedCase{"not a number, which no comparison stops",
                                                     std::numeric_limits<float>::quiet_NaN()}));

enum class Missing { Cart, CameraOnCart, Master, ChaserGroup };

struct MissingCase {
  const char* why;
  Missing missing;
  const char* error;  // the one error, naming the field
  friend void PrintTo(const MissingCase& c, std::ostream* os) { *os << c.why; }
};

class MissingPiece : public OpeningTest, public ::testing::WithParamInterface<MissingCase> {};

TEST_P(MissingPiece, IsReportedOnceAndItsPartSkippedWhileTheOpeningStillEnds) {
  const MissingCase& c = GetParam();
  LoadOpening(3,
              {.master = c.missing != Missing::Master, .group = c.missing != Missing::ChaserGroup});
  DollyCart* bare = nullptr;
  if (c.missing == Missing::Cart) stage_->dollyCartCVC = nullptr;
  if (c.missing == Missing::CameraOnCart) {
    bare = world().CreateObject("Bare Cart").AddComponent<DollyCart>();
    stage_->dollyCartCVC = bare;
  }
  RunUntilPlaying(0.1f);
  Frames(30, 0.1f);
  EXPECT_EQ(log_.Count(Engine::LogLevel::Error), 1) << c.why;
  EXPECT_EQ(log_.Count(Engine::LogLevel::Error, c.error), 1) << c.why;
  EXPECT_EQ(brain_->LiveCamera(), runCam_) << c.why;
  switch (c.missing) {
    case Missing::Cart:
      EXPECT_EQ(cart_->Position(), 0.6f)
          << "the scene's cart, no longer the stage's, is left alone";
      EXPECT_EQ(Members(), 3u);
      break;
    case Missing::CameraOnCart:
      EXPECT_EQ(stage_->cvc.Get(), nullptr);
      EXPECT_EQ(bare->Position(), 1.0f) << "the cart still rides its track";
      break;
    case Missing::Master:
      EXPECT_EQ(cam_->lookAt.Get(), &group_->GetTransform()) << "the crowd is still watched";
      EXPECT_EQ(Members(), 3u);
      break;
    case Missing::ChaserGroup:
      EXPECT_EQ(cam_->lookAt.Get(), &master_->GetTransform()) << "the camera stays on the master";
      EXPECT_EQ(cart_->Position(), 1.0f);
      break;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Opening, MissingPiece,
    ::testing::Values(
        MissingCase{"no cart: no camera moves", Missing::Cart, "has NO dollyCartCVC"},
        MissingCase{"a cart without a camera: nothing to aim or switch off", Missing::CameraOnCart,
                    "cvc is empty"},
        MissingCase{"no master: nothing to turn or look at", Missing::Master, "has NO Master"},
        MissingCase{"no crowd: nothing spawned", Missing::ChaserGroup, "has NO ChaserGroup"}));

TEST_F(OpeningTest, ACrowdDestroyedWhileSpawningDoesNotHoldTheOpening) {
  LoadOpening(10);
  for (int i = 0; i < 100 && Members() < 2; ++i) world().RunFrame(0.1f);
  ASSERT_EQ(Members(), 2u);
  Engine::Destroy(group_->GetSceneObject());  // its spawning ends without its end action
  RunUntilPlaying(0.1f);
  EXPECT_EQ(log_.Count(Engine::LogLevel::Error), 1);
  EXPECT_EQ(log_.Count(Engine::LogLevel::Error, "has NO ChaserGroup"), 1);
}

TEST_F(OpeningTest, ACartDestroyedDuringTheRunEndsTheOpeningWithOneError) {
  LoadOpening(1);
  stage_->cameraMoveSpeed = 0.1f;
  RunUntil(PlayStep::Run, 0.1f);
  Engine::Destroy(cart_->GetSceneObject());  // the camera rides on it and goes too
  Frames(2, 0.1f);
  EXPECT_TRUE(level_->IsPlaying());
  EXPECT_EQ(log_.Count(Engine::LogLevel::Error), 1);
  EXPECT_EQ(log_.Count(Engine::LogLevel::Error, "has NO dollyCartCVC"), 1);
}

TEST_F(OpeningTest, ASignalForTheCurrentStepWithoutADirectorIsReportedOnce) {
  LoadOpening(1);
  stage_->director = nullptr;
  RunUntil(PlayStep::Start, 0.1f);
  stage_->OnTimelineEnd("Chase");  // another step: nothing to pause, nothing to report
  EXPECT_EQ(log_.Count(Engine::LogLevel::Error), 0);
  stage_->OnTimelineEnd("Start");
  stage_->OnTimelineEnd("Start");
  EXPECT_EQ(log_.Count(Engine::LogLevel::Error, "has NO director"), 1);
  RunUntilPlaying(0.1f);
  EXPECT_EQ(log_.Count(Engine::LogLevel::Error), 1);
}

}  // namespace

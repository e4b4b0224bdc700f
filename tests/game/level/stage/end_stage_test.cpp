// The climb-stack-chase finale and its pieces: the staircase's steps and hops, the platform's
// pyramid, the guide bees, and the finale's pacing and verdicts.
#include "engine/timeline.h"
#include "engine/tween.h"
#include "game/game_events.h"
#include "game/level/stage/end_platform.h"
#include "game/level/stage/end_stage.h"
#include "game/level/stage/end_stair.h"
#include "game/level/stage/guide_bee.h"
#include "tests/game/level/role/roles_fixture.h"
#include "tests/support/event_recorder.h"
#include "tests/support/expect_near.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace {

using namespace RoleTest;
using ::Level::Stage::EndPlatform;
using ::Level::Stage::GuideBee;
using Engine::SceneObject;
using Engine::Vec3;
using Orvo::EndStair;
using Orvo::GameEventKind;
using Orvo::Level::Stage::EndStage;
using TestSupport::ExpectNear;

// Tests of a single piece call MakeStair or MakePlatform and leave the pointers below null. Tests
// of the whole finale go through MakeFinale, which fills them, and may use them only after that
// call.
class FinaleTest : public RolesFixture {
 protected:
  using Heard = TestSupport::EventRecorder::Heard;

  EndStair& MakeStair(Vec3 at, int32_t steps) {
    SceneObject& o = world().CreateObject("Stair");
    o.GetTransform().SetPosition(at);
    auto* stair = o.AddComponent<EndStair>();
    stair->stepCount = steps;
    return *stair;
  }
  EndPlatform& MakePlatform(Vec3 at) {
    SceneObject& o = world().CreateObject("Platform");
    o.GetTransform().SetPosition(at);
    return *o.AddComponent<EndPlatform>();
  }
  // Members start spread along x, at z -5, away from both the platform and their later places, so
  // a position checked after stacking can only come from the stacking itself.
  std::vector<SceneObject*> Members(int n) {
    std::vector<SceneObject*> out;
    for (int i = 0; i < n; ++i) {
      SceneObject& o = world().CreateObject("member_" + std::to_string(i));
      o.GetTransform().SetPosition(Vec3(static_cast<float>(i), 0, -5));
      out.push_back(&o);
    }
    return out;
  }
  // Gives the first object of that name in collection order, or null when there is none, so
  // callers have to check the result before they use it.
  SceneObject* Named(const std::string& name) {
    std::vector<SceneObject*> all;
    Engine::detail::CollectInOrder(world().Objects(), true, all);
    for (SceneObject* o : all)
      if (o->Name() == name) return o;
    return nullptr;
  }
  // Counts whole frames at 60 a second. Adding 0.5 before the cast rounds to the nearest frame, so
  // a product that lands just under a whole number does not lose one: 0.15 s is 9 frames and 0.2 s
  // is 12.
  void RunSeconds(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 60.0f + 0.5f); ++i) world().RunFrame();
  }

  // A level with a crowd of `chasers` at the end of its lane and the whole finale: a stair of
  // `steps` steps, the platform before it, two bees, and a timeline whose four sections end in
  // the steps' signals 0.1 s apart.
  EndStage& MakeFinale(int32_t chasers, int32_t steps) {
    // The level is built for at least one chaser. The case of none is reached by spawning that one
    // and taking it away again once the group exists.
    UseLevel(Level(std::max(chasers, 1)));
    MakeLevelScene();
    master_ = &MakeMaster();
    group_ = &MakeGroup();
    SpawnAll(*group_);
    if (chasers == 0) group_->Count(Orvo::CountOperator::Sub, 1);
    stair_ = &MakeStair({0, 0, 20}, steps);
    platform_ = &MakePlatform({0, 0, 15});
    SceneObject& o = world().CreateObject("EndStage");
    // The stage stays inactive while its references are filled in and is switched on only when all
    // of them are set, so it never wakes up half wired.
    o.SetActive(false);
    auto* stage = o.AddComponent<EndStage>();
    stage->stair = stair_;
    stage->platform = platform_;
    stage->masterBee = world().CreateObject("MasterBee").AddComponent<GuideBee>();
    stage->chaserBee = world().CreateObject("ChaserBee").AddComponent<GuideBee>();
    auto& asset = world().CreateAsset<Engine::TimelineAsset>();
    asset.duration = 1.0f;
    // Each signal calls OnTimelineEnd on the object bound to the track, with the name of the step
    // whose section ends there. The times must rise in the order of the steps, as a signal that
    // comes before its step is current does not pause the timeline.
    asset.signalTracks = {{"steps",
                           {{0.1f, "OnTimelineEnd", "Start"},
                            {0.2f, "OnTimelineEnd", "Climb"},
                            {0.3f, "OnTimelineEnd", "Stack"},
                            {0.4f, "OnTimelineEnd", "Chase"}}}};
    auto* director = world().CreateObject("Director").AddComponent<Engine::TimelineDirector>();
    // Without this the timeline could run before a test calls PlayStart, and its signals would be
    // spent too early.
    director->playOnStart = false;
    director->asset = &asset;
    // The binding is looked up by the track's name, so this string has to equal the one given to
    // the signal track above.
    director->SetBinding("steps", stage);
    stage->director = director;
    o.SetActive(true);
    world().RunFrame();
    return *stage;
  }

  // A member rather than a local, so that it is already listening while MakeFinale builds the
  // scene and hears whatever the finale tells afterwards.
  TestSupport::EventRecorder told_;
  Master* master_ = nullptr;
  ChaserGroup* group_ = nullptr;
  EndStair* stair_ = nullptr;
  EndPlatform* platform_ = nullptr;
};

// ---- the staircase ----

TEST_F(FinaleTest, StepsClimbAlongWorldYAndZWhateverTheStairsRotation) {
  EndStair& stair = MakeStair({1, 2, 3}, 10);
  // A quarter turn about y would swing a local z axis onto x. The expected positions keep x at 1,
  // which shows that the steps ignore the rotation.
  stair.GetTransform().SetLocalEulerAngles({0, 90, 0});
  struct Row {
    float spacing;
    int32_t step;
    Vec3 expected;
    const char* why;
  } rows[] = {
      {1.0f, 3, {1, 5, 6}, "the default spacing: three up and three on"},
      {1.0f, 0, {1, 2, 3}, "step 0 is the stair's own position"},
      {0.5f, 4, {1, 4, 5}, "half-unit steps"},
      {1.0f, -2, {1, 0, 1}, "negative steps lie below and behind"},
  };
  // A step lies at the stair's position plus step times spacing on both y and z. With spacing 0.5,
  // step 4 adds 2 to each, so (1, 2, 3) becomes (1, 4, 5).
  for (const Row& r : rows) {
    stair.stepSpacing = r.spacing;
    ExpectNear(stair.GetStepPosition(r.step), r.expected, r.why);
  }
}

TEST_F(FinaleTest, ClimbingHopsStepByStepKeepingXAndEndsAfterTheLastPause) {
  EndStair& stair = MakeStair({0, 0, 10}, 10);
  SceneObject& go = world().CreateObject("climber");
  go.GetTransform().SetPosition({3, 0, 10});
  double endedAt = -1;
  stair.ClimbStairs(go, 2, 0.4f, [&] { endedAt = world().Now(); });
  const double start = world().Now();
  float peak = 0;
  // The limit of 60 frames makes a callback that never comes fail the checks below instead of
  // looping for ever.
  for (int i = 0; i < 60 && endedAt < 0; ++i) {
    world().RunFrame();
    // Only the first 0.4 s count, which is one hop with its pause. The second hop rises higher, to
    // step 2, and would hide the height of the first.
    if (world().Now() - start <= 0.4) peak = std::max(peak, go.GetTransform().Position().y);
  }
  EXPECT_NEAR(endedAt - start, 0.8, 1e-6) << "two hops, each followed by its pause";
  ExpectNear(go.GetTransform().Position(), {3, 2, 12}, "on step 2, x untouched");
  EXPECT_NEAR(peak, 1.5f, 0.05f) << "the first hop peaks half a step above step 1";

  bool calledAtOnce = false;
  // No frame is run between this call and the check, so the callback has to come from inside
  // ClimbStairs itself.
  stair.ClimbStairs(go, 0, 0.4f, [&] { calledAtOnce = true; });
  EXPECT_TRUE(calledAtOnce) << "no step to climb: the end comes when the routine starts";
}

TEST_F(FinaleTest, MoveToStepGlidesStraightToTheStepAndThenCallsBack) {
  EndStair& stair = MakeStair({0, 1, 10}, 10);
  SceneObject& go = world().CreateObject("row");
  go.GetTransform().SetPosition({2, 0, 0});
  bool done = false;
  // Step 3 of this stair is at (0, 4, 13). Half of the 0.3 s takes the object from (2, 0, 0) to
  // the midpoint (1, 2, 6.5), and the later 0.2 s overshoots the end by 0.05 s so that rounding to
  // frames can not leave it unfinished.
  stair.MoveToStep(go, 3, 0.3f, [&] { done = true; });
  RunSeconds(0.15f);
  EXPECT_FALSE(done);
  ExpectNear(go.GetTransform().Position(), {1, 2, 6.5f}, "half way, all three coordinates at once");
  RunSeconds(0.2f);
  EXPECT_TRUE(done);
  ExpectNear(go.GetTransform().Position(), {0, 4, 13}, "on step 3");
}

// ---- the platform's pyramid ----

struct StackCase {
  int members;
  int32_t maxLayers;
  std::vector<int> rowSizes;  // apex first
  const char* why;
  friend void PrintTo(const StackCase& c, std::ostream* os) { *os << c.why; }
};

// Runs the same stacking once for each StackCase. The printer on the case makes a failure show its
// reason instead of raw bytes.
class PyramidStack : public FinaleTest, public ::testing::WithParamInterface<StackCase> {};

TEST_P(PyramidStack, RowsGrowByOneFromTheApexUntilMembersOrLayersRunOut) {
  const StackCase& c = GetParam();
  EndPlatform& platform = MakePlatform({0, 0, 15});
  std::vector<SceneObject*> members = Members(c.members);
  // Stays empty until the callback runs, which keeps "never called" apart from "called with no
  // rows". The two cases without any rows depend on that difference.
  std::optional<EndPlatform::Rows> rows;
  platform.StackPyramid(members, c.maxLayers, 0.1f,
                        [&](EndPlatform::Rows r) { rows = std::move(r); });
  RunSeconds(10.0f);
  ASSERT_TRUE(rows) << c.why;
  ASSERT_EQ(rows->size(), c.rowSizes.size()) << c.why;
  size_t stacked = 0;
  for (size_t k = 0; k < rows->size(); ++k) {
    EXPECT_EQ((*rows)[k]->Name(), "pyramid_layer_" + std::to_string(k)) << c.why;
    EXPECT_EQ(EndStage::GetLayerChasers((*rows)[k]).size(), 0u) << "plain members carry no chaser";
    const auto& children = (*rows)[k]->GetTransform().Children();
    // Each row's root holds the root of the row above it as one more child, so moving the bottom
    // row moves the whole pyramid. For six members the child counts are 1, 3 and 4 from the apex
    // down.
    const size_t above = k > 0 ? 1 : 0;
    EXPECT_EQ(children.size(), static_cast<size_t>(c.rowSizes[k]) + above) << c.why;
    stacked += static_cast<size_t>(c.rowSizes[k]);
  }
  // Members are used in list order, so those left over are the tail of the list. With two members,
  // the first is the apex and the second keeps no parent.
  for (size_t i = stacked; i < members.size(); ++i)
    EXPECT_EQ(members[i]->GetTransform().Parent(), nullptr) << "left over, left alone: " << c.why;
  if (!rows->empty()) {
    EXPECT_EQ(rows->back()->GetTransform().Parent(), &platform.GetTransform());
  }
}

// A pyramid of n rows takes n(n + 1) / 2 members. Ten rows take 55, so a hundred members stop at
// the layer limit with 45 to spare, while two members stop at one row because the second row needs
// both of its places filled.
INSTANTIATE_TEST_SUITE_P(
    Finale, PyramidStack,
    ::testing::Values(StackCase{0, 10, {}, "no members: an empty list at once"},
                      StackCase{5, 0, {}, "no layers allowed"},
                      StackCase{2, 10, {1}, "two members: the second can not open a row of two"},
                      StackCase{6, 10, {1, 2, 3}, "six members: three rows"},
                      StackCase{100,
                                10,
                                {1, 2, 3, 4, 5, 6, 7, 8, 9, 10},
                                "a hundred members, ten rows: 55 stacked"}));

TEST_F(FinaleTest, SixMembersEndAsATriangleOverTheBottomRowsRoot) {
  EndPlatform& platform = MakePlatform({4, 0, 15});
  std::vector<SceneObject*> members = Members(6);
  std::optional<EndPlatform::Rows> rows;
  platform.StackPyramid(members, 10, 0.1f, [&](EndPlatform::Rows r) { rows = std::move(r); });
  RunSeconds(3.0f);
  ASSERT_TRUE(rows);
  ASSERT_EQ(rows->size(), 3u);
  const Vec3 base = rows->back()->GetTransform().Position();
  ExpectNear(base, {4, 0, 15}, "the bottom row slid back onto the platform");
  // Offsets from the bottom row's root, in member order: member 0 is the apex, 1 and 2 the middle
  // row, 3 to 5 the bottom. A row of n is centred, starting at x = -(n - 1) / 2, and each row is
  // one unit above the next.
  const Vec3 expected[] = {{0, 2, 0},  {-0.5f, 1, 0}, {0.5f, 1, 0},
                           {-1, 0, 0}, {0, 0, 0},     {1, 0, 0}};
  for (size_t i = 0; i < 6; ++i)
    ExpectNear(members[i]->GetTransform().Position() - base, expected[i],
               "member " + std::to_string(i));
}

TEST_F(FinaleTest, ABeeHidesItsBodyAndCarriesWhatItGuides) {
  SceneObject& body = world().CreateObject("BeeBody");
  SceneObject& o = world().CreateObject("Bee");
  // The body is hidden when the bee wakes up, so the bee has to be inactive until its entity and
  // its flag are set. Otherwise it would wake without knowing what to hide.
  o.SetActive(false);
  auto* bee = o.AddComponent<GuideBee>();
  bee->entity = &body;
  o.SetActive(true);
  EXPECT_FALSE(body.IsActiveSelf()) << "hidden on creation";
  SceneObject& shown = world().CreateObject("ShownBody");
  SceneObject& o2 = world().CreateObject("Bee2");
  o2.SetActive(false);
  auto* visible = o2.AddComponent<GuideBee>();
  visible->entity = &shown;
  visible->hideOnRuntime = false;
  o2.SetActive(true);
  EXPECT_TRUE(shown.IsActiveSelf());

  SceneObject& go = world().CreateObject("rider");
  go.GetTransform().SetPosition({0, 0, -6});
  bee->GuideObject(go, Vec3(0.0f), 3.0f);
  EXPECT_EQ(go.GetTransform().Parent(), &o.GetTransform());
  ExpectNear(go.GetTransform().Position(), {0, 0, -6}, "nothing jumps when handed over");
  // The bee climbs 12 units over these 240 frames while its rider is still closing in. Ending on
  // the bee's origin shows that the glide runs in the bee's own space and not towards a point
  // fixed at the start.
  for (int i = 0; i < 240; ++i) {
    o.GetTransform().SetPosition(o.GetTransform().Position() + Vec3(0, 0.05f, 0));
    world().RunFrame();
  }
  ExpectNear(go.GetTransform().Position(), o.GetTransform().Position(),
             "on the moving bee's origin");
}

// ---- the finale ----

struct VerdictCase {
  int32_t chasers;
  int32_t steps;
  size_t rows;
  const char* outcome;
  bool strike;
  const char* why;
  friend void PrintTo(const VerdictCase& c, std::ostream* os) { *os << c.why; }
};

// Shares the finale's fixture and runs it once for each VerdictCase, from PlayStart to the
// outcome, with the real group, stair and platform.
class FinaleVerdict : public FinaleTest, public ::testing::WithParamInterface<VerdictCase> {};

TEST_P(FinaleVerdict, APyramidAsHighAsTheStairsStrikesTheMasterDown) {
  const VerdictCase& c = GetParam();
  EndStage& stage = MakeFinale(c.chasers, c.steps);
  // Guards the setup: a crowd of the wrong size would give a different number of rows and make the
  // verdict below meaningless.
  ASSERT_EQ(group_->AliveCount(), c.chasers);
  stage.PlayStart();
  RunSeconds(20.0f);
  EXPECT_EQ(told_.Of(GameEventKind::PyramidRowStacked).size(), c.rows) << c.why;
  // The bottom row stays on the platform and only the rows above it climb, hence one less than the
  // rows stacked. The test for zero keeps the unsigned subtraction from wrapping round.
  EXPECT_EQ(told_.Of(GameEventKind::PyramidRowClimbed).size(), c.rows > 0 ? c.rows - 1 : 0)
      << c.why;
  EXPECT_EQ(told_.Outcome(), std::optional<std::string>(c.outcome)) << c.why;
  EXPECT_EQ(told_.Of(GameEventKind::ChaserStruck).size(), c.strike ? 1u : 0u) << c.why;
  // The last step is reached in every case, even where no row was stacked, so an empty pyramid
  // does not leave the finale stuck halfway.
  EXPECT_EQ(stage.CurrentPlayStep(), EndStage::PlayStep::Chase);
}

// The master falls when the pyramid has as many rows as the stair has steps. Nine rows use 45
// chasers, so 54 leave nine over, one too few for the tenth row; the 55th completes it and turns
// the win into a fail.
INSTANTIATE_TEST_SUITE_P(
    Finale, FinaleVerdict,
    ::testing::Values(
        VerdictCase{54, 10, 9, "win", false, "54 chasers build nine rows: one short of the top"},
        VerdictCase{55, 10, 10, "fail", true, "55 chasers reach the tenth step"},
        VerdictCase{100, 10, 10, "fail", true, "100 chasers: ten rows, 45 left standing"},
        VerdictCase{1, 1, 1, "fail", true, "one step: a single chaser strikes"},
        VerdictCase{0, 1, 0, "win", false, "no chaser left: nothing to stack"},
        VerdictCase{3, 0, 0, "win", false, "a stair without steps can not be climbed"}));

TEST_F(FinaleTest, AStairWithoutStepsWarnsAndLetsTheMasterWin) {
  EndStage& stage = MakeFinale(3, 0);
  stage.PlayStart();
  RunSeconds(10.0f);
  EXPECT_EQ(told_.Outcome(), "win");
  EXPECT_EQ(log_.Count(Engine::LogLevel::Warning, "stepCount [0], below 1"), 1);
}

TEST_F(FinaleTest, RowsGlideUpOneAfterAnotherAndEndOnTheirSteps) {
  // Six chasers make three rows on a stair of ten steps, so the pyramid falls short and the master
  // wins, but two rows are left to climb and their order can be observed.
  EndStage& stage = MakeFinale(6, 10);
  stage.chaseStepTime = 0.3f;
  stage.PlayStart();
  RunSeconds(10.0f);
  std::vector<Heard> climbs = told_.Of(GameEventKind::PyramidRowClimbed);
  ASSERT_EQ(climbs.size(), 2u);
  EXPECT_EQ(climbs[0].event.value, 1) << "the middle row, carrying the apex, goes first";
  EXPECT_EQ(climbs[0].event.count, 2);
  EXPECT_EQ(climbs[1].event.value, 2);
  // The slack is one frame, since a glide can only end, and the next one start, when a frame is
  // run.
  EXPECT_NEAR(climbs[1].time - climbs[0].time, 0.3, 1.0 / 60 + 1e-6)
      << "the next glide starts when one ends";
  SceneObject* middle = Named("pyramid_layer_1");
  SceneObject* apex = Named("pyramid_layer_0");
  ASSERT_TRUE(middle && apex);
  ExpectNear(middle->GetTransform().Position(), stair_->GetStepPosition(1),
             "the middle row on step 1");
  ExpectNear(apex->GetTransform().Position(), stair_->GetStepPosition(2), "the apex on step 2");
  // Both rows began nested under the bottom row. Once moved they hang under the stage, which lets
  // the apex leave the middle row behind and go one step further.
  EXPECT_EQ(middle->GetTransform().Parent(), &stage.GetTransform())
      << "moved rows belong to the stage";
  EXPECT_EQ(group_->GetTransform().Parent(), &stage.GetTransform());
  EXPECT_EQ(told_.Outcome(), "win");
}

TEST_F(FinaleTest, TheStrikeComesHalfASecondBeforeTheFailAndTheMastersDeath) {
  // One chaser and one step are the smallest setup that strikes: the single row is bottom and apex
  // at once, and nothing has to climb first.
  EndStage& stage = MakeFinale(1, 1);
  stage.PlayStart();
  RunSeconds(10.0f);
  std::vector<Heard> strike = told_.Of(GameEventKind::ChaserStruck);
  std::vector<Heard> outcome = told_.Of(GameEventKind::Outcome);
  std::vector<Heard> died = told_.Of(GameEventKind::MasterDied);
  ASSERT_EQ(strike.size(), 1u);
  ASSERT_EQ(outcome.size(), 1u);
  ASSERT_EQ(died.size(), 1u);
  EXPECT_NEAR(outcome[0].time - strike[0].time, 0.5, 1.0 / 60 + 1e-6);
  EXPECT_EQ(outcome[0].event.name, "fail");
  EXPECT_EQ(died[0].time, outcome[0].time) << "the level scene hears of the death with the fail";
}

TEST_F(FinaleTest, AnApexRowWithoutAChaserFailsTheMasterWithoutTheStrike) {
  EndStage& stage = MakeFinale(1, 1);
  stage.PlayStart();
  // Goes frame by frame and stops as soon as the row is stacked, so that the chaser is taken away
  // after the stacking and before the verdict. A fixed time could miss that gap. The limit of 600
  // frames is ten seconds.
  for (int i = 0; i < 600 && told_.Of(GameEventKind::PyramidRowStacked).empty(); ++i)
    world().RunFrame();
  ASSERT_EQ(told_.Of(GameEventKind::PyramidRowStacked).size(), 1u);
  // The apex chaser is gone before the verdict.
  group_->GetAllAliveEntities().front()->SetActive(false);
  RunSeconds(10.0f);
  EXPECT_EQ(told_.Outcome(), "fail") << "the player still gets a verdict and a button";
  EXPECT_TRUE(told_.Of(GameEventKind::ChaserStruck).empty());
  EXPECT_EQ(log_.Count(Engine::LogLevel::Warning, "holds NO chaser"), 1);
}

TEST_F(FinaleTest, OnlyTheCurrentStepsSignalPausesTheTimeline) {
  EndStage& stage = MakeFinale(3, 10);
  Engine::TimelineDirector& director = *stage.director;
  // The timeline has to be playing first, otherwise the pause asked for by the second row could
  // not be told from one that was never started. The rows run in order on the same director, so
  // the one that must not pause comes first.
  director.Play();
  struct Row {
    const char* signal;
    bool paused;
    const char* why;
  } rows[] = {
      {"Start", false, "before the finale the step is None"},
      {"None", true, "the current step's name pauses"},
  };
  for (const Row& r : rows) {
    stage.OnTimelineEnd(r.signal);
    EXPECT_EQ(director.IsPaused(), r.paused) << r.why;
  }
  stage.PlayStart();  // the Start step plays the timeline from its start
  ASSERT_EQ(stage.CurrentPlayStep(), EndStage::PlayStep::Start);
  ASSERT_TRUE(stage.IsTimelinePlaying());
  // The stage is at Start here. Neither the name of a later step nor the right name in lower case
  // matches it, so only the last call stops the timeline.
  stage.OnTimelineEnd("Climb");
  EXPECT_TRUE(stage.IsTimelinePlaying()) << "a later step's signal leaves it playing";
  stage.OnTimelineEnd("start");
  EXPECT_TRUE(stage.IsTimelinePlaying()) << "names match case-sensitively";
  stage.OnTimelineEnd("Start");
  EXPECT_FALSE(stage.IsTimelinePlaying());
}

TEST_F(FinaleTest, TheRolesRideTheirBeesAndTheCrowdsAgentsLetGo) {
  EndStage& stage = MakeFinale(5, 10);
  stage.PlayStart();
  EXPECT_EQ(master_->GetTransform().Parent(), &stage.masterBee->GetTransform());
  EXPECT_EQ(group_->GetTransform().Parent(), &stage.chaserBee->GetTransform());
  for (SceneObject* chaser : group_->GetAllAliveEntities()) {
    EXPECT_EQ(chaser->GetTransform().Parent(), &group_->GetTransform())
        << "each member rides with its group";
    EXPECT_FALSE(chaser->GetComponent<ChaserEntity>()->m_navMeshAgent->IsEnabled());
  }
  // The bee flies off up the stairs: the crowd goes with it, unheld by the lane.
  Engine::Transform& bee = stage.chaserBee->GetTransform();
  const Vec3 before = group_->GetAllAliveEntities().front()->GetTransform().Position();
  // The crowd hangs under the bee through its group, so moving the bee carries it along. An agent
  // still enabled could pull its chaser back to the lane. The bounds of 39 and 5, a little below
  // 40 and 6, leave room for what the glide does within the frame.
  bee.SetPosition(bee.Position() + Vec3(40, 6, 0));
  world().RunFrame();
  const Vec3 after = group_->GetAllAliveEntities().front()->GetTransform().Position();
  EXPECT_GT(after.x - before.x, 39.0f) << "far outside the 10 m lane";
  EXPECT_GT(after.y - before.y, 5.0f);
}

}  // namespace

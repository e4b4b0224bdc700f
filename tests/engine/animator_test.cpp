/*
 * Drives animators frame by frame and checks the states, triggers, layers and poses that result.
 * Most tests load a runner scene, set parameters by hashed name, run frames and read back the
 * current state. A second group checks that animators in equal condition share one ticking record,
 * split when one differs and join again when they match. The last part covers poses: evaluation
 * from state time, a parameter and a wave, agreement with the formulas in DrawnFromStateNames, and
 * the error for each kind of bad pose entry. Parameters take effect in the next frame, so tests
 * set them before running it.
 */
#include "engine/animator.h"

#include "engine/resources.h"
#include "engine/world.h"
#include "tests/engine/engine_fixture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace Engine;
using EngineTest::EngineFixture;

// Parameters are addressed by the hash of their name, so these must be spelled exactly as the
// controller declares them.
const int32_t kSpeed = Animator::StringToHash("speed");
const int32_t kAttack = Animator::StringToHash("attack");
const int32_t kWin = Animator::StringToHash("win");
const int32_t kFail = Animator::StringToHash("fail");

// The runner of tests/fixtures/engine/resources/anim/runner.json: Idle <-> Run by "speed" at
// 0.1, any state -> Attack / Win / Fail by trigger, Attack (0.5 s) back to Idle at its end,
// and a second layer "Carry".
class AnimatorTest : public EngineFixture {
 protected:
  // The scene loaded later names these component types, so they have to be registered before
  // LoadRunner is called.
  AnimatorTest() { RegisterAnimatorComponents(); }
  Animator& LoadRunner() {
    EXPECT_TRUE(world().LoadSceneNow("animator_runner"))
        << (log_.Entries().empty() ? "" : log_.Entries()[0].text);
    Animator* a = world().FindObjectOfType<Animator>();
    EXPECT_NE(a, nullptr);
    return *a;
  }
};

TEST_F(AnimatorTest, NamesHashWithFnv1a) {
  // The published FNV-1a test vectors, read as signed 32-bit numbers.
  EXPECT_EQ(Animator::StringToHash(""), static_cast<int32_t>(0x811c9dc5u));
  // The value is above the signed maximum, so it reads as a negative number; a hash being negative
  // is normal here.
  EXPECT_EQ(Animator::StringToHash("a"), static_cast<int32_t>(0xe40c292cu));
  // The two triggers are set side by side in later tests, which need them to be separate
  // parameters.
  EXPECT_NE(kWin, kFail);
}

TEST_F(AnimatorTest, StartsInTheDefaultStateOfEachLayerWithTheControllersValues) {
  Animator& a = LoadRunner();
  EXPECT_EQ(a.CurrentStateName(), "Idle");
  EXPECT_EQ(a.CurrentStateName(1), "Hold") << "a layer without a default takes its first state";
  EXPECT_EQ(a.LayerCount(), 2);
  EXPECT_EQ(a.GetLayerWeight(1), 1.0f);
  EXPECT_EQ(a.GetFloat(kSpeed), 0.0f);
  EXPECT_TRUE(log_.Entries().empty());
}

struct SpeedCase {
  const char* why;
  std::vector<float> speeds;  // one per frame, set before the frame runs
  const char* state;
  // GoogleTest calls this to describe the parameter; without it, it would print the raw bytes of
  // the struct.
  friend void PrintTo(const SpeedCase& c, std::ostream* os) { *os << c.why; }
};

// WithParamInterface adds the table to the existing fixture, so the rows can use LoadRunner and
// the log as the plain tests do.
class AnimatorSpeed : public AnimatorTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(AnimatorSpeed, SwitchesBetweenIdleAndRunBySpeed) {
  const SpeedCase& c = GetParam();
  Animator& a = LoadRunner();
  for (float s : c.speeds) {
    // The value is set before the frame because transitions are weighed while the frame runs. For
    // {1, 0} the first frame enters Run and the second goes back to Idle.
    a.SetFloat(kSpeed, s);
    world().RunFrame();
  }
  EXPECT_EQ(a.CurrentStateName(), c.state) << c.why;
}

// Both comparisons are strict, so a speed of exactly 0.1 causes no switch in either direction:
// Idle stays Idle and Run stays Run. A speed resting on the threshold therefore can't make the
// runner flicker between the two.
INSTANTIATE_TEST_SUITE_P(
    Animator, AnimatorSpeed,
    ::testing::Values(SpeedCase{"standing still stays idle", {0, 0}, "Idle"},
                      SpeedCase{"running speed starts the run in that frame", {1}, "Run"},
                      SpeedCase{"the threshold itself is not above it", {0.1f}, "Idle"},
                      SpeedCase{"just above the threshold runs", {0.11f}, "Run"},
                      SpeedCase{"stopping returns to idle", {1, 0}, "Idle"},
                      SpeedCase{"the threshold itself is not below it either", {1, 0.1f}, "Run"},
                      SpeedCase{"run, stop and run again", {1, 0, 1}, "Run"}));

struct TriggerCase {
  const char* why;
  float speed;
  std::vector<int32_t> triggers;  // set before one frame
  const char* state;
  friend void PrintTo(const TriggerCase& c, std::ostream* os) { *os << c.why; }
};

class AnimatorTrigger : public AnimatorTest, public ::testing::WithParamInterface<TriggerCase> {};

TEST_P(AnimatorTrigger, TakesTheTransitionAndConsumesItsTrigger) {
  const TriggerCase& c = GetParam();
  Animator& a = LoadRunner();
  a.SetFloat(kSpeed, c.speed);
  // This frame settles the starting state before a trigger is set: speed 1 puts the runner in Run,
  // speed 0 leaves it in Idle. The rows can then show triggers firing from either.
  world().RunFrame();
  for (int32_t t : c.triggers) a.SetTrigger(t);
  world().RunFrame();
  EXPECT_EQ(a.CurrentStateName(), c.state) << c.why;
  for (int32_t t : c.triggers) EXPECT_FALSE(a.IsTriggerSet(t)) << c.why << ": consumed";
}

INSTANTIATE_TEST_SUITE_P(
    Animator, AnimatorTrigger,
    ::testing::Values(
        TriggerCase{"attack from idle", 0, {kAttack}, "Attack"},
        TriggerCase{"an any-state transition wins over the running state's own", 1, {kWin}, "Win"},
        TriggerCase{"fail from a run", 1, {kFail}, "Fail"}));

// With two triggers waiting, the order of the transitions in the controller decides, not the order
// of the calls. Win is taken in the first frame and uses up its own trigger; Fail's stays set and
// is taken in the second.
TEST_F(AnimatorTest, OnlyTheTransitionTakenConsumesATrigger) {
  Animator& a = LoadRunner();
  a.SetTrigger(kWin);
  a.SetTrigger(kFail);
  world().RunFrame();
  EXPECT_EQ(a.CurrentStateName(), "Win") << "the first any-state transition in the list";
  EXPECT_FALSE(a.IsTriggerSet(kWin));
  EXPECT_TRUE(a.IsTriggerSet(kFail)) << "one transition per frame; fail waits for the next";
  world().RunFrame();
  EXPECT_EQ(a.CurrentStateName(), "Fail");
  EXPECT_FALSE(a.IsTriggerSet(kFail));
}

TEST_F(AnimatorTest, ATriggerForTheStateItIsInStaysSetUntilReset) {
  Animator& a = LoadRunner();
  a.SetTrigger(kWin);
  world().RunFrame();
  a.SetTrigger(kWin);
  world().RunFrames(3);
  EXPECT_EQ(a.CurrentStateName(), "Win");
  // Three frames after entry the state time is 3/60 = 0.05 s. Had the waiting trigger restarted
  // the state in the first of them, the time would be 2/60, about 0.033 s, and would miss the
  // limit.
  EXPECT_GT(a.StateTime(), 0.04f) << "not re-entered";
  EXPECT_TRUE(a.IsTriggerSet(kWin)) << "no transition took it";
  a.ResetTrigger(kWin);
  EXPECT_FALSE(a.IsTriggerSet(kWin));
}

TEST_F(AnimatorTest, ResetTriggerBeforeTheFrameCancelsTheTransition) {
  Animator& a = LoadRunner();
  a.SetTrigger(kAttack);
  // Triggers act when a frame weighs transitions, so clearing one before that leaves no trace of
  // it.
  a.ResetTrigger(kAttack);
  world().RunFrame();
  EXPECT_EQ(a.CurrentStateName(), "Idle");
}

TEST_F(AnimatorTest, AnAttackReturnsToIdleWhenItsClipHasPlayed) {
  Animator& a = LoadRunner();
  a.SetTrigger(kAttack);
  world().RunFrame();
  ASSERT_EQ(a.CurrentStateName(), "Attack");
  // The frame that enters Attack starts its time at 0, so the clip's 0.5 s is counted from the
  // frames after it: 29 aren't enough, the 30th is.
  world().RunFrames(29);
  EXPECT_EQ(a.CurrentStateName(), "Attack") << "29/60 s of a 0.5 s clip";
  world().RunFrame();
  EXPECT_EQ(a.CurrentStateName(), "Idle") << "30/60 s: the exit time is reached";
  // Shows that the return left the runner in a working Idle, from which speed starts a run as
  // usual.
  a.SetFloat(kSpeed, 1.0f);
  world().RunFrame();
  EXPECT_EQ(a.CurrentStateName(), "Run");
}

TEST_F(AnimatorTest, LayerWeightsAreClampedAndOnlyExistingLayersTakeThem) {
  Animator& a = LoadRunner();
  a.SetLayerWeight(1, 0.0f);
  EXPECT_EQ(a.GetLayerWeight(1), 0.0f) << "the chest is put down";
  // Weights are held to at most 1, so 1.5 is stored as 1.
  a.SetLayerWeight(1, 1.5f);
  EXPECT_EQ(a.GetLayerWeight(1), 1.0f);
  // The runner has layers 0 and 1, so index 2 is one past the end. The write is dropped with a
  // warning, and reading that layer gives 0.
  a.SetLayerWeight(2, 0.5f);
  EXPECT_EQ(a.GetLayerWeight(2), 0.0f);
  EXPECT_TRUE(log_.Contains(LogLevel::Warning, "has no layer 2"));
}

TEST_F(AnimatorTest, AnUndeclaredParameterIsWarnedAboutOnceAndIgnored) {
  Animator& a = LoadRunner();
  // Set by name instead of by hash. The two calls use the same unknown name, and the count below
  // expects a single warning for both, so a caller that sets it every frame doesn't flood the log.
  a.SetFloat("sped", 1.0f);
  a.SetFloat("sped", 1.0f);
  world().RunFrame();
  EXPECT_EQ(log_.Count(LogLevel::Warning, "is not declared"), 1);
  EXPECT_EQ(a.CurrentStateName(), "Idle");
}

TEST_F(AnimatorTest, CopiesOfATemplateShareTheControllerButNotTheirState) {
  Animator& first = LoadRunner();
  Animator* second = Instantiate(first);
  ASSERT_NE(second, nullptr);
  ASSERT_TRUE(second->controller);
  // Parameter values belong to each animator, not to the controller they share, so the first one
  // still reads speed 0 and stays idle.
  second->SetFloat(kSpeed, 1.0f);
  world().RunFrame();
  EXPECT_EQ(second->CurrentStateName(), "Run");
  EXPECT_EQ(first.CurrentStateName(), "Idle");
}

// The two faulty transitions stand before the good one. Reaching Run proves that they were skipped
// one by one and didn't discard the layer, or the transitions after them.
TEST_F(AnimatorTest, ControllerFaultsAreLoggedAndOnlyTheBadTransitionIsLeftOut) {
  AnimatorController& c = world().CreateAsset<AnimatorController>();
  c.parameters = {{"speed", AnimatorParameterType::Float, 0.0f}};
  AnimatorLayer base;
  base.name = "Base";
  base.states = {{"Idle", 0}, {"Run", 0}};
  base.transitions = {
      {"Idle", "Rnu", {{"speed", AnimatorConditionMode::Greater, 0.1f}}},  // no such state
      {"Idle", "Run", {{"speed", AnimatorConditionMode::Trigger, 0.0f}}},  // speed is a float
      {"Idle", "Run", {{"speed", AnimatorConditionMode::Greater, 0.1f}}},
  };
  c.layers = {base};
  Animator& a = *CreateObject("a").AddComponent<Animator>();
  a.controller = &c;
  a.SetFloat(kSpeed, 1.0f);
  world().RunFrame();
  EXPECT_EQ(a.CurrentStateName(), "Run");
  EXPECT_TRUE(log_.Contains(LogLevel::Error, "unknown state [Rnu]"));
  EXPECT_TRUE(log_.Contains(LogLevel::Error, "not a declared trigger parameter"));
}

TEST_F(AnimatorTest, PlayJumpsToANamedState) {
  Animator& a = LoadRunner();
  a.Play("Win");
  // Play switches at once, with no frame in between. An unknown name is logged as an error and
  // leaves the current state as it was.
  EXPECT_EQ(a.CurrentStateName(), "Win");
  a.Play("Dance");
  EXPECT_TRUE(log_.Contains(LogLevel::Error, "no state [Dance]"));
  EXPECT_EQ(a.CurrentStateName(), "Win");
}

TEST_F(AnimatorTest, WithoutAControllerItWarnsOnceAndReadsNothing) {
  Animator& a = *CreateObject("a").AddComponent<Animator>();
  // Values set with no controller aren't kept, so the speed reads back as 0 and not as 1. The
  // calls and the frame together give one warning.
  a.SetFloat(kSpeed, 1.0f);
  a.SetTrigger(kWin);
  world().RunFrame();
  EXPECT_EQ(a.CurrentStateName(), "");
  EXPECT_EQ(a.GetFloat(kSpeed), 0.0f);
  EXPECT_EQ(log_.Count(LogLevel::Warning, "has no controller"), 1);
}

TEST_F(AnimatorTest, AControllerGivenAfterTheStartIsFollowedFromTheNextFrame) {
  Animator& runner = LoadRunner();
  Animator& a = *CreateObject("late").AddComponent<Animator>();
  // This frame passes with no controller, so the animator is past its start when it gets one. It
  // must pick the controller up later and not just when it first runs.
  world().RunFrame();
  a.controller = runner.controller;
  world().RunFrame();
  EXPECT_EQ(a.CurrentStateName(), "Idle");
  EXPECT_FLOAT_EQ(a.StateTime(), 1.0f / 60.0f) << "it advanced in that frame";
}

// ---- animators in step ----

// Three copies of the runner that start together, and a fourth whose second layer weighs less:
// the weight keeps it apart (it is part of what must match) but changes nothing of its steps,
// so it shows what ticking on its own gives.
class AnimatorGroupTest : public AnimatorTest {
 protected:
  void SetUp() override {
    // The copies are made before any frame has run, so all four animators start in the same frame
    // and their state times agree from the beginning.
    Animator& first = LoadRunner();
    crowd_ = {&first, Instantiate(first), Instantiate(first)};
    lone_ = Instantiate(first);
    lone_->SetLayerWeight(1, 0.5f);
    world().RunFrame();  // started: from here each advances every frame
  }
  // Compares times with plain equality instead of a tolerance. A shared step has to yield the very
  // same float as a separate one, and rounding that differed slightly would otherwise go
  // unnoticed.
  void ExpectLikeTheLoneOne(const Animator& a, const std::string& when) {
    EXPECT_EQ(a.CurrentStateName(), lone_->CurrentStateName()) << when;
    EXPECT_EQ(a.StateTime(), lone_->StateTime()) << when << ": the same time to the bit";
  }
  std::vector<Animator*> crowd_;
  Animator* lone_ = nullptr;
};

TEST_F(AnimatorGroupTest, AnimatorsInStepShareOneRecordAndStepAsTheLoneOneDoes) {
  EXPECT_EQ(crowd_[0]->SharedWith(), 3u);
  EXPECT_EQ(lone_->SharedWith(), 1u);
  // Four animators but two records: one for the three alike and one for the lone one.
  EXPECT_EQ(world().Animators().TickingRecords(), 2u) << "one step per frame for the three";
  // Speeds as a swipe gives them, set on every member alike; one frame each.
  for (const float speed : {0.0f, 1.0f, 1.0f, 0.05f, 0.0f, 1.0f}) {
    // Setting a value on one member may part it from the rest for a moment; once every member has
    // the same value, they must be together again. At 0.05 the runner is below the threshold, so
    // the six frames end in Idle, Run, Run, Idle, Idle and Run.
    for (Animator* a : crowd_) a->SetFloat(kSpeed, speed);
    lone_->SetFloat(kSpeed, speed);
    world().RunFrame();
    for (Animator* a : crowd_) ExpectLikeTheLoneOne(*a, "speed " + std::to_string(speed));
  }
  EXPECT_EQ(crowd_[2]->SharedWith(), 3u) << "the same values set on all keep them together";
}

TEST_F(AnimatorGroupTest, ATriggerOnOneMemberSplitsItOffAndOnlyItTakesTheTransition) {
  world().RunFrames(3);
  crowd_[1]->SetTrigger(kAttack);
  // The lone animator gets the same trigger so that it keeps serving as the reference for the
  // member that attacks.
  lone_->SetTrigger(kAttack);
  // Checked before any frame runs: the split happens when the trigger is set, so that the shared
  // record, and with it the other two, never carries it.
  EXPECT_EQ(crowd_[1]->SharedWith(), 1u);
  EXPECT_EQ(crowd_[0]->SharedWith(), 2u);
  EXPECT_FALSE(crowd_[0]->IsTriggerSet(kAttack)) << "the others never see it";
  world().RunFrame();
  EXPECT_EQ(crowd_[1]->CurrentStateName(), "Attack");
  ExpectLikeTheLoneOne(*crowd_[1], "after the attack began");
  EXPECT_EQ(crowd_[0]->CurrentStateName(), "Idle");
  EXPECT_EQ(crowd_[2]->CurrentStateName(), "Idle");
  // The attack's clip plays out and the member is back in Idle, but 0.5 s behind the others.
  world().RunFrames(40);
  ExpectLikeTheLoneOne(*crowd_[1], "after the attack ended");
  EXPECT_EQ(crowd_[1]->CurrentStateName(), "Idle");
  // Being in the same state isn't enough to share. The member returned to Idle in the 30th of
  // these frames and has been there for 10/60 s, while the others never left, so the state times
  // differ.
  EXPECT_EQ(crowd_[1]->SharedWith(), 1u);
}

TEST_F(AnimatorGroupTest, MembersThatFallIntoStepAgainShareARecordAgain) {
  crowd_[1]->SetTrigger(kAttack);
  world().RunFrames(40);
  ASSERT_EQ(crowd_[1]->CurrentStateName(), "Idle") << "the attack has played out";
  ASSERT_EQ(crowd_[1]->SharedWith(), 1u) << "idle as the others, but for a different time";
  // Entering Run together starts every state time at 0: they are in step from there.
  for (Animator* a : crowd_) a->SetFloat(kSpeed, 1.0f);
  world().RunFrame();
  ASSERT_EQ(crowd_[1]->CurrentStateName(), "Run");
  // Nobody asks for the join: the frame finds the three equal in state, time and values and puts
  // them on one record. The lone animator still has its own, which makes the two records below.
  EXPECT_EQ(crowd_[1]->SharedWith(), 3u);
  EXPECT_EQ(world().Animators().TickingRecords(), 2u);
}

TEST_F(AnimatorGroupTest, AnInactiveMemberStopsWhileTheOthersGoOn) {
  world().RunFrames(2);
  const float stoppedAt = crowd_[0]->StateTime();
  crowd_[0]->GetSceneObject().SetActive(false);
  world().RunFrames(4);
  // The stored time holds still while the object is inactive. Leaving the shared record is what
  // allows that, since the record goes on ticking for the other members.
  EXPECT_EQ(crowd_[0]->StateTime(), stoppedAt);
  EXPECT_EQ(crowd_[0]->SharedWith(), 1u);
  ExpectLikeTheLoneOne(*crowd_[1], "the others went on");
  crowd_[0]->GetSceneObject().SetActive(true);
  world().RunFrame();
  EXPECT_GT(crowd_[0]->StateTime(), stoppedAt) << "it goes on from where it stopped";
  // The four frames spent inactive aren't made up, so the member stays behind the others, although
  // all of them are idle.
  EXPECT_LT(crowd_[0]->StateTime(), crowd_[1]->StateTime());
}

TEST_F(AnimatorGroupTest, ADestroyedMemberLeavesTheOthersStepping) {
  // Frames run after this call, so the rest of the test uses the remaining members and doesn't
  // touch crowd_[0] again.
  Destroy(crowd_[0]->GetSceneObject());
  world().RunFrames(3);
  EXPECT_EQ(crowd_[1]->SharedWith(), 2u);
  ExpectLikeTheLoneOne(*crowd_[1], "after the destruction");
}

// A fresh copy's first value joins the record the copy before it was left in, only when that
// record is in the very state the copy's own would be: a door's members end on one record, and
// none of them on one that differs in a value, a weight or a waiting trigger.
struct FreshJoinRow {
  const char* why;
  float before;  // the speed the copy before was given
  float value;   // the fresh copy's
  bool beforeWeighsLess = false;
  bool beforeTriggered = false;
  // Whether the fresh copy shares the earlier one's record right after its value is set, before a
  // frame has run. The rows that omit it expect no join at that point.
  bool joins = false;
  friend void PrintTo(const FreshJoinRow& r, std::ostream* os) { *os << r.why; }
};

class AnimatorFreshJoin : public AnimatorTest,
                          public ::testing::WithParamInterface<FreshJoinRow> {};

TEST_P(AnimatorFreshJoin, JoinsTheRecordBeforeItOnlyInTheSameState) {
  const FreshJoinRow& row = GetParam();
  Animator& first = LoadRunner();
  Animator* before = Instantiate(first);
  Animator* fresh = Instantiate(first);
  ASSERT_TRUE(before && fresh);
  // The earlier copy is fully set up first, because the fresh one is compared with the condition
  // it was left in. A lower weight or a waiting trigger must prevent the join even though the
  // speeds are equal.
  if (row.beforeWeighsLess) before->SetLayerWeight(1, 0.5f);
  if (row.beforeTriggered) before->SetTrigger(kAttack);
  before->SetFloat(kSpeed, row.before);
  fresh->SetFloat(kSpeed, row.value);
  // The join must not leak anything from the other record, so the value, the weight and the
  // trigger of the fresh copy are read back as well.
  EXPECT_EQ(fresh->SharedWith(), row.joins ? 2u : 1u);
  EXPECT_EQ(fresh->GetFloat(kSpeed), row.value);
  EXPECT_EQ(fresh->GetLayerWeight(1), 1.0f);
  EXPECT_FALSE(fresh->IsTriggerSet(kAttack));
  world().RunFrame();
  const bool inStep = row.value == row.before && !row.beforeWeighsLess && !row.beforeTriggered;
  // The template starts in the same frame, at the starting values.
  const bool withTemplate = row.value == 0.0f;
  // The bools add as 0 or 1 to the copy itself. Equal speeds of 1 give 1 + 1 + 0 = 2. Starting
  // speeds of 0 give 1 + 1 + 1 = 3, because the template is then in step too, although nothing was
  // joined before the frame.
  EXPECT_EQ(fresh->SharedWith(), 1u + inStep + withTemplate) << "once all have started";
  EXPECT_EQ(fresh->CurrentStateName(), row.value > 0.1f ? "Run" : "Idle");
  // A waiting attack comes before the speed: with a speed of 1 and the trigger set, the earlier
  // copy enters Attack and not Run.
  EXPECT_EQ(before->CurrentStateName(),
            row.beforeTriggered ? "Attack" : (row.before > 0.1f ? "Run" : "Idle"));
}

INSTANTIATE_TEST_SUITE_P(
    Animator, AnimatorFreshJoin,
    ::testing::Values(
        FreshJoinRow{"the same value as the copy before", 1.0f, 1.0f, false, false, true},
        FreshJoinRow{"another value", 1.0f, 0.5f},
        FreshJoinRow{"the copy before weighs its second layer less", 1.0f, 1.0f, true},
        FreshJoinRow{"a trigger waits on the copy before", 1.0f, 1.0f, false, true},
        FreshJoinRow{"the starting value, which changes nothing", 0.0f, 0.0f}));

// ---- poses ----

void ExpectPose(const Pose& got, const Pose& want, const std::string& why,
                float tolerance = 1e-5f) {
  // Each field is checked on its own, so one failure names the field and the remaining ones are
  // still reported.
  EXPECT_NEAR(got.lean, want.lean, tolerance) << why << ": lean";
  EXPECT_NEAR(got.bob, want.bob, tolerance) << why << ": bob";
  EXPECT_NEAR(got.arms, want.arms, tolerance) << why << ": arms";
  EXPECT_NEAR(got.stride, want.stride, tolerance) << why << ": stride";
}

// A state no game knows, with every kind of pose value: grown at a rate (up and down), scaled
// by a parameter, waving with and without a bounce on a cycle of 2 rad/s.
class AnimatorPoseTest : public AnimatorTest {
 protected:
  AnimatorPoseTest() {
    AnimatorController& c = world().CreateAsset<AnimatorController>();
    c.parameters = {{"lift", AnimatorParameterType::Float, 1.0f}};
    AnimatorLayer base;
    base.name = "Base";
    base.states = {{"Dance", 0}, {"Still", 0}};
    c.layers = {base};
    AnimatorStatePose dance;
    dance.state = "Dance";
    // Grows from 0 by 1 a second until it reaches 0.5, so it reads 0.25 after a quarter second and
    // holds still from half a second on.
    dance.lean = {.value = 0.5f, .grow = 1.0f};
    // The bounce takes the size of the wave without its sign, so the bob stays at 0 or above. Its
    // multiple of 0.5 makes it turn at half the pace of the stride.
    dance.bob = {.value = 0.2f, .scaledBy = "lift", .wave = 0.5f, .bounce = true};
    // The rate is given as a positive number even for a negative value; the sign of the value sets
    // the direction. At 2 a second, a quarter second gives -0.5.
    dance.arms = {.value = -1.0f, .grow = 2.0f};
    dance.stride = {.value = 0.3f, .wave = 1.0f};
    c.poseCycle = 2.0f;
    // Still is left out of the list on purpose: a state with no entry must give the rest pose.
    c.poses = {dance};
    animator_ = CreateObject("dancer").AddComponent<Animator>();
    animator_->controller = &c;
  }
  Animator* animator_ = nullptr;
};

struct PoseCase {
  const char* why;
  const char* state;
  int frames;   // in the state, 1/60 s each
  float lift;   // the scaling parameter
  // Handed straight to CurrentPose and separate from the frames run, so a row can turn the wave
  // without advancing the state.
  double now;   // world time, s
  float phase;  // rad
  Pose pose;
  friend void PrintTo(const PoseCase& c, std::ostream* os) { *os << c.why; }
};

class AnimatorPoseRow : public AnimatorPoseTest, public ::testing::WithParamInterface<PoseCase> {};

TEST_P(AnimatorPoseRow, EvaluatesTheStatesPoseFromItsTimeItsParameterAndTheCycle) {
  const PoseCase& c = GetParam();
  // Play starts the state's time at 0. With 0 frames the pose is read straight after it, and with
  // 15 frames at 15/60 = 0.25 s.
  animator_->Play(c.state);
  animator_->SetFloat("lift", c.lift);
  world().RunFrames(c.frames);
  ASSERT_EQ(animator_->CurrentStateName(), c.state);
  ExpectPose(animator_->CurrentPose(c.now, c.phase), c.pose, c.why);
}

// At phase -pi/2 and time 0, the stride is 0.3 * sin(-pi/2) = -0.3. The bob is 0.2 * |sin(-pi/4)|,
// about 0.141. A time of pi/4 turns the cycle by 2 * pi/4 = pi/2 and so mirrors those numbers on
// the positive side.
constexpr float kPi = std::numbers::pi_v<float>;

// The waves turn at sin(wave * (now * 2 + phase)): phase pi puts the bob's wave at its top and
// the stride's at its middle.
INSTANTIATE_TEST_SUITE_P(
    Animator, AnimatorPoseRow,
    ::testing::Values(
        PoseCase{"fresh in the state: grown values start at 0, waves at angle 0 are 0",
                 "Dance",
                 0,
                 1,
                 0,
                 0,
                 {0, 0, 0, 0}},
        PoseCase{"a quarter second grows each value at its rate, a negative one downwards",
                 "Dance",
                 15,
                 1,
                 0,
                 kPi,
                 {0.25f, 0.2f, -0.5f, 0}},
        PoseCase{"past its value a grown value stays there",
                 "Dance",
                 90,
                 1,
                 0,
                 kPi,
                 {0.5f, 0.2f, -1.0f, 0}},
        PoseCase{"a wave without a bounce dips below rest; with one it stays above",
                 "Dance",
                 0,
                 1,
                 0,
                 -kPi / 2,
                 {0, 0.2f * std::numbers::sqrt2_v<float> / 2, 0, -0.3f}},
        PoseCase{"world time turns the waves at the cycle",
                 "Dance",
                 0,
                 1,
                 kPi / 4,
                 0,
                 {0, 0.2f * std::numbers::sqrt2_v<float> / 2, 0, 0.3f}},
        PoseCase{"the parameter scales its value", "Dance", 0, 0.5f, 0, kPi, {0, 0.1f, 0, 0}},
        PoseCase{"the parameter is clamped to 1 above it", "Dance", 0, 2, 0, kPi, {0, 0.2f, 0, 0}},
        PoseCase{"a parameter below 0 scales to nothing", "Dance", 0, -1, 0, kPi, {0, 0, 0, 0}},
        PoseCase{
            "a state without a pose stands at rest", "Still", 15, 1, kPi / 4, kPi, {0, 0, 0, 0}}));

TEST_F(AnimatorPoseTest, WithoutAControllerThePoseIsAtRest) {
  Animator& bare = *CreateObject("bare").AddComponent<Animator>();
  world().RunFrame();
  ExpectPose(bare.CurrentPose(1.0), Pose{}, "no controller");
}

// The shipped runner's table must draw what the renderer drew from the state names before it
// had one: these are those formulas, with the cycle of 11 rad/s.
Pose DrawnFromStateNames(const std::string& state, float speed, float stateTime, double now,
                         float phase) {
  Pose p;
  // Time is narrowed to float before it is multiplied. The results are compared for exact
  // equality, so a different order of these steps could change the last bits and fail the test.
  const float t = static_cast<float>(now) * 11.0f + phase;
  if (state == "Attack") {
    p.lean = 0.35f;
    p.arms = 1.6f;
  } else if (state == "Win") {
    p.bob = 0.15f * std::abs(WaveSine(t * 0.7f));
    p.arms = 2.9f;
  } else if (state == "Fail") {
    // Falls by 3 a second down to -1.4. The entering frame starts the time at 0, so the row with
    // 12 frames reads 11/60 s and a lean of about -0.55. With 60 frames the product is 2.95, and
    // the limit applies.
    p.lean = -std::min(stateTime * 3.0f, 1.4f);
    p.arms = 0.8f;
  } else {
    // Speeds outside 0 to 1 are held to that range: 3 draws as a full run, and -1 becomes 0 and
    // returns the rest pose.
    const float run = std::clamp(speed, 0.0f, 1.0f);
    if (run <= 0.0f) return p;
    p.lean = 0.25f * run;
    p.bob = 0.05f * run * std::abs(WaveSine(t));
    p.stride = 0.7f * run * WaveSine(t);
  }
  return p;
}

class ShippedRunnerPoseTest : public EngineFixture {
 protected:
  // Opens the world on the asset directory named by the build, not on the test fixtures, so that
  // the controller under test is the shipped one.
  ShippedRunnerPoseTest() : EngineFixture(ORVO_ASSET_DIR) { RegisterAnimatorComponents(); }
};

struct ShippedPoseCase {
  const char* why;
  float speed;
  int32_t trigger;  // 0: none
  int frames;       // after the trigger
  double now;
  float phase;
  const char* state;
};

// The shipped controller isn't the fixture's runner: a speed of 0.3 leaves it in Idle, where the
// fixture, with its threshold of 0.1, would start to run. The lean and stride still follow the
// speed there, which is why that row expects Idle with a moving pose.
TEST_F(ShippedRunnerPoseTest, ThePoseTableGivesTheNumbersTheRunnerWasDrawnWith) {
  const ShippedPoseCase cases[] = {
      {"standing still is the rest pose", 0, 0, 3, 2.0, 0.4f, "Idle"},
      {"slower than a run, still idle, leans and strides by speed", 0.3f, 0, 3, 2.0, 0.4f, "Idle"},
      {"a run bobs and strides on the cycle", 1, 0, 3, 0.37, 0, "Run"},
      {"the phase puts a runner out of step", 1, 0, 3, 0.37, 2.1f, "Run"},
      {"faster than 1 runs as 1", 3, 0, 3, 5.5, 1.0f, "Run"},
      {"a negative speed stands still", -1, 0, 3, 5.5, 1.0f, "Idle"},
      {"an attack holds its arms out", 1, kAttack, 5, 1.0, 0, "Attack"},
      {"a win hops on a slower wave", 0, kWin, 5, 1.3, 0.8f, "Win"},
      {"a fail falls backwards with its time", 1, kFail, 12, 1.0, 0, "Fail"},
      {"a fail stops falling at its limit", 1, kFail, 60, 1.0, 0, "Fail"},
  };
  for (const ShippedPoseCase& c : cases) {
    SCOPED_TRACE(c.why);
    // A new world for every row keeps the earlier rows' animators and their records out of this
    // one, so the controller has to be loaded again below.
    RestartWorld();
    Animator& a = *CreateObject("runner").AddComponent<Animator>();
    a.controller = Resources::Load<AnimatorController>("anim/runner");
    ASSERT_TRUE(a.controller);
    a.SetFloat(kSpeed, c.speed);
    // The speed gets a frame of its own, so the rows with speed 1 and a trigger leave from Run.
    // The trigger's first frame then enters the state, leaving 4/60 s in Attack after 5 frames,
    // well short of the end of its clip.
    world().RunFrame();
    if (c.trigger) a.SetTrigger(c.trigger);
    world().RunFrames(c.frames);
    ASSERT_EQ(a.CurrentStateName(), c.state);
    const Pose want = DrawnFromStateNames(a.CurrentStateName(), a.GetFloat(kSpeed), a.StateTime(),
                                          c.now, c.phase);
    const Pose got = a.CurrentPose(c.now, c.phase);
    // Plain equality is intended: the table must reproduce the formulas to the last bit, so the
    // tolerance of ExpectPose isn't used here.
    EXPECT_EQ(got.lean, want.lean);
    EXPECT_EQ(got.bob, want.bob);
    EXPECT_EQ(got.arms, want.arms);
    EXPECT_EQ(got.stride, want.stride);
  }
  EXPECT_TRUE(log_.Entries().empty());
}

// A controller with a bad pose entry, read from a file: one error naming the file, the field
// and the fault, and no controller.
struct BadPoseCase {
  // Ends up in both the test's name and its folder's name, so it must be unique and made of
  // letters, digits and underscores.
  const char* label;
  const char* poses;  // what follows the layers: "poses" and "poseCycle"
  std::vector<std::string> mustMention;
};

// Builds its own world instead of using the engine fixture, because each row needs an asset folder
// that it can write a file into.
class AnimatorBadPose : public ::testing::TestWithParam<BadPoseCase> {
 protected:
  AnimatorBadPose() {
    RegisterAnimatorComponents();
    root_ = std::filesystem::temp_directory_path() /
            ("orvo_animator_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + GetParam().label);
    // Clears what an interrupted run may have left under the same name before the folders are made
    // anew.
    std::filesystem::remove_all(root_);
    std::filesystem::create_directories(root_ / "resources" / "anim");
    world_ = std::make_unique<World>(WorldSettings{.assetRoot = root_.string()});
  }
  ~AnimatorBadPose() override {
    // The world goes first, so that it isn't still using the folder when the folder is deleted.
    world_.reset();
    std::filesystem::remove_all(root_);
  }
  // Declared before the world, so it is already capturing when the world is built and is still
  // there when the world goes.
  LogCapture log_;
  std::filesystem::path root_;
  std::unique_ptr<World> world_;
};

TEST_P(AnimatorBadPose, FailsTheControllerWithOneClearError) {
  const BadPoseCase& c = GetParam();
  // The stream is a temporary, destroyed at the end of this statement. That flushes and closes the
  // file before the load below reads it. The row's text goes in after the layers, and the last
  // brace closes the object.
  std::ofstream(root_ / "resources" / "anim" / "bad.json") << R"({"type": "AnimatorController",
            "parameters": [{"name": "speed", "type": "Float"}, {"name": "win", "type": "Trigger"}],
            "layers": [{"name": "Base", "states": [{"name": "Idle"}, {"name": "Run"}]},
                       {"name": "Carry", "states": [{"name": "Hold"}]}],
            )" << c.poses << "}";
  EXPECT_EQ(Resources::Load<AnimatorController>("anim/bad"), nullptr);
  // Stops the test if there is no entry, since the next line reads the last one. The count also
  // rules out a second error that follows from the first.
  ASSERT_EQ(log_.Count(LogLevel::Error), 1) << "exactly one error";
  const std::string& text = log_.Entries().back().text;
  EXPECT_THAT(text, ::testing::HasSubstr("bad.json"));
  EXPECT_THAT(text, ::testing::HasSubstr("component 'AnimatorController'"));
  for (const std::string& part : c.mustMention) EXPECT_THAT(text, ::testing::HasSubstr(part));
}

// The rows play against the small controller written above: Idle and Run in the base layer, Hold
// in the second, a float "speed" and a trigger "win". Field paths count from 0, so the second Run
// in a list of three is reported as poses[2]. The value 1e39 is a valid number in JSON but lies
// beyond the largest float, about 3.4e38.
INSTANTIATE_TEST_SUITE_P(
    Table, AnimatorBadPose,
    ::testing::Values(
        BadPoseCase{"unknown_state",
                    R"("poses": [{"state": "Dance", "arms": {"value": 1}}])",
                    {"field 'poses[0].state'", "[Dance] is not a state of the base layer"}},
        // Only the base layer's states have poses: the renderer draws one body.
        BadPoseCase{"state_of_another_layer",
                    R"("poses": [{"state": "Hold", "arms": {"value": 1}}])",
                    {"field 'poses[0].state'", "[Hold] is not a state of the base layer"}},
        BadPoseCase{"state_given_twice",
                    R"("poses": [{"state": "Run"}, {"state": "Idle"}, {"state": "Run"}])",
                    {"field 'poses[2].state'", "[Run] has a pose already"}},
        BadPoseCase{"unknown_parameter",
                    R"("poses": [{"state": "Run", "lean": {"value": 0.25, "scaledBy": "sped"}}])",
                    {"field 'poses[0].lean.scaledBy'", "[sped] is not a declared float parameter"}},
        BadPoseCase{
            "scaled_by_a_trigger",
            R"("poses": [{"state": "Run", "stride": {"value": 0.7, "scaledBy": "win"}}])",
            {"field 'poses[0].stride.scaledBy'", "[win] is not a declared float parameter"}},
        BadPoseCase{"negative_growth",
                    R"("poses": [{"state": "Run", "lean": {"value": -1.4, "grow": -3}}])",
                    {"field 'poses[0].lean.grow'", "-3 is not a rate of 0 or more"}},
        BadPoseCase{"negative_wave",
                    R"("poses": [{"state": "Run", "bob": {"value": 0.1, "wave": -1}}])",
                    {"field 'poses[0].bob.wave'", "-1 is not a multiple of 0 or more"}},
        BadPoseCase{"bounce_without_a_wave",
                    R"("poses": [{"state": "Run", "bob": {"value": 0.1, "bounce": true}}])",
                    {"field 'poses[0].bob.bounce'", "a bounce needs a wave"}},
        BadPoseCase{"negative_cycle",
                    R"("poseCycle": -11, "poses": [])",
                    {"field 'poseCycle'", "-11 is not a rate of 0 or more"}},
        BadPoseCase{"value_that_is_not_a_number",
                    R"("poses": [{"state": "Run", "arms": {"value": "up"}}])",
                    {"field 'poses[0].arms.value'"}},
        BadPoseCase{"value_beyond_float_range",
                    R"("poses": [{"state": "Run", "arms": {"value": 1e39}}])",
                    {"field 'poses[0].arms.value'", "out of the range of a float"}},
        BadPoseCase{"unknown_part_of_the_body",
                    R"("poses": [{"state": "Run", "head": {"value": 1}}])",
                    {"field 'poses[0].head'", "unknown field"}}),
    [](const auto& row) { return std::string(row.param.label); });

}  // namespace

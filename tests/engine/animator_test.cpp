#include "engine/animator.h"

#include "engine/world.h"
#include "tests/engine/engine_fixture.h"

#include <gmock/gmock.h>

#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace Engine;
using EngineTest::EngineFixture;

const int32_t kSpeed = Animator::StringToHash("speed");
const int32_t kAttack = Animator::StringToHash("attack");
const int32_t kWin = Animator::StringToHash("win");
const int32_t kFail = Animator::StringToHash("fail");

// The runner of tests/fixtures/engine/resources/anim/runner.json: Idle <-> Run by "speed" at
// 0.1, any state -> Attack / Win / Fail by trigger, Attack (0.5 s) back to Idle at its end,
// and a second layer "Carry".
class AnimatorTest : public EngineFixture {
 protected:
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
  EXPECT_EQ(Animator::StringToHash("a"), static_cast<int32_t>(0xe40c292cu));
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
  friend void PrintTo(const SpeedCase& c, std::ostream* os) { *os << c.why; }
};

class AnimatorSpeed : public AnimatorTest, public ::testing::WithParamInterface<SpeedCase> {};

TEST_P(AnimatorSpeed, SwitchesBetweenIdleAndRunBySpeed) {
  const SpeedCase& c = GetParam();
  Animator& a = LoadRunner();
  for (float s : c.speeds) {
    a.SetFloat(kSpeed, s);
    world().RunFrame();
  }
  EXPECT_EQ(a.CurrentStateName(), c.state) << c.why;
}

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
  EXPECT_GT(a.StateTime(), 0.04f) << "not re-entered";
  EXPECT_TRUE(a.IsTriggerSet(kWin)) << "no transition took it";
  a.ResetTrigger(kWin);
  EXPECT_FALSE(a.IsTriggerSet(kWin));
}

TEST_F(AnimatorTest, ResetTriggerBeforeTheFrameCancelsTheTransition) {
  Animator& a = LoadRunner();
  a.SetTrigger(kAttack);
  a.ResetTrigger(kAttack);
  world().RunFrame();
  EXPECT_EQ(a.CurrentStateName(), "Idle");
}

TEST_F(AnimatorTest, AnAttackReturnsToIdleWhenItsClipHasPlayed) {
  Animator& a = LoadRunner();
  a.SetTrigger(kAttack);
  world().RunFrame();
  ASSERT_EQ(a.CurrentStateName(), "Attack");
  world().RunFrames(29);
  EXPECT_EQ(a.CurrentStateName(), "Attack") << "29/60 s of a 0.5 s clip";
  world().RunFrame();
  EXPECT_EQ(a.CurrentStateName(), "Idle") << "30/60 s: the exit time is reached";
  a.SetFloat(kSpeed, 1.0f);
  world().RunFrame();
  EXPECT_EQ(a.CurrentStateName(), "Run");
}

TEST_F(AnimatorTest, LayerWeightsAreClampedAndOnlyExistingLayersTakeThem) {
  Animator& a = LoadRunner();
  a.SetLayerWeight(1, 0.0f);
  EXPECT_EQ(a.GetLayerWeight(1), 0.0f) << "the chest is put down";
  a.SetLayerWeight(1, 1.5f);
  EXPECT_EQ(a.GetLayerWeight(1), 1.0f);
  a.SetLayerWeight(2, 0.5f);
  EXPECT_EQ(a.GetLayerWeight(2), 0.0f);
  EXPECT_TRUE(log_.Contains(LogLevel::Warning, "has no layer 2"));
}

TEST_F(AnimatorTest, AnUndeclaredParameterIsWarnedAboutOnceAndIgnored) {
  Animator& a = LoadRunner();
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
  second->SetFloat(kSpeed, 1.0f);
  world().RunFrame();
  EXPECT_EQ(second->CurrentStateName(), "Run");
  EXPECT_EQ(first.CurrentStateName(), "Idle");
}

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
  EXPECT_EQ(a.CurrentStateName(), "Win");
  a.Play("Dance");
  EXPECT_TRUE(log_.Contains(LogLevel::Error, "no state [Dance]"));
  EXPECT_EQ(a.CurrentStateName(), "Win");
}

TEST_F(AnimatorTest, WithoutAControllerItWarnsOnceAndReadsNothing) {
  Animator& a = *CreateObject("a").AddComponent<Animator>();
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
    Animator& first = LoadRunner();
    crowd_ = {&first, Instantiate(first), Instantiate(first)};
    lone_ = Instantiate(first);
    lone_->SetLayerWeight(1, 0.5f);
    world().RunFrame();  // started: from here each advances every frame
  }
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
  EXPECT_EQ(world().Animators().TickingRecords(), 2u) << "one step per frame for the three";
  // Speeds as a swipe gives them, set on every member alike; one frame each.
  for (const float speed : {0.0f, 1.0f, 1.0f, 0.05f, 0.0f, 1.0f}) {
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
  lone_->SetTrigger(kAttack);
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
  EXPECT_EQ(crowd_[1]->SharedWith(), 3u);
  EXPECT_EQ(world().Animators().TickingRecords(), 2u);
}

TEST_F(AnimatorGroupTest, AnInactiveMemberStopsWhileTheOthersGoOn) {
  world().RunFrames(2);
  const float stoppedAt = crowd_[0]->StateTime();
  crowd_[0]->GetSceneObject().SetActive(false);
  world().RunFrames(4);
  EXPECT_EQ(crowd_[0]->StateTime(), stoppedAt);
  EXPECT_EQ(crowd_[0]->SharedWith(), 1u);
  ExpectLikeTheLoneOne(*crowd_[1], "the others went on");
  crowd_[0]->GetSceneObject().SetActive(true);
  world().RunFrame();
  EXPECT_GT(crowd_[0]->StateTime(), stoppedAt) << "it goes on from where it stopped";
  EXPECT_LT(crowd_[0]->StateTime(), crowd_[1]->StateTime());
}

TEST_F(AnimatorGroupTest, ADestroyedMemberLeavesTheOthersStepping) {
  Destroy(crowd_[0]->GetSceneObject());
  world().RunFrames(3);
  EXPECT_EQ(crowd_[1]->SharedWith(), 2u);
  ExpectLikeTheLoneOne(*crowd_[1], "after the destruction");
}

}  // namespace

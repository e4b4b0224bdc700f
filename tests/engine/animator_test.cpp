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

}  // namespace

/*
 * Places a hammer at z = 10 and checks who sets off which of its triggers, how the head falls and
 * what a hit does to a chaser. In the contact tests a body is moved until its middle meets a
 * trigger's centre; the role table and the hit test call the hammer directly. Falls are timed from
 * the world clock read just after the press, and measured by the joint's angle.
 */
#include "game/level/element/hammer.h"

#include "engine/navigation.h"
#include "engine/particle_system.h"
#include "tests/game/level/element/element_fixture.h"

#include <gtest/gtest.h>

namespace ElementTest {
namespace {

class HammerTest : public ElementFixture {
 protected:
  // A hammer at z = 10: the button just ahead of it, the head raised 90 degrees off to the side.
  Hammer& PlaceHammer() {
    Hammer& hammer = Place<Hammer>("elements/hammer", Vec3(0, 0, 10));
    world().RunFrame(0.02f);
    return hammer;
  }
  // Where a body stands to have its middle at the centre of a trigger volume.
  static Vec3 Into(ElementTrigger& trigger, float bodyMiddle) {
    // Only y is shifted: for a trigger centred at y = 1.0 the master is put at y = 0.1 and a
    // chaser at y = 0.2.
    return trigger.GetTransform().Position() - Vec3(0, bodyMiddle, 0);
  }
  static constexpr float kMasterMiddle = 0.9f;
  static constexpr float kChaserMiddle = 0.8f;
  static float JointAngle(Hammer& hammer) {
    // The fall is a turn about local z, from 90 when raised to 0 when landed.
    return hammer.joint->GetTransform().LocalEulerAngles().z;
  }
};

TEST_F(HammerTest, TheButtonHearsOnlyTheMasterAndTheHeadOnlyChasers) {
  MakeLevel(10);
  Hammer& hammer = PlaceHammer();
  ElementTrigger& button = *hammer.buttonTrigger;
  ElementTrigger& head = *hammer.hammerTrigger;
  // Copied before any contact, so that the later checks can show a press changes y alone.
  const Vec3 buttonAt = button.GetTransform().LocalPosition();

  ChaserEntity& runner = MakeRunner(Vec3(5, 0, 0));
  // The button has to come before the head, because the head kills this runner.
  MoveTo(runner, Into(button, kChaserMiddle));
  EXPECT_FALSE(hammer.IsActivated()) << "a chaser on the button";
  EXPECT_EQ(button.GetTransform().LocalPosition().y, buttonAt.y);
  MoveTo(runner, Into(head, kChaserMiddle));
  EXPECT_FALSE(runner.IsAlive()) << "the head kills before the hammer is released";

  // The head is tried before the button, while the hammer is still unreleased; otherwise
  // IsActivated could not show that this contact releases nothing.
  MoveMaster(Into(head, kMasterMiddle));
  EXPECT_TRUE(body_->IsAlive()) << "the master is never hit";
  EXPECT_FALSE(hammer.IsActivated());

  MoveMaster(Into(button, kMasterMiddle));
  EXPECT_TRUE(hammer.IsActivated());
  const Vec3 pressed = button.GetTransform().LocalPosition();
  EXPECT_EQ(pressed.x, buttonAt.x);
  EXPECT_FLOAT_EQ(pressed.y, -0.16f);
  EXPECT_EQ(pressed.z, buttonAt.z);
  EXPECT_TRUE(body_->IsAlive());
}

TEST_F(HammerTest, ItsThirdTriggerHearsNobody) {
  MakeLevel(10);
  Hammer& hammer = PlaceHammer();
  // The last trigger in the hierarchy is taken as the third one; the two asserts stop the test if
  // that turns out to be the button or the head.
  ElementTrigger& frame = *hammer.GetSceneObject().GetComponentsInChildren<ElementTrigger>().back();
  ASSERT_NE(&frame, hammer.buttonTrigger.Get());
  ASSERT_NE(&frame, hammer.hammerTrigger.Get());
  ChaserEntity& runner = MakeRunner(Vec3(5, 0, 0));
  MoveTo(runner, Into(frame, kChaserMiddle));
  // The detour along x = -10 to z = 22 matters because brushing the button on the way would
  // activate the hammer and fail the last check.
  MoveMaster(Vec3(-10, 0, 0));  // round the button and the head
  MoveMaster(Vec3(-10, 0, 22));
  MoveMaster(Into(frame, kMasterMiddle) + Vec3(-2, 0, 0));
  EXPECT_TRUE(runner.IsAlive());
  EXPECT_FALSE(hammer.IsActivated());
}

struct AnswerRow {
  // Indexes the triggers array in the test below, so the two orders must stay the same.
  int trigger;  // 0 button, 1 head, 2 the third one
  bool headIsTheButton;
  InteractionType expected;
  const char* why;
};

TEST_F(HammerTest, EachTriggerIsAskedForTheRoleItServes) {
  const AnswerRow rows[] = {
      {0, false, InteractionType::Master, "the button hears the master"},
      {1, false, InteractionType::Chaser, "the head hears chasers"},
      {2, false, InteractionType::None, "any other trigger hears nobody"},
      {0, true, InteractionType::Master, "one trigger as both is the button only"},
  };
  for (const AnswerRow& r : rows) {
    // Each row gets its own hammer, since the last row rewires the fields.
    Hammer& hammer = Place<Hammer>("elements/hammer", Vec3(0, 0, 10));
    // Collected before the rewiring, so index 1 still means the head's own trigger.
    ElementTrigger* triggers[] = {
        hammer.buttonTrigger.Get(), hammer.hammerTrigger.Get(),
        hammer.GetSceneObject().GetComponentsInChildren<ElementTrigger>().back()};
    if (r.headIsTheButton) hammer.hammerTrigger = hammer.buttonTrigger;
    EXPECT_EQ(hammer.RegisterTrigger(*triggers[r.trigger]), r.expected) << r.why;
  }
}

TEST_F(HammerTest, TheButtonSinksOnEveryPressAndASecondPressDoesNotRestartTheFall) {
  MakeLevel(10);
  Hammer& hammer = PlaceHammer();
  // Every time below assumes a fall of 1 s, so another default stops the test here.
  ASSERT_EQ(hammer.fallTime, 1.0f) << "the default";
  ElementTrigger& button = *hammer.buttonTrigger;
  EXPECT_NEAR(JointAngle(hammer), 90.0f, 1e-3f) << "raised by the level data";

  MoveMaster(Into(button, kMasterMiddle));
  const double pressed = world().Now();
  RunUntil(pressed + 0.5);
  // Progress is the fourth power of the elapsed share: 0.5^4 = 0.0625, which leaves 84.375
  // degrees. A steady fall would already be at 45.
  EXPECT_NEAR(JointAngle(hammer), 90.0f * (1.0f - 0.0625f), 0.01f)
      << "a sixteenth of the way down at 0.5 s";

  // Off the button and on again: it sinks again, the fall goes on as it was.
  Engine::Vec3 up = button.GetTransform().LocalPosition();
  // Lifted by hand, or the -0.16 left by the first press would pass for a second sinking.
  up.y = 0.0f;
  button.GetTransform().SetLocalPosition(up);
  MoveMaster(Into(button, kMasterMiddle) + Vec3(0, 0, -4));
  MoveMaster(Into(button, kMasterMiddle));
  EXPECT_FLOAT_EQ(button.GetTransform().LocalPosition().y, -0.16f);

  RunUntil(pressed + 0.95);
  // 0.95^4 is about 0.81, so some 17 degrees are still left.
  EXPECT_GT(JointAngle(hammer), 1.0f) << "still falling at 0.95 s";
  RunUntil(pressed + 1.0);
  // The second press came after 0.5 s, so a fall begun again from 90 degrees would still be above
  // 84 here.
  EXPECT_NEAR(JointAngle(hammer), 0.0f, 1e-3f) << "lands at 1 s, not 1 s after the second press";
  RunUntil(pressed + 2.0);
  EXPECT_NEAR(JointAngle(hammer), 0.0f, 1e-3f) << "and lies still";

  const std::vector<GameEvent> released = told_.EventsOf(GameEventKind::HammerReleased);
  // Two presses, one release: the event belongs to the start of the fall and not to the button.
  ASSERT_EQ(released.size(), 1u);
  EXPECT_EQ(released[0].name, "Hammer");
}

TEST_F(HammerTest, TheHeadThrowsUpTheDustItsLevelDataGivesItWhenItLands) {
  MakeLevel(10);
  Hammer& hammer = PlaceHammer();
  Engine::SceneObject& dustObject = world().CreateObject("Dust");
  // Kept inactive until playOnActivate is off, so that coming alive emits nothing and the count at
  // 0.95 s can be 0.
  dustObject.SetActive(false);
  dustObject.GetTransform().SetParent(&hammer.hammerTrigger->GetTransform(), false);
  auto* dust = dustObject.AddComponent<Engine::ParticleSystem>();
  dust->playOnActivate = false;
  // Two seconds outlast the check made 0.05 s after landing, so the whole burst is still there to
  // count.
  dust->lifetime = {2.0f, 2.0f};
  dustObject.SetActive(true);
  MoveMaster(Into(*hammer.buttonTrigger, kMasterMiddle));
  const double pressed = world().Now();
  RunUntil(pressed + 0.95);
  EXPECT_EQ(dust->LiveCount(), 0) << "still falling";
  RunUntil(pressed + 1.05);
  EXPECT_EQ(dust->LiveCount(), dust->burstCount) << "landed at 1 s";
}

TEST_F(HammerTest, SevenInTenDrawsSwitchTheHitChasersAgentOffAndEveryHitKills) {
  // Each hit's draw is known beforehand by seeding the one generator twice.
  MakeLevel(21, "roles/chaser");
  Hammer& hammer = PlaceHammer();
  int agentsOff = 0;
  for (uint32_t seed = 1; seed <= 20; ++seed) {
    Engine::Random::Seed(seed);
    const float draw = Engine::Random::Value();
    // Value() used up the draw, so the seed is set again. The forecast holds only while
    // HitChaser's agent decision takes the first draw after seeding.
    Engine::Random::Seed(seed);
    // Seeds 1 to 20 double as indexes, so each hit finds a fresh chaser and the one at index 0 is
    // left as the single survivor.
    ChaserEntity& chaser = *group_->Entities()[seed];
    hammer.HitChaser(chaser);
    EXPECT_FALSE(chaser.IsAlive()) << "seed " << seed;
    const bool agentOn = chaser.m_navMeshAgent->IsEnabled();
    // The bound itself keeps the agent: 0.69 switches it off, 0.70 does not.
    EXPECT_EQ(agentOn, draw >= 0.7f) << "seed " << seed << ", draw " << draw;
    agentsOff += agentOn ? 0 : 1;
  }
  EXPECT_GT(agentsOff, 0) << "the seeds cover both sides of 0.7";
  EXPECT_LT(agentsOff, 20);
  EXPECT_EQ(group_->AliveCount(), 1);
  const std::vector<GameEvent> kills = told_.EventsOf(GameEventKind::ChasersKilled);
  ASSERT_EQ(kills.size(), 20u);
  EXPECT_EQ(kills[0].name, "hammer");
  EXPECT_EQ(kills[0].count, 1);
}

}  // namespace
}  // namespace ElementTest

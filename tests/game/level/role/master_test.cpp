/*
 * Sets up a master inside a level scene whose stages are probes, gives it one order per test, runs
 * frames where time matters, and then reads the transforms, the collider, the animator and the
 * probes' counters. The level record has to be in place before the master is made, and a frame has
 * to pass before the scene has a running stage that can be stopped. The later fixture adds a crowd
 * of 30 and real trigger volumes, so that the end-of-lane reactions arrive through physics
 * contacts instead of direct calls.
 */
#include "game/level/role/master.h"

#include "game/level/role/master_entity.h"
#include "tests/game/level/role/roles_fixture.h"
#include "tests/support/expect_near.h"

#include <gtest/gtest.h>

namespace RoleTest {
namespace {

using Engine::Vec3;
using TestSupport::ExpectNear;

constexpr float kTolerance = 1e-5f;

class MasterTest : public RolesFixture {
 protected:
  // A lane 6 wide; the master runs at 8 per second.
  MasterTest() {
    // Order matters: the record feeds lane width and speed, and the master registers with a scene
    // that must already exist.
    UseLevel(Level(1, 6, 8));
    MakeLevelScene();
    master_ = &MakeMaster();
    body_ = master_->entity.Get();
  }

  Master* master_ = nullptr;
  MasterEntity* body_ = nullptr;
};

TEST_F(MasterTest, OnCreationItRegistersHidesTheBloodAndOwnsItsBody) {
  EXPECT_EQ(scene_->Master(), master_);
  EXPECT_FALSE(master_->m_bloodParticle->IsActiveSelf());
  EXPECT_EQ(master_->EntityTrans(), &body_->GetTransform());
  // The body reports to this master: its death reaches the level scene.
  world().RunFrame();
  // The frame just run has started the running stage, so the death finds something to stop.
  body_->GoDie();
  EXPECT_EQ(play_->stops, 1) << "the run stops";
  EXPECT_EQ(end_->starts, 0) << "and no finale follows a dead master";
}

struct MoveRow {
  float startX;
  float delta;
  float expectedX;
  const char* why;
};

TEST_F(MasterTest, MoveShiftsTheBodyByTheLaneWidthTimesDeltaWithinTheLane) {
  // The new x is start + delta * 6, held within half a lane (3) of the middle. For example, 2.5 +
  // 0.25 * 6 = 4 becomes 3, and 2.5 - 6 = -3.5 becomes -3.
  const MoveRow rows[] = {
      {2.5f, 0.25f, 3.0f, "stops at the right edge, not 4"},
      {2.5f, -1.0f, -3.0f, "a full lane width to the left ends at the left edge"},
      {2.5f, 0.0f, 2.5f, "no delta, no move"},
      {-1.0f, 0.25f, 0.5f, "inside the lane"},
  };
  for (const MoveRow& r : rows) {
    body_->GetTransform().SetPosition(Vec3(r.startX, 0.4f, 7));
    master_->Move(r.delta);
    // The whole vector is compared, so a move that disturbed the height or the distance run would
    // fail as well.
    ExpectNear(body_->GetTransform().Position(), Vec3(r.expectedX, 0.4f, 7), kTolerance, r.why);
  }
}

TEST_F(MasterTest, RunningInPlaceAfterIdleAnimatesButNeitherMovesNorSwitchesPhysicsOn) {
  master_->Idle();
  master_->Run(false);
  world().RunFrames(10);
  EXPECT_EQ(body_->Animator()->GetFloat("speed"), 1.0f);
  EXPECT_FALSE(body_->Collider()->IsEnabled());
  ExpectNear(master_->GetTransform().Position(), Vec3(0, 0, 0), kTolerance);

  // There is no Idle in between: going from running in place to a real run must itself switch on
  // movement and the collider.
  master_->Run(true);
  EXPECT_TRUE(body_->Collider()->IsEnabled());
  world().RunFrames(30);  // half a second at 8 per second
  ExpectNear(master_->GetTransform().Position(), Vec3(0, 0, 4), kTolerance);

  master_->Idle();
  world().RunFrames(10);
  // Ten more frames at the old speed would have added over a unit, so an unchanged z shows that
  // Idle stops the run and keeps the place.
  ExpectNear(master_->GetTransform().Position(), Vec3(0, 0, 4), kTolerance);
  EXPECT_EQ(body_->Animator()->GetFloat("speed"), 0.0f);
  EXPECT_FALSE(body_->Collider()->IsEnabled());
}

TEST_F(MasterTest, TheEndLineIsReachedOnce) {
  auto* probe = world().CreateObject("ProbeMaster").AddComponent<ProbeMaster>();
  // Handing the body to a probe lets the reports be counted directly, without the real master
  // reacting to them.
  body_->Init(probe);
  // The collider starts switched on, so finding it off below is the work of ReachEndLine.
  body_->EnablePhysics();
  body_->ReachEndLine();
  body_->ReachEndLine();
  EXPECT_EQ(probe->reachedEndLine, 1);
  EXPECT_FALSE(body_->Collider()->IsEnabled());
}

TEST_F(MasterTest, ReachingTheEndLineWithTheRealMasterStartsTheFinale) {
  world().RunFrame();
  body_->ReachEndLine();
  EXPECT_EQ(play_->stops, 1);
  EXPECT_EQ(end_->starts, 1);
}

TEST_F(MasterTest, FailHidesTheCrownAndTheModelAndShowsTheBlood) {
  master_->Fail();
  EXPECT_TRUE(master_->m_bloodParticle->IsActiveSelf());
  EXPECT_FALSE(master_->m_crown->IsActiveSelf());
  EXPECT_FALSE(body_->Animator()->GetSceneObject().IsActiveSelf());
  // No frame has run since Fail, so the trigger is read before the animator has had an update in
  // which to act on it.
  EXPECT_TRUE(body_->Animator()->IsTriggerSet(Engine::Animator::StringToHash("fail")));
  EXPECT_TRUE(body_->GetSceneObject().IsActiveSelf()) << "the body itself stays";
  // Failing is not dying: only the model is hidden, and the body object stays active.
  EXPECT_TRUE(body_->IsAlive());
  EXPECT_TRUE(master_->IsInvoking("TryAgain"));
  // Without a HUD the replay call finds nothing to show, and that is all.
  world().RunSeconds(3.1f);
  EXPECT_FALSE(master_->IsInvoking("TryAgain"));
}

struct OfferRow {
  bool win;
  const char* shown;   // the button offered 3 seconds later
  const char* hidden;  // the other one
};

TEST_F(MasterTest, ThreeSecondsAfterTheOutcomeTheHudOffersTheNextLevelOrAReplay) {
  for (const OfferRow r : {OfferRow{true, "NextButton", "ReplayButton"},
                           OfferRow{false, "ReplayButton", "NextButton"}}) {
    // The fixture has already built a master, and the second row must not inherit the first row's
    // outcome. master_ and body_ are not renewed here, so the loop works with its own references.
    RestartWorld();
    UseLevel(Level(1, 6, 8));
    MakeLevelScene();
    Master& master = MakeMaster();
    UI_Controller& hud = MakeHud();
    world().RunFrame();
    // Finds the button object by name. A name that does not match the next-level button falls
    // through to the other one, so a misspelt row would test the wrong button.
    const auto button = [&hud](const char* name) {
      return hud.nextLevelButton->GetSceneObject().Name() == name
                 ? &hud.nextLevelButton->GetSceneObject()
                 : &hud.currenLevelButton->GetSceneObject();
    };
    // The deadline is measured on the world clock from the moment of the outcome, so the checks at
    // 2.95 and 3.05 close in on 3 seconds from both sides.
    const double at = world().Now();
    r.win ? master.Win() : master.Fail();
    while (world().Now() < at + 2.95) world().RunFrame();
    EXPECT_FALSE(button(r.shown)->IsActiveSelf()) << r.shown << " at 2.95 s";
    while (world().Now() < at + 3.05) world().RunFrame();
    EXPECT_TRUE(button(r.shown)->IsActiveSelf()) << r.shown << " at 3.05 s";
    EXPECT_FALSE(button(r.hidden)->IsActiveSelf()) << r.hidden;
  }
}

TEST_F(MasterTest, WinShowsTheEffectAndAsksForTheNextLevelButtonThreeSecondsLater) {
  master_->Win();
  EXPECT_TRUE(master_->m_particle->IsActiveSelf());
  EXPECT_TRUE(body_->Animator()->IsTriggerSet(Engine::Animator::StringToHash("win")));
  world().RunSeconds(2.9f);
  EXPECT_TRUE(master_->IsInvoking("SwitchNextLevel"));
  // 2.9 + 0.2 = 3.1 seconds, just past the delay of 3.
  world().RunSeconds(0.2f);
  EXPECT_FALSE(master_->IsInvoking("SwitchNextLevel"));
  EXPECT_FALSE(log_.Contains(Engine::LogLevel::Error, "SwitchNextLevel"))
      << "the method is registered";
}

TEST_F(MasterTest, PuttingDownTheChestDropsTheCarryPoseAndSetsItOnTheBody) {
  master_->PutDownChest();
  // Layer 1 blends in the carrying pose, so weight 0 leaves only the base animation.
  EXPECT_EQ(body_->Animator()->GetLayerWeight(1), 0.0f);
  Engine::Transform& chest = body_->chest->GetTransform();
  EXPECT_EQ(chest.Parent(), &body_->GetTransform());
  ExpectNear(chest.LocalPosition(), Vec3(0, 0, 0.43f), kTolerance);
  const Vec3 forward = chest.Rotation() * Vec3(0, 0, 1);
  ExpectNear(forward, Vec3(0, 1, 0), kTolerance, "turned -90 degrees about x: its front faces up");
}

struct StairsRow {
  float offset;  // from the master to its place, along x
  bool walks;
  const char* why;
};

TEST_F(MasterTest, OnTheStairsADirectionOfOneTenthOrLessCountsAsArrived) {
  SixPyramidConstructor& pyramid = MakeStairs(Vec3(0, 1, 20));
  Vec3 unused(0.0f);
  ASSERT_TRUE(
      pyramid.AddCount(master_->GetSceneObject(), unused));  // its own pyramid: head for the place
  const StairsRow rows[] = {
      {0.1f, false, "exactly 0.1 is arrival"},
      {0.05f, false, "inside"},
      {0.2f, true, "further away it walks"},
  };
  for (const StairsRow& r : rows) {
    master_->GetTransform().SetPosition(Vec3(0.0f));
    // Physics is switched on again for each row, so the check below shows that MoveToEndStairs
    // turns it off even when there is no way to walk.
    body_->EnablePhysics();
    master_->MoveToEndStairs(Vec3(r.offset, 0, 0));
    EXPECT_FALSE(body_->Collider()->IsEnabled()) << r.why;
    world().RunFrame(0.05f);
    // The offset is used unnormalised as the direction, so the step shrinks with the distance: 0.2
    // * 0.05 s * 8 = 0.08, not the 0.4 of a full-speed step.
    const float travelled = r.walks ? r.offset * 0.05f * 8.0f : 0.0f;
    ExpectNear(master_->GetTransform().Position(), Vec3(travelled, 0, 0), kTolerance, r.why);
    EXPECT_EQ(body_->Animator()->GetFloat("speed"), r.walks ? 1.0f : 0.0f) << r.why;
  }
}

// ---- the body's three end-of-lane volumes, through real trigger contacts ----

class MasterBodyVolumes : public MasterTest {
 protected:
  MasterBodyVolumes() {
    group_ = &MakeGroup("roles/bare_chaser");
    // With the leader this makes 30, the number the volume tests count down from.
    group_->Count(CountOperator::Add, 29);
    world().RunFrame();
    body_->EnablePhysics();
  }
  // Puts the body into a volume at z = 10 and lets the physics see it.
  void Enter() {
    // Moving the controller carries the body along as its child, and the body's collider is what
    // meets the volume.
    master_->GetTransform().SetPosition(Vec3(0, 0, 10));
    world().RunFrames(3);
  }
  ChaserGroup* group_ = nullptr;
};

TEST_F(MasterBodyVolumes, AnEndTriggerKillsABatchOfChasers) {
  MakeVolume("EndTrigger", Vec3(0, 0, 10));
  Enter();
  // One contact costs 10 of the 30. Three frames pass in Enter, so staying inside the volume must
  // not take a second batch.
  EXPECT_EQ(group_->AliveCount(), 20);
  EXPECT_EQ(play_->stops, 0);
  EXPECT_EQ(end_->starts, 0);
}

TEST_F(MasterBodyVolumes, AFinishVolumeStandsTheRolesStill) {
  // The reaction hangs on the tag here; the layer is an ordinary one.
  MakeVolume("LevelElement", Vec3(0, 0, 10), "Finish");
  Enter();
  EXPECT_EQ(play_->stops, 1);
  EXPECT_EQ(end_->starts, 0);
  EXPECT_EQ(group_->AliveCount(), 30);
}

TEST_F(MasterBodyVolumes, AnEndStageVolumeStartsTheFinale) {
  MakeVolume("EndStage", Vec3(0, 0, 10));
  Enter();
  EXPECT_EQ(end_->starts, 1);
  EXPECT_EQ(group_->AliveCount(), 30);
}

TEST_F(MasterBodyVolumes, AVolumeWithTheTagAndALayerRunsBothTests) {
  MakeVolume("EndStage", Vec3(0, 0, 10), "Finish");
  Enter();
  EXPECT_EQ(play_->stops, 1);
  // The tag alone leaves this at 0, as the Finish test shows, so the finale must come from the
  // layer.
  EXPECT_EQ(end_->starts, 1);
}

}  // namespace
}  // namespace RoleTest

/*
 * Checks the life cycle shared by the bodies of chasers and the master: dying, reviving, switching
 * physics and driving the animator. Each body is given a probe as its owner, and the probe counts
 * reports and, for a chaser, notes the body's state at the moment of the report. The main rule is
 * one report per life, whichever of the two death calls comes first, and Rebirth opens the next
 * life. Frames are run only where a delayed hide, a contact or an animator change needs them.
 */
#include "game/level/role/role_entity.h"

#include "tests/game/level/role/roles_fixture.h"

#include <gtest/gtest.h>

namespace RoleTest {
namespace {

using Engine::Vec3;

class RoleEntityTest : public RolesFixture {
 protected:
  RoleEntityTest() { UseLevel(Level(1)); }

  // The master's body from its template, owned by a probe instead of the master.
  MasterEntity& MakeMasterBody() {
    Master& master = MakeMaster();
    owner_ = world().CreateObject("ProbeMaster").AddComponent<ProbeMaster>();
    // From here on deaths go to the probe; the template had tied the body to the real master.
    master.entity->Init(owner_);
    return *master.entity;
  }

  // Null until MakeMasterBody has run.
  ProbeMaster* owner_ = nullptr;
};

// The owner's bookkeeping runs inside the report, so what it sees of the body is fixed.
TEST_F(RoleEntityTest, GoDieReportsWithPhysicsOffWhileTheBodyStillCountsAlive) {
  ProbeGroup* owner = nullptr;
  ChaserEntity& chaser = MakeChaser(owner);
  // Physics must be on beforehand, or the report could not show that GoDie switches it off before
  // telling the owner.
  chaser.EnablePhysics();
  chaser.GoDie();
  EXPECT_EQ(owner->dead, 1);
  EXPECT_TRUE(owner->aliveWhileReported);
  // The probe starts with this flag true and the alive flag false, so both expectations need a
  // report that really looked at the body.
  EXPECT_FALSE(owner->physicsOnWhileReported);
  EXPECT_FALSE(chaser.IsAlive());
  EXPECT_TRUE(chaser.Rigidbody()->isKinematic);
}

TEST_F(RoleEntityTest, GoDieOnADeadBodyDoesNotReportAgain) {
  MasterEntity& body = MakeMasterBody();
  body.GoDie();
  body.GoDie();
  body.GoDieUnBloom();
  EXPECT_EQ(owner_->dead, 1);
  EXPECT_FALSE(body.IsAlive());
}

TEST_F(RoleEntityTest, GoDieUnBloomHidesTheModelFirstAndLeavesTheBodyAlive) {
  ProbeGroup* owner = nullptr;
  ChaserEntity& chaser = MakeChaser(owner);
  chaser.EnablePhysics();
  chaser.GoDieUnBloom();
  EXPECT_EQ(owner->dead, 1);
  EXPECT_FALSE(owner->modelShownWhileReported) << "the model is hidden before the owner hears";
  EXPECT_FALSE(owner->physicsOnWhileReported);
  EXPECT_TRUE(chaser.IsAlive()) << "alive until the hide";
  // The object must stay active for now, since this kind of death hides it only after a delay.
  EXPECT_TRUE(chaser.GetSceneObject().IsActiveSelf());
}

// IsAlive stays true until the hide, yet the death is already counted: a second death in the
// meantime must not lower the owner's count again.
TEST_F(RoleEntityTest, ASecondDeathWhileTheHideIsPendingIsNotReportedAgain) {
  ProbeGroup* owner = nullptr;
  ChaserEntity& chaser = MakeChaser(owner);
  chaser.GoDieUnBloom();
  ASSERT_TRUE(chaser.IsAlive());
  // Both ways of dying are tried during the wait, because a guard that looked only at IsAlive
  // would let them through.
  chaser.GoDie();
  chaser.GoDieUnBloom();
  EXPECT_EQ(owner->dead, 1);
  // Once revived the body can die, and be counted, again.
  world().RunFrames(40);
  // The 40 frames before this let the pending hide finish. The count then rises from 1 to 2, so
  // the two ignored deaths were not saved up.
  chaser.Rebirth();
  chaser.GoDie();
  EXPECT_EQ(owner->dead, 2);
}

TEST_F(RoleEntityTest, ABodyWhoseParentIsInactiveCountsAlive) {
  MasterEntity& body = MakeMasterBody();
  // The body sits under the master's controller object.
  body.GetTransform().Parent()->GetSceneObject().SetActive(false);
  // IsAlive has to go by the body's own state; asking the hierarchy would call this body dead and
  // block its death report.
  EXPECT_FALSE(body.GetSceneObject().IsActiveInHierarchy());
  EXPECT_TRUE(body.IsAlive());
  body.GoDie();
  EXPECT_EQ(owner_->dead, 1) << "so it can still die";
  EXPECT_FALSE(body.IsAlive());
}

TEST_F(RoleEntityTest, PhysicsSwitchedOffAndOnAgainReactsToTriggerVolumes) {
  ProbeGroup* owner = nullptr;
  ChaserEntity& chaser = MakeChaser(owner);
  // The box is 1 deep around z = 10, so a chaser at z = 0 starts well clear of it.
  MakeVolume("OutGround", Vec3(0, 0, 10));
  chaser.DisablePhysics();
  world().RunFrame();
  chaser.GetTransform().SetPosition(Vec3(0, 0, 10));
  world().RunFrames(3);
  EXPECT_TRUE(chaser.IsAlive()) << "physics off: no contacts";

  // Back outside before physics returns, with two frames to settle, so the next move is a fresh
  // entry into the volume.
  chaser.GetTransform().SetPosition(Vec3(0, 0, 0));
  chaser.EnablePhysics();
  world().RunFrames(2);
  chaser.GetTransform().SetPosition(Vec3(0, 0, 10));
  world().RunFrames(3);
  EXPECT_FALSE(chaser.IsAlive()) << "physics on again: the volume is felt";
  EXPECT_EQ(owner->dead, 1);
}

TEST_F(RoleEntityTest, ADestroyedRigidBodyIsLookedUpAgain) {
  ProbeGroup* owner = nullptr;
  ChaserEntity& chaser = MakeChaser(owner);
  chaser.EnablePhysics();
  Engine::Destroy(*chaser.Rigidbody());
  world().RunFrame();
  auto* fresh = chaser.GetSceneObject().AddComponent<Engine::RigidBody>();
  // The new body starts non-kinematic, so the last check passes only if DisablePhysics reached
  // this one and not a remembered pointer to the old.
  ASSERT_FALSE(fresh->isKinematic);
  chaser.DisablePhysics();
  EXPECT_EQ(chaser.Rigidbody(), fresh);
  EXPECT_TRUE(fresh->isKinematic);
}

TEST_F(RoleEntityTest, TheAnimatorIsFoundOnTheModelAndOnlyEverGetsZeroOrOne) {
  MasterEntity& body = MakeMasterBody();
  ASSERT_NE(body.Animator(), nullptr);
  EXPECT_EQ(body.Animator()->GetSceneObject().Name(), "Model");
  body.PlayIdleAnim();
  body.PlayRunAnim();
  EXPECT_EQ(body.Animator()->GetFloat("speed"), 1.0f);
  world().RunFrame();
  // The parameter changes at once, but the state follows only when a frame updates the animator.
  EXPECT_EQ(body.Animator()->CurrentStateName(), "Run");
  body.PlayIdleAnim();
  world().RunFrame();
  EXPECT_EQ(body.Animator()->CurrentStateName(), "Idle");
}

// Level data that leaves references empty: every call skips what is missing instead of crashing.
TEST_F(RoleEntityTest, RolesWithoutTheirSceneDataSkipWhatIsMissing) {
  MakeLevelScene();
  // Added straight to an empty object, so none of the references a template would fill are set.
  Master& master = *world().CreateObject("BareMaster").AddComponent<Master>();
  master.Run(true);
  master.Move(0.5f);
  master.Win();
  master.Fail();
  master.PutDownChest();
  master.MoveToEndStairs(Vec3(0, 1, 2));  // no stairs finale in the scene
  master.Idle();
  EXPECT_EQ(master.EntityTrans(), nullptr);

  auto* body = world().CreateObject("BareBody").AddComponent<MasterEntity>();
  // The bare body reports to the bare master, so ReachEndLine below runs through both with nothing
  // filled in.
  body->Init(&master);
  body->PutDownChest();
  body->PlayWinAnim();
  body->EnablePhysics();
  body->ReachEndLine();

  ProbeGroup* owner = nullptr;
  ChaserEntity& chaser = MakeChaser(owner, "roles/bare_chaser");
  chaser.ChangeTargetPosition(Vec3(1, 0, 0));
  chaser.PlayAttackAnim();
  chaser.AddForce(Vec3(0, 0, 1));
  chaser.AddForceStrength(Vec3(0, 0, 1));
  chaser.MoveToEndStairs(Vec3(0, 0, 3));
  // Death, revival and a second death in the other manner give the two dead reports and one alive
  // report counted at the end.
  chaser.GoDie();
  chaser.Rebirth();
  chaser.GoDieUnBloom();
  chaser.HideNavMeshAgent(true);
  // Gives the delayed hide time to run, so a missing reference met there would also show in the
  // log.
  world().RunSeconds(1.0f);
  EXPECT_EQ(owner->dead, 2);
  EXPECT_EQ(owner->alive, 1);
  EXPECT_EQ(log_.Count(Engine::LogLevel::Error), 0);
}

}  // namespace
}  // namespace RoleTest

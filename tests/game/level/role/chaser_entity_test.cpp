/*
 * Takes one chaser through death, revival, pushes and the walk on the end stairs, with a probe
 * group as its owner and a plain object as its slot. A death through GoDie shows its effects and
 * leaves a splat at once, but IsAlive turns false only when a hide timer runs out half a second
 * later; a revival in between has to cancel that timer. Positions are set directly, while timers,
 * contacts and pushes take effect as frames run, so the order of moving, dying and running frames
 * decides what a test sees.
 */
#include "game/level/role/chaser_entity.h"

#include "tests/game/level/role/roles_fixture.h"
#include "tests/support/expect_near.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace RoleTest {
namespace {

using Engine::Vec3;
using TestSupport::ExpectNear;

constexpr float kTolerance = 1e-5f;

class ChaserEntityTest : public RolesFixture {
 protected:
  ChaserEntityTest() {
    UseLevel(Level(1));
    chaser_ = &MakeChaser(owner_);
    slot_ = &world().CreateObject("target");
    slot_->GetTransform().SetPosition(Vec3(1, 0, 2));
    // One object fills both arguments, so moving slot_ is enough to change where a revival puts
    // the chaser.
    chaser_->SetTarget(slot_, slot_);
  }
  // Runs frames of 0.05 s until `seconds` have passed since the test began.
  void RunUntil(double seconds) {
    while (world().Now() + 1e-6 < seconds) world().RunFrame(0.05f);
  }

  // Its alive and dead fields count the reports received, not the members: alive stays 0 for a
  // living chaser that was never revived.
  ProbeGroup* owner_ = nullptr;
  ChaserEntity* chaser_ = nullptr;
  Engine::SceneObject* slot_ = nullptr;
};

TEST_F(ChaserEntityTest, InitHidesTheEffectsAndFindsTheAgent) {
  EXPECT_FALSE(chaser_->m_particle->IsActiveSelf());
  EXPECT_FALSE(chaser_->m_particleFloor->IsActiveSelf());
  EXPECT_EQ(chaser_->m_navMeshAgent.Get(), chaser_->GetComponent<Engine::NavAgent>());
}

TEST_F(ChaserEntityTest, ARevivedChaserStandsAtItsSlotsCurrentPositionWithModelAndAgent) {
  chaser_->EnablePhysics();
  chaser_->GetTransform().SetPosition(Vec3(-3, 0, 9));
  chaser_->GoDieUnBloom();
  // Runs past the half second, so the revival starts from a finished death with the model already
  // hidden.
  RunUntil(0.6);
  ASSERT_FALSE(chaser_->IsAlive());
  // Switched off by hand so that the check below proves Rebirth switches it on.
  chaser_->m_navMeshAgent->SetEnabled(false);
  // Moved after the death: a revival that used the place known at SetTarget would land at (1, 0,
  // 2) instead.
  slot_->GetTransform().SetPosition(Vec3(4, 0, 20));

  chaser_->Rebirth();
  EXPECT_TRUE(chaser_->IsAlive());
  ExpectNear(chaser_->GetTransform().Position(), Vec3(4, 0, 20), kTolerance);
  EXPECT_TRUE(ModelShown(*chaser_)) << "the model hidden by the death is shown again";
  EXPECT_TRUE(chaser_->m_navMeshAgent->IsEnabled());
  EXPECT_TRUE(chaser_->Collider()->IsEnabled());
  EXPECT_FALSE(chaser_->Rigidbody()->isKinematic);
  EXPECT_FALSE(chaser_->m_particle->IsActiveSelf());
  EXPECT_EQ(owner_->alive, 1);
}

TEST_F(ChaserEntityTest, RebirthOfALivingChaserDoesNothing) {
  chaser_->Rebirth();
  EXPECT_EQ(owner_->alive, 0);
  // Still at the origin and not at the slot's (1, 0, 2), so the call did not even move it.
  ExpectNear(chaser_->GetTransform().Position(), Vec3(0, 0, 0), kTolerance);
}

TEST_F(ChaserEntityTest, ADeathHidesTheBodyHalfASecondLater) {
  chaser_->GoDieUnBloom();
  // The checks stand one 0.05 s frame to either side of 0.5 s, so it does not matter in which
  // frame near 0.5 s the timer fires.
  RunUntil(0.45);
  EXPECT_TRUE(chaser_->IsAlive()) << "at 0.45 s";
  RunUntil(0.55);
  EXPECT_FALSE(chaser_->IsAlive()) << "at 0.55 s";
}

TEST_F(ChaserEntityTest, ARevivalCancelsThePendingHideOfTheDeathItUndoes) {
  chaser_->GoDie();
  RunUntil(0.2);
  // IsAlive is still true at 0.2 s, yet this call does revive and report. Rebirth must therefore
  // tell a dying chaser from a living one by something other than IsAlive.
  chaser_->Rebirth();
  EXPECT_FALSE(chaser_->IsInvoking("HideEntity"));
  RunUntil(1.0);
  EXPECT_TRUE(chaser_->IsAlive()) << "still visible and counted after the old hide was due";
  EXPECT_EQ(owner_->dead, 1);
  EXPECT_EQ(owner_->alive, 1);
}

// Thousands of members never die: their effects cost nothing until a death shows them.
TEST_F(ChaserEntityTest, ALivingChaserCarriesNoEffectObjectsUntilItsFirstDeath) {
  EXPECT_EQ(chaser_->GetTransform().ChildCount(), 1) << "only the model";
  // IfMade only looks. Reaching the effect through the arrow, as other tests do, would create it
  // and spoil this check.
  EXPECT_EQ(chaser_->m_particle.IfMade(), nullptr);
  chaser_->Rebirth();
  chaser_->Init(owner_);
  EXPECT_EQ(chaser_->m_particle.IfMade(), nullptr) << "hiding an effect does not make it";
  chaser_->GetTransform().SetPosition(Vec3(2, 0, 3));
  chaser_->GoDie();
  Engine::SceneObject* fx = chaser_->m_particle.IfMade();
  ASSERT_NE(fx, nullptr);
  EXPECT_TRUE(fx->IsActiveSelf());
  // The effect appears 0.8 above the chaser's position at the moment of death, so (2, 0, 3) gives
  // (2, 0.8, 3).
  ExpectNear(fx->GetTransform().Position(), Vec3(2, 0.8f, 3), kTolerance);
  EXPECT_EQ(CountActiveRoots("FloorSplat"), 1);
}

TEST_F(ChaserEntityTest, DyingAgainLeavesAnotherSplatButReportsOnce) {
  chaser_->GetTransform().SetPosition(Vec3(2, 0, 3));
  chaser_->GoDie();
  EXPECT_TRUE(chaser_->m_particle->IsActiveSelf());
  EXPECT_EQ(CountActiveRoots("FloorSplat"), 1);
  // No frame has run since the first call, so the first hide is still pending when the second
  // death arrives.
  chaser_->GoDie();
  EXPECT_EQ(owner_->dead, 1);
  EXPECT_EQ(CountActiveRoots("FloorSplat"), 2);
  EXPECT_TRUE(chaser_->IsInvoking("HideEntity"));
  EXPECT_FALSE(chaser_->m_particleFloor->IsActiveSelf())
      << "the template of the splat stays inactive";
}

TEST_F(ChaserEntityTest, TheFloorSplatIsLeftWhereTheChaserDied) {
  chaser_->GetTransform().SetPosition(Vec3(2, 0, 3));
  // Read before the death, while the template still moves with the chaser; this is where the splat
  // has to stay.
  const Vec3 at = chaser_->m_particleFloor->GetTransform().Position();
  chaser_->GoDie();
  // Moved far away, so a splat still attached to the chaser would be found in the wrong place.
  chaser_->GetTransform().SetPosition(Vec3(-5, 0, 40));
  world().RunFrames(40);
  int found = 0;
  std::vector<Engine::SceneObject*> all;
  Engine::detail::CollectInOrder(world().Objects(), true, all);
  for (Engine::SceneObject* o : all)
    if (o->Name() == "FloorSplat" && !o->GetTransform().Parent()) {
      ++found;
      ExpectNear(o->GetTransform().Position(), at, kTolerance);
    }
  EXPECT_EQ(found, 1) << "the splat belongs to the scene and outlives the hide";
}

TEST_F(ChaserEntityTest, PastTheBoundTheOldestSplatIsMovedToTheNewestDeath) {
  const int deaths = static_cast<int>(Orvo::Level::Role::FloorSplats::kMaxSplats) + 6;
  for (int i = 0; i < deaths; ++i) {
    // The loop index becomes z, which makes each death's splat recognisable afterwards.
    chaser_->GetTransform().SetPosition(Vec3(0, 0, static_cast<float>(i)));
    chaser_->GoDie();
    // Makes the next GoDie a new death without running any frames.
    chaser_->Rebirth();
  }
  EXPECT_EQ(CountActiveRoots("FloorSplat"),
            static_cast<int>(Orvo::Level::Role::FloorSplats::kMaxSplats));
  // The first six places were given up to the last six deaths.
  std::vector<float> zs;
  std::vector<Engine::SceneObject*> all;
  Engine::detail::CollectInOrder(world().Objects(), true, all);
  for (Engine::SceneObject* o : all)
    if (o->Name() == "FloorSplat" && !o->GetTransform().Parent())
      zs.push_back(o->GetTransform().Position().z);
  // The ends of both ranges stand for the rest: z 0 to 5 were reused, z 6 up to the last death
  // remain. Comparing floats exactly works here because these are small whole numbers.
  for (const float gone : {0.0f, 5.0f})
    EXPECT_EQ(std::count(zs.begin(), zs.end(), gone), 0) << "z " << gone;
  for (const float kept : {6.0f, static_cast<float>(deaths - 1)})
    EXPECT_EQ(std::count(zs.begin(), zs.end(), kept), 1) << "z " << kept;
}

TEST_F(ChaserEntityTest, FallingOntoTheOutGroundKillsOnceWithASplat) {
  chaser_->EnablePhysics();
  MakeVolume("OutGround", Vec3(0, 0, 10));
  // A control on another layer, visited first because the OutGround volume ends the chaser's life.
  MakeVolume("LevelElement", Vec3(0, 0, 5));
  world().RunFrame();
  chaser_->GetTransform().SetPosition(Vec3(0, 0, 5));
  world().RunFrames(3);
  EXPECT_TRUE(chaser_->IsAlive()) << "another layer does nothing";

  chaser_->GetTransform().SetPosition(Vec3(0, 0, 10));
  world().RunFrames(3);
  EXPECT_FALSE(chaser_->IsAlive());
  // Several frames inside the volume still make one report.
  EXPECT_EQ(owner_->dead, 1);
  EXPECT_EQ(CountActiveRoots("FloorSplat"), 1);
  EXPECT_FALSE(chaser_->m_navMeshAgent->IsEnabled());
}

TEST_F(ChaserEntityTest, HidingTheAgentTurnsPhysicsOffOnlyWhenAsked) {
  struct Row {
    bool disablePhysics;
    bool colliderAfter;
  };
  for (const Row r : {Row{false, true}, Row{true, false}}) {
    // Both rows use the same chaser, so physics and agent are switched on again before each call.
    chaser_->EnablePhysics();
    chaser_->m_navMeshAgent->SetEnabled(true);
    chaser_->HideNavMeshAgent(r.disablePhysics);
    EXPECT_FALSE(chaser_->m_navMeshAgent->IsEnabled());
    EXPECT_EQ(chaser_->Collider()->IsEnabled(), r.colliderAfter) << r.disablePhysics;
    // Physics off means two things together: the collider is disabled and the body is kinematic.
    EXPECT_EQ(chaser_->Rigidbody()->isKinematic, !r.colliderAfter) << r.disablePhysics;
  }
}

TEST_F(ChaserEntityTest, APushIsAddedToTheVelocityEveryPhysicsStep) {
  chaser_->EnablePhysics();
  chaser_->AddForceStrength(Vec3(0, 0, 2));
  // 0.1 s of frames at the fixed step of 0.02 s: five steps.
  for (int i = 0; i < 5; ++i) world().RunFrame(0.02f);
  // Five steps of 2 make 10. The strength is added whole; scaled by the 0.02 s step it would come
  // to 0.2.
  EXPECT_NEAR(chaser_->Rigidbody()->velocity.z, 10.0f, 1e-4f);
}

struct StairsRow {
  float offset;  // from the chaser to its place, along x
  bool walks;
  const char* why;
};

TEST_F(ChaserEntityTest, OnTheStairsItWalksAtItsAgentsSpeedUntilWithinOneTenth) {
  SixPyramidConstructor& pyramid = MakeStairs(Vec3(0, 1, 20));
  Vec3 unused(0.0f);
  // The pyramid has to take the chaser in first; the position argument is ignored, since each row
  // names its own place.
  ASSERT_TRUE(pyramid.AddCount(chaser_->GetSceneObject(), unused));
  const float speed = chaser_->m_navMeshAgent->speed;
  const StairsRow rows[] = {
      {0.1f, false, "exactly 0.1 is arrival"},
      {0.3f, true, "further away it walks"},
  };
  for (const StairsRow& r : rows) {
    // Back to the origin, so that the row's offset is the whole distance to walk.
    chaser_->GetTransform().SetPosition(Vec3(0.0f));
    chaser_->HideNavMeshAgent(true);
    chaser_->MoveToEndStairs(Vec3(r.offset, 0, 0));
    // In the second row this also shows that MoveToEndStairs clears the flag left set by the
    // first.
    EXPECT_FALSE(chaser_->m_stairMoveEnd) << r.why;
    // The walk animation starts even for a place already within reach; arrival is noticed only in
    // the next frame.
    EXPECT_EQ(Speed(*chaser_), 1.0f) << r.why;
    world().RunFrame(0.05f);
    // A step covers a share of the remaining distance, not a fixed length: 0.3 * 0.05 = 0.015
    // times the agent's speed, so the walk slows down as it nears its place.
    const float travelled = r.walks ? r.offset * 0.05f * speed : 0.0f;
    ExpectNear(chaser_->GetTransform().Position(), Vec3(travelled, 0, 0), kTolerance);
    EXPECT_EQ(chaser_->m_stairMoveEnd, !r.walks) << r.why;
    if (!r.walks) {
      // Set this frame; the animator may already have taken it.
      Engine::Animator& a = *chaser_->Animator();
      EXPECT_TRUE(a.IsTriggerSet(Engine::Animator::StringToHash("attack")) ||
                  a.CurrentStateName() == "Attack");
    }
  }
}

}  // namespace
}  // namespace RoleTest

#include "game/input/object_follower.h"

#include "engine/navigation.h"
#include "engine/scene_object.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "game/level/role/chaser_entity.h"
#include "game/level/role/chaser_group.h"
#include "game/ui/ui_components.h"
#include "tests/game/game_fixture.h"
#include "tests/support/expect_near.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Engine::Vec3;
using Orvo::ObjectFollower;
using Orvo::Level::Role::ChaserEntity;
using Orvo::Level::Role::ChaserGroup;
using TestSupport::ExpectNear;

constexpr float kTolerance = 1e-4f;

class ObjectFollowerTest : public GameTest::GameFixture {
 protected:
  ObjectFollowerTest() { Orvo::RegisterUiAndInputComponents(); }

  // A follower at (1, 2, 3) behind a target at the origin, so the kept offset is (-1, -2, -3);
  // then the target moves by `gap`, which the follower has to make up.
  struct Pair {
    ObjectFollower* follower;
    Engine::Transform* target;
    Vec3 Gap() const {
      const Vec3 wanted = target->Position() + Vec3(1, 2, 3);
      return wanted - follower->GetTransform().Position();
    }
  };
  static Pair MakePair(float followDumping, Vec3 gap) {
    Engine::SceneObject& target = Engine::CreateObject("target");
    Engine::SceneObject& own = Engine::CreateObject("follower");
    own.GetTransform().SetPosition({1, 2, 3});
    auto* follower = own.AddComponent<ObjectFollower>();
    follower->SetFollowDumping(followDumping);
    follower->StartFollow(target.GetTransform());
    target.GetTransform().SetPosition(gap);
    return {follower, &target.GetTransform()};
  }
};

struct DampingCase {
  const char* why;
  float followDumping;  // 1/s
  float frameTime;      // s
  float remaining;      // fraction of the gap left after one frame
};

TEST_F(ObjectFollowerTest, ClosesFollowDumpingTimesTheFrameTimeOfTheGap) {
  const DampingCase cases[] = {
      {"6/s over 0.1 s closes 6 of 10 units", 6.0f, 0.1f, 0.4f},
      {"6/s at 60 frames per second closes a tenth", 6.0f, 1.0f / 60.0f, 0.9f},
      {"6/s over 1/6 s lands exactly", 6.0f, 1.0f / 6.0f, 0.0f},
      {"beyond 1/6 s the fraction stays 1, no overshoot", 6.0f, 0.25f, 0.0f},
      {"the rate is per second, not per frame", 12.0f, 0.05f, 0.4f},
      {"no rate, no catch-up", 0.0f, 0.1f, 1.0f},
      {"a negative rate never pushes away", -6.0f, 0.1f, 1.0f},
  };
  // All three axes alike: a gap of 10 units across, up and along.
  const Vec3 gap{6.0f, -4.8f, 6.4f};
  for (const DampingCase& c : cases) {
    SCOPED_TRACE(c.why);
    const Pair p = MakePair(c.followDumping, gap);
    world().RunFrame(c.frameTime);
    ExpectNear(p.Gap(), gap * c.remaining);
    Engine::Destroy(p.follower->GetSceneObject());
    Engine::Destroy(p.target->GetSceneObject());
  }
}

TEST_F(ObjectFollowerTest, ApproachesAStillTargetGeometricallyWithoutOvershoot) {
  const Vec3 gap{0.0f, 0.0f, 10.0f};
  const Pair p = MakePair(6.0f, gap);
  float expected = 10.0f;
  for (int frame = 0; frame < 60; ++frame) {
    world().RunFrame(1.0f / 60.0f);
    expected *= 0.9f;
    const Vec3 g = p.Gap();
    ASSERT_GT(g.z, 0.0f) << "overshot at frame " << frame;
    EXPECT_NEAR(g.z, expected, 1e-3f) << "frame " << frame;
    EXPECT_NEAR(g.x, 0.0f, kTolerance);
    EXPECT_NEAR(g.y, 0.0f, kTolerance);
  }
}

TEST_F(ObjectFollowerTest, StopFollowLeavesTheObjectWhereItIs) {
  const Pair p = MakePair(6.0f, {0.0f, 0.0f, 10.0f});
  world().RunFrame(0.1f);
  p.follower->StopFollow();
  EXPECT_FALSE(p.follower->IsFollowing());
  const Vec3 stoppedAt = p.follower->GetTransform().Position();
  p.target->SetPosition({5.0f, 0.0f, 30.0f});
  world().RunFrames(10);
  ExpectNear(p.follower->GetTransform().Position(), stoppedAt);
}

TEST_F(ObjectFollowerTest, ADestroyedTargetLeavesTheObjectWhereItIs) {
  const Pair p = MakePair(6.0f, {0.0f, 0.0f, 10.0f});
  Engine::Destroy(p.target->GetSceneObject());
  world().RunFrame(0.1f);  // the target goes at the end of this frame
  const Vec3 leftAt = p.follower->GetTransform().Position();
  world().RunFrames(5);
  ExpectNear(p.follower->GetTransform().Position(), leftAt);
}

// A crowd of five from level data: the leader and four spawned at formation slots.
class FollowerCrowdTest : public ObjectFollowerTest {
 protected:
  FollowerCrowdTest() {
    EXPECT_TRUE(world().LoadSceneNow("input_crowd"));
    group_ = world().FindObjectOfType<ChaserGroup>();
    for (Engine::SceneObject* root : world().Objects().Roots())
      if (root && root->Name() == "FollowTarget") target_ = &root->GetTransform();
    group_->SpawnSoldiers(0.0f, nullptr);
    world().RunFrames(5);  // one member per frame
  }
  // Slot positions of the members, in member order.
  std::vector<Vec3> Slots() const {
    std::vector<Vec3> out;
    for (ChaserEntity* m : Members()) out.push_back(m->Target());
    return out;
  }
  std::vector<ChaserEntity*> Members() const {
    std::vector<ChaserEntity*> out;
    for (const auto& ref : group_->Entities()) out.push_back(ref.Get());
    return out;
  }

  ChaserGroup* group_ = nullptr;
  Engine::Transform* target_ = nullptr;
};

TEST_F(FollowerCrowdTest, SteersEachEnabledAgentToItsSlotAsItStoodBeforeTheMove) {
  ASSERT_NE(target_, nullptr);
  const std::vector<ChaserEntity*> members = Members();
  ASSERT_EQ(members.size(), 5u);
  // Hit by a hammer: its agent is off and must stay without a destination.
  members[2]->m_navMeshAgent->SetEnabled(false);

  auto* follower = group_->GetSceneObject().AddComponent<ObjectFollower>();
  follower->StartFollow(*target_);
  target_->SetPosition(target_->Position() + Vec3(0.0f, 0.0f, 10.0f));
  const std::vector<Vec3> before = Slots();
  world().RunFrame(0.1f);

  // The crowd's object moved 6 of the 10 units, carrying the slots.
  ExpectNear(Slots()[0], before[0] + Vec3(0.0f, 0.0f, 6.0f));
  for (size_t i = 0; i < members.size(); ++i) {
    SCOPED_TRACE("member " + std::to_string(i));
    const Engine::NavAgent& agent = *members[i]->m_navMeshAgent;
    if (i == 2) {
      EXPECT_FALSE(agent.HasDestination());
      continue;
    }
    ASSERT_TRUE(agent.HasDestination());
    ExpectNear(agent.Destination(), before[i]);
  }
}

TEST_F(FollowerCrowdTest, StopFollowStopsTheSteeringToo) {
  ASSERT_NE(target_, nullptr);
  auto* follower = group_->GetSceneObject().AddComponent<ObjectFollower>();
  follower->StartFollow(*target_);
  world().RunFrame(0.1f);
  std::vector<Vec3> steeredTo;
  for (ChaserEntity* m : Members()) steeredTo.push_back(m->m_navMeshAgent->Destination());
  follower->StopFollow();

  // Slots that move now are no longer steered to.
  group_->GetTransform().SetPosition(group_->GetTransform().Position() + Vec3(2.0f, 0.0f, 0.0f));
  world().RunFrame(0.1f);
  const std::vector<ChaserEntity*> members = Members();
  ASSERT_EQ(members.size(), steeredTo.size());
  for (size_t i = 0; i < members.size(); ++i) {
    SCOPED_TRACE("member " + std::to_string(i));
    ExpectNear(members[i]->m_navMeshAgent->Destination(), steeredTo[i]);
  }
}

TEST_F(FollowerCrowdTest, SteersEveryLivingMemberAndSkipsTheDead) {
  ASSERT_NE(target_, nullptr);
  const std::vector<ChaserEntity*> members = Members();
  ASSERT_EQ(members.size(), 5u);
  auto* follower = group_->GetSceneObject().AddComponent<ObjectFollower>();
  follower->StartFollow(*target_);
  world().RunFrame(0.1f);
  // Member 3 dies; member 1 dies and comes back, so its agent is in the system again under a
  // new handle that the follower has to pick up.
  members[3]->GoDie();
  members[1]->GoDie();
  members[1]->Rebirth();
  target_->SetPosition(target_->Position() + Vec3(0.0f, 0.0f, 10.0f));
  const std::vector<Vec3> before = Slots();
  world().RunFrame(0.1f);
  for (size_t i = 0; i < members.size(); ++i) {
    SCOPED_TRACE("member " + std::to_string(i));
    const Engine::NavAgent& agent = *members[i]->m_navMeshAgent;
    if (i == 3) {
      EXPECT_FALSE(members[i]->IsAlive());
      EXPECT_FALSE(agent.HasDestination()) << "a dead member is not steered";
      continue;
    }
    ASSERT_TRUE(agent.HasDestination());
    ExpectNear(agent.Destination(), before[i]);
  }
}

}  // namespace

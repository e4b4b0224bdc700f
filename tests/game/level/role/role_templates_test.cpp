// The shipped role templates and the animator controller they use, and a crowd read from scene
// data: every name the level data speaks must reach the fields it means.
#include "tests/game/level/role/roles_fixture.h"

#include <gtest/gtest.h>

namespace RoleTest {
namespace {

class ShippedRoleTemplates : public GameTest::GameFixture {
 protected:
  ShippedRoleTemplates() : GameTest::GameFixture(ORVO_ASSET_DIR) {}
  int Layer(const char* name) { return world().Project().LayerFromName(name); }
};

TEST_F(ShippedRoleTemplates, TheChaserCarriesItsBodyPhysicsAgentModelAndEffects) {
  auto* chaser = Engine::Resources::Load<ChaserEntity>("roles/chaser");
  ASSERT_NE(chaser, nullptr);
  EXPECT_EQ(log_.Count(Engine::LogLevel::Error), 0);
  Engine::SceneObject& o = chaser->GetSceneObject();
  EXPECT_EQ(o.Layer(), Layer("Chaser"));
  EXPECT_NE(o.GetComponent<Engine::RigidBody>(), nullptr);
  EXPECT_NE(o.GetComponent<Engine::CapsuleCollider>(), nullptr);
  EXPECT_NE(o.GetComponent<Engine::NavAgent>(), nullptr);
  ASSERT_TRUE(chaser->m_particle);
  ASSERT_TRUE(chaser->m_particleFloor);
  EXPECT_EQ(chaser->m_particle->GetTransform().Parent(), &o.GetTransform());
  EXPECT_EQ(chaser->m_particleFloor->GetTransform().Parent(), &o.GetTransform());

  // A copy in the running scene: the model's animator runs, attacks and goes back to idle.
  ChaserEntity* copy = Engine::Instantiate(*chaser);
  Engine::Animator* animator = copy->Animator();
  ASSERT_NE(animator, nullptr);
  EXPECT_EQ(animator->GetSceneObject().Name(), "Model");
  copy->PlayRunAnim();
  world().RunFrame();
  EXPECT_EQ(animator->CurrentStateName(), "Run");
  copy->PlayAttackAnim();
  world().RunFrame();
  EXPECT_EQ(animator->CurrentStateName(), "Attack");
  copy->PlayIdleAnim();
  world().RunSeconds(0.6f);
  EXPECT_EQ(animator->CurrentStateName(), "Idle");
  EXPECT_EQ(log_.Count(Engine::LogLevel::Warning), 0)
      << "every parameter the bodies set is declared";
}

TEST_F(ShippedRoleTemplates, TheMasterCarriesItsBodyChestEffectsAndACarryLayer) {
  auto* master = Engine::Resources::Load<Master>("roles/master");
  ASSERT_NE(master, nullptr);
  EXPECT_EQ(log_.Count(Engine::LogLevel::Error), 0);
  ASSERT_TRUE(master->entity);
  MasterEntity& body = *master->entity;
  EXPECT_EQ(body.GetTransform().Parent(), &master->GetTransform())
      << "the controller carries the body";
  EXPECT_EQ(body.GetSceneObject().Layer(), Layer("Master"));
  EXPECT_NE(body.GetSceneObject().GetComponent<Engine::RigidBody>(), nullptr);
  EXPECT_NE(body.GetSceneObject().GetComponent<Engine::CapsuleCollider>(), nullptr);
  EXPECT_TRUE(body.chest);
  EXPECT_TRUE(master->m_particle);
  EXPECT_TRUE(master->m_bloodParticle);
  EXPECT_TRUE(master->m_crown);

  Master* copy = Engine::Instantiate(*master);
  Engine::Animator* animator = copy->entity->Animator();
  ASSERT_NE(animator, nullptr);
  EXPECT_EQ(animator->LayerCount(), 2) << "layer 1 holds the chest-carrying pose";
  copy->Win();
  world().RunFrame();
  EXPECT_EQ(animator->CurrentStateName(), "Win");
  EXPECT_EQ(log_.Count(Engine::LogLevel::Warning), 0);
}

class CrowdFromSceneData : public RolesFixture {};

TEST_F(CrowdFromSceneData, TheLeaderLeavesItsParentAndASlotTakesItsPlace) {
  UseLevel(Level(3));
  ASSERT_TRUE(world().LoadSceneNow("roles_crowd"));
  EXPECT_EQ(log_.Count(Engine::LogLevel::Error), 0);
  auto* group = world().FindObjectOfType<ChaserGroup>();
  ASSERT_NE(group, nullptr);
  ASSERT_EQ(group->Entities().size(), 1u);
  ChaserEntity& leader = *group->Entities()[0];
  EXPECT_EQ(leader.GetTransform().Parent(), nullptr) << "members have no parent";
  EXPECT_FLOAT_EQ(leader.GetTransform().Position().z, -4.0f) << "placed at the group's origin";
  ASSERT_NE(leader.GetTarget(), nullptr);
  EXPECT_EQ(leader.GetTarget()->Name(), "target");
  EXPECT_EQ(leader.GetTarget()->GetTransform().Parent(), &group->GetTransform());
  EXPECT_EQ(leader.m_center.Get(), leader.GetTarget());
  EXPECT_FALSE(leader.m_particle->IsActiveSelf()) << "Init hides the effects";
  auto* label = world().FindObjectOfType<Engine::Text>();
  EXPECT_EQ(label, nullptr) << "the panel is hidden at creation";

  bool done = false;
  group->SpawnSoldiers(0.0f, [&done] { done = true; });
  world().RunFrames(5);
  EXPECT_TRUE(done);
  EXPECT_EQ(group->AliveCount(), 3);
  group->ShowCountUI();
  label = world().FindObjectOfType<Engine::Text>();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->text, "3");
}

}  // namespace
}  // namespace RoleTest

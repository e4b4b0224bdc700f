// The shipped role templates and the animator controller they use, and a crowd read from scene
// data: every name the level data speaks must reach the fields it means.
#include "tests/game/level/role/roles_fixture.h"

#include "engine/particle_system.h"
#include "engine/particles.h"
#include "engine/render.h"
#include "tests/support/expect_near.h"

#include <gtest/gtest.h>

namespace RoleTest {
namespace {

// Reads the game's real asset directory, unlike RolesFixture with its test templates, so an edit
// to the shipped data can break these tests without any change in code.
class ShippedRoleTemplates : public GameTest::GameFixture {
 protected:
  ShippedRoleTemplates() : GameTest::GameFixture(ORVO_ASSET_DIR) {}
  // Layers are looked up by name in the project settings, so renumbering them does not disturb the
  // tests.
  int Layer(const char* name) { return world().Project().LayerFromName(name); }
};

TEST_F(ShippedRoleTemplates, TheChaserCarriesItsBodyPhysicsAgentModelAndEffects) {
  auto* chaser = Engine::Resources::Load<ChaserEntity>("roles/chaser");
  ASSERT_NE(chaser, nullptr);
  // Checked straight after loading, so that a complaint about the template's data is not mixed up
  // with errors from later steps.
  EXPECT_EQ(log_.Count(Engine::LogLevel::Error), 0);
  Engine::SceneObject& o = chaser->GetSceneObject();
  EXPECT_EQ(o.Layer(), Layer("Chaser"));
  EXPECT_NE(o.GetComponent<Engine::RigidBody>(), nullptr);
  EXPECT_NE(o.GetComponent<Engine::CapsuleCollider>(), nullptr);
  EXPECT_NE(o.GetComponent<Engine::NavAgent>(), nullptr);
  // These two stop the test on failure because the lines below follow the references.
  ASSERT_TRUE(chaser->m_particle);
  ASSERT_TRUE(chaser->m_particleFloor);
  EXPECT_EQ(chaser->m_particle->GetTransform().Parent(), &o.GetTransform());
  EXPECT_EQ(chaser->m_particleFloor->GetTransform().Parent(), &o.GetTransform());

  // A copy in the running scene: the model's animator runs, attacks and goes back to idle.
  ChaserEntity* copy = Engine::Instantiate(*chaser);
  // The animator comes from the copy, since a template is not part of the running scene and its
  // states would not advance.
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
  // Leaving Attack is given 0.6 seconds, where the changes before it needed a single frame.
  world().RunSeconds(0.6f);
  EXPECT_EQ(animator->CurrentStateName(), "Idle");
  EXPECT_EQ(log_.Count(Engine::LogLevel::Warning), 0)
      << "every parameter the bodies set is declared";
}

TEST_F(ShippedRoleTemplates, TheMasterCarriesItsBodyChestEffectsAndACarryLayer) {
  auto* master = Engine::Resources::Load<Master>("roles/master");
  ASSERT_NE(master, nullptr);
  EXPECT_EQ(log_.Count(Engine::LogLevel::Error), 0);
  // Must hold before the next line turns it into a reference.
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
  // PutDownChest lowers the weight of layer 1, so a controller without that layer would leave
  // nothing for it to act on.
  EXPECT_EQ(animator->LayerCount(), 2) << "layer 1 holds the chest-carrying pose";
  copy->Win();
  world().RunFrame();
  EXPECT_EQ(animator->CurrentStateName(), "Win");
  EXPECT_EQ(log_.Count(Engine::LogLevel::Warning), 0);
}

// The effects a player sees at a death: what each shipped template shows, and where.
TEST_F(ShippedRoleTemplates, AChasersDeathBurstsFromItsBodyAndLeavesASplatOnTheFloor) {
  auto* chaser = Engine::Resources::Load<ChaserEntity>("roles/chaser");
  ASSERT_NE(chaser, nullptr);
  ChaserEntity* copy = Engine::Instantiate(*chaser);
  // A place away from the origin on both x and z tells an effect that follows the body from one
  // left at its default position.
  copy->GetTransform().SetPosition({2, 0, 5});
  world().RunFrame();
  EXPECT_EQ(copy->GetTransform().ChildCount(), 1) << "only the model: the effects wait unmade";
  EXPECT_EQ(world().Particles().EmitterCount(), 0u);

  copy->GoDie();
  world().RunFrame();
  // Null here would mean that the death made no burst; before it, the body had only its model as a
  // child.
  Engine::SceneObject* burst = copy->m_particle.IfMade();
  ASSERT_NE(burst, nullptr);
  auto* system = burst->GetComponent<Engine::ParticleSystem>();
  ASSERT_NE(system, nullptr);
  // The death hides the body and everything under it, so the burst can be active only if it no
  // longer hangs below the body.
  EXPECT_TRUE(burst->IsActiveInHierarchy()) << "plays though the body is hidden";
  // One frame after the death the full burst is out and no particle has expired yet.
  EXPECT_EQ(system->LiveCount(), system->burstCount);
  TestSupport::ExpectNear(burst->GetTransform().Position(), {2, 0.8f, 5}, "from the chest");
  const Engine::MeshRenderer* splat = nullptr;
  // The splat is found by name among the renderers, as the body offers no handle to it here. If
  // several match, the last one wins.
  for (const Engine::MeshRenderer* r : world().Render().MeshRenderers())
    if (r->GetSceneObject().Name() == "FloorSplat") splat = r;
  ASSERT_NE(splat, nullptr) << "a splat is drawn";
  TestSupport::ExpectNear(splat->GetTransform().Position(), {2, 0.02f, 5}, "on the floor");
  EXPECT_LT(splat->size.y, 0.05f) << "a flat mark";

  world().RunSeconds(1.0f);
  EXPECT_EQ(world().Particles().LiveCount(), 0u) << "the burst is over";
  EXPECT_TRUE(splat->IsActiveAndEnabled()) << "the splat stays";

  // Revived somewhere else and killed again: the burst comes again, from there.
  copy->Rebirth();
  // The second death uses another place so that a burst replayed at the old spot, (2, 0.8, 5),
  // would be noticed.
  copy->GetTransform().SetPosition({-1, 0, 9});
  copy->GoDie();
  world().RunFrame();
  // system and burst still point to the effect of the first death, so these checks also require
  // that it is played again and not replaced by a new one.
  EXPECT_EQ(system->LiveCount(), system->burstCount);
  TestSupport::ExpectNear(burst->GetTransform().Position(), {-1, 0.8f, 9}, "from the new place");
  // Taken before the destroy: a raw pointer could not be asked afterwards whether its object still
  // exists, while the reference turns false.
  const Engine::Ref<Engine::SceneObject> effect(burst);
  Engine::Destroy(copy->GetSceneObject());
  world().RunFrame();
  // Once off the body, the effect is no longer destroyed as its child, so its removal has to be
  // arranged separately or it would stay in the scene.
  EXPECT_FALSE(effect) << "the effect off the body goes with it";
}

TEST_F(ShippedRoleTemplates, TheMastersWinThrowsConfettiAndHisFailLeavesABurstAndASplat) {
  auto* master = Engine::Resources::Load<Master>("roles/master");
  ASSERT_NE(master, nullptr);
  struct Row {
    bool win;
    const char* why;
  };
  for (const Row& row : {Row{true, "win: confetti"}, Row{false, "fail: a burst and a splat"}}) {
    SCOPED_TRACE(row.why);
    Master* copy = Engine::Instantiate(*master);
    world().RunFrame();
    // In the second row this also proves that nothing is left of the first row's confetti.
    EXPECT_EQ(world().Particles().LiveCount(), 0u) << "nothing before the outcome";
    // Steered off the lane's middle: the effects go with the body.
    copy->entity->GetTransform().SetPosition({2.5f, 0, 4});
    // Only the body is steered, not the controller above it. An effect placed at the controller
    // would miss x = 2.5 and fail the check below.
    const Engine::Vec3 body = copy->entity->GetTransform().Position();
    if (row.win) {
      copy->Win();
    } else {
      copy->Fail();
    }
    world().RunFrame();
    const Engine::SceneObject* fx = row.win ? copy->m_particle.Get() : copy->m_bloodParticle.Get();
    ASSERT_NE(fx, nullptr);
    EXPECT_GT(world().Particles().LiveCount(), 0u);
    // Only x is compared, because the sideways steering is what separates the body from its
    // controller.
    EXPECT_NEAR(fx->GetTransform().Position().x, body.x, 1e-4f) << "where the body stands";
    const Engine::MeshRenderer* splat = nullptr;
    for (const Engine::MeshRenderer* r : world().Render().MeshRenderers())
      if (r->GetSceneObject().Name() == "Splat") splat = r;
    // Works in both directions: a fail must leave a splat, and a win must not.
    EXPECT_EQ(splat != nullptr, !row.win);
    EXPECT_TRUE(copy->entity->GetSceneObject().IsActiveInHierarchy()) << "the body stays";
    Engine::Destroy(copy->GetSceneObject());
    // Three seconds without the copy let its particles run out, which the zero count at the start
    // of the next row relies on.
    world().RunSeconds(3.0f);
  }
}

// Goes back to the test assets, where the crowd comes from a scene file and not from MakeGroup.
class CrowdFromSceneData : public RolesFixture {};

TEST_F(CrowdFromSceneData, TheLeaderLeavesItsParentAndASlotTakesItsPlace) {
  // Set before loading, because the group takes its size from the level record: 3 in all, the
  // leader included.
  UseLevel(Level(3));
  ASSERT_TRUE(world().LoadSceneNow("roles_crowd"));
  EXPECT_EQ(log_.Count(Engine::LogLevel::Error), 0);
  auto* group = world().FindObjectOfType<ChaserGroup>();
  ASSERT_NE(group, nullptr);
  // Before the spawn the leader is the only member, so index 0 below is certainly the leader.
  ASSERT_EQ(group->Entities().size(), 1u);
  ChaserEntity& leader = *group->Entities()[0];
  EXPECT_EQ(leader.GetTransform().Parent(), nullptr) << "members have no parent";
  EXPECT_FLOAT_EQ(leader.GetTransform().Position().z, -4.0f) << "placed at the group's origin";
  ASSERT_NE(leader.GetTarget(), nullptr);
  EXPECT_EQ(leader.GetTarget()->Name(), "target");
  // The slot stays under the group while the leader stands free, so moving the group moves the
  // slot and gives the leader a place to follow.
  EXPECT_EQ(leader.GetTarget()->GetTransform().Parent(), &group->GetTransform());
  // The centre reference and the target must be the same object, or the leader would gather around
  // one point and walk to another.
  EXPECT_EQ(leader.m_center.Get(), leader.GetTarget());
  EXPECT_FALSE(leader.m_particle->IsActiveSelf()) << "Init hides the effects";
  auto* label = world().FindObjectOfType<Engine::Text>();
  // The search passes over inactive objects, so null means hidden and not missing; the same search
  // succeeds once the panel is shown.
  EXPECT_EQ(label, nullptr) << "the panel is hidden at creation";

  bool done = false;
  group->SpawnSoldiers(0.0f, [&done] { done = true; });
  // With no delay one soldier appears per frame, so five frames are ample for the two that join
  // the leader.
  world().RunFrames(5);
  EXPECT_TRUE(done);
  EXPECT_EQ(group->AliveCount(), 3);
  group->ShowCountUI();
  label = world().FindObjectOfType<Engine::Text>();
  ASSERT_NE(label, nullptr);
  // The label shows the living count of 3, leader included, and not the 2 that were spawned.
  EXPECT_EQ(label->text, "3");
}

}  // namespace
}  // namespace RoleTest

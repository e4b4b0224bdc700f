#include "engine/navigation.h"
#include "engine/physics.h"
#include "engine/project_settings.h"
#include "engine/world.h"
#include "tests/engine/engine_fixture.h"

#include <gmock/gmock.h>

namespace {

using namespace Engine;
using EngineTest::EngineFixture;

// Counts the trigger contacts its object hears.
class ContactCounter : public Component {
 public:
  int contacts = 0;
  std::vector<std::string> others;
  void OnTriggerContact(Collider& other) override {
    ++contacts;
    others.push_back(other.GetSceneObject().Name());
  }
};

class PhysicsTest : public EngineFixture {
 protected:
  // A thin door-like volume across the lane at z.
  ContactCounter& Volume(const std::string& name, float z, float thickness = 0.1f, int layer = 9) {
    SceneObject& o = CreateObject(name);
    o.SetLayer(layer);
    o.GetTransform().SetPosition({0, 1, z});
    auto* box = o.AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = {10, 2, thickness};
    return *o.AddComponent<ContactCounter>();
  }
  // A runner with a body and a capsule.
  ContactCounter& Runner(const std::string& name, Vec3 at, int layer = 7) {
    SceneObject& o = CreateObject(name);
    o.SetLayer(layer);
    o.GetTransform().SetPosition(at);
    auto* body = o.AddComponent<RigidBody>();
    body->isKinematic = true;
    auto* capsule = o.AddComponent<CapsuleCollider>();
    capsule->radius = 0.3f;
    capsule->height = 1.8f;
    capsule->center = {0, 0.9f, 0};
    return *o.AddComponent<ContactCounter>();
  }
};

TEST_F(PhysicsTest, BothSidesHearOneContactPerEntryAndAnotherAfterReentering) {
  ContactCounter& door = Volume("door", 5);
  ContactCounter& runner = Runner("runner", {0, 0, 0});
  Transform& t = runner.GetTransform();
  const auto stepTo = [&](float z) {
    t.SetPosition({0, 0, z});
    world().RunFrame(0.02f);
  };
  for (float z : {1.0f, 4.9f, 5.0f, 5.1f}) stepTo(z);
  EXPECT_EQ(door.contacts, 1);
  EXPECT_EQ(runner.contacts, 1);
  EXPECT_THAT(runner.others, ::testing::ElementsAre("door"));
  for (float z : {7.0f, 5.0f, 5.2f}) stepTo(z);
  EXPECT_EQ(door.contacts, 2) << "left, then entered again";
}

TEST_F(PhysicsTest, FastBodyCrossingAVolumeThinnerThanItsStepStillEntersIt) {
  ContactCounter& door = Volume("door", 5, 0.05f);
  ContactCounter& runner = Runner("runner", {0, 0, 0});
  world().RunFrame(0.02f);
  runner.GetTransform().SetPosition({0, 0, 10});  // 10 m in one step, past a 5 cm door
  world().RunFrame(0.02f);
  EXPECT_EQ(door.contacts, 1);
}

TEST_F(PhysicsTest, LayerMatrixFiltersPairs) {
  world().MutableProject().SetLayersCollide(7, 9, false);
  ContactCounter& filtered = Volume("filtered", 0);
  ContactCounter& other = Volume("other layer", 0, 0.1f, 10);
  Runner("runner", {0, 0, 0});
  world().RunFrames(3);
  EXPECT_EQ(filtered.contacts, 0);
  EXPECT_EQ(other.contacts, 1);
}

TEST_F(PhysicsTest, DisabledColliderGivesNoContactUntilEnabled) {
  ContactCounter& door = Volume("door", 0);
  ContactCounter& runner = Runner("runner", {0, 0, -3});
  runner.GetSceneObject().GetComponent<CapsuleCollider>()->SetEnabled(false);
  runner.GetTransform().SetPosition({0, 0, 0});
  world().RunFrames(3);
  EXPECT_EQ(door.contacts, 0) << "a disabled collider touches nothing";
  runner.GetSceneObject().GetComponent<CapsuleCollider>()->SetEnabled(true);
  world().RunFrames(2);
  EXPECT_EQ(door.contacts, 1) << "enabled inside the volume: it enters";
}

TEST_F(PhysicsTest, ColliderInsideOverlappingVolumesEntersEach) {
  ContactCounter& a = Volume("a", 0, 2.0f);
  ContactCounter& b = Volume("b", 0.5f, 2.0f);
  ContactCounter& runner = Runner("runner", {0, 0, 0.2f});
  world().RunFrames(2);
  EXPECT_EQ(a.contacts, 1);
  EXPECT_EQ(b.contacts, 1);
  EXPECT_EQ(runner.contacts, 2);
}

TEST_F(PhysicsTest, DynamicBodiesMoveByVelocityAndImpulse) {
  SceneObject& o = CreateObject("ball");
  auto* body = o.AddComponent<RigidBody>();
  body->AddForce({0, 0, 2}, ForceMode::Impulse);  // 2 m/s on a 1 kg body
  world().RunFrame(0.1f);                          // five steps of 0.02 s
  EXPECT_NEAR(o.GetTransform().Position().z, 0.2f, 1e-4f);
  body->isKinematic = true;
  world().RunFrame(0.1f);
  EXPECT_NEAR(o.GetTransform().Position().z, 0.2f, 1e-4f) << "kinematic bodies stay put";
}

TEST_F(PhysicsTest, AgentsSteerToTheirDestinationWithinTheGround) {
  SceneObject& ground = CreateObject("ground");
  ground.SetLayer(8);  // LevelGround in the fixture project
  ground.AddComponent<BoxCollider>()->size = {6, 1, 100};
  SceneObject& o = CreateObject("agent");
  auto* agent = o.AddComponent<NavAgent>();
  agent->speed = 5;
  agent->acceleration = 100;
  agent->radius = 0.5f;
  agent->SetDestination({20, 0, 0});  // far off the 6 m wide ground to the right
  world().RunSeconds(2.0f);
  EXPECT_NEAR(o.GetTransform().Position().x, 2.5f, 1e-3f) << "held half a width minus its radius in";
  agent->SetDestination({1, 0, 10});
  world().RunSeconds(4.0f);
  EXPECT_NEAR(Length(o.GetTransform().Position() - Vec3(1, 0, 10)), 0.0f, 0.01f);
  agent->SetEnabled(false);
  agent->SetEnabled(true);
  agent->SetDestination({0, 0, 12});
  world().RunFrame();
  EXPECT_LE(Length(agent->Velocity()), 100.0f / 60.0f + 1e-3f) << "speed builds up by its acceleration";
}

}  // namespace

/*
 * Steps a small world frame by frame and checks which trigger contacts its objects hear, how
 * bodies are integrated and how agents steer. The fixture's helpers build trigger boxes and
 * capsule runners that carry a contact counter; a test moves them by transform or velocity, runs
 * frames and compares the counts. Contacts are delivered while a frame runs, so a change has to be
 * followed by a frame before its effect can be read. Table tests restart the world for each row
 * and build their objects anew, because references from the row before no longer hold.
 */
#include "engine/navigation.h"
#include "engine/physics.h"
#include "engine/project_settings.h"
#include "engine/world.h"
#include "tests/engine/engine_fixture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <string>
#include <string_view>
#include <vector>

namespace {

using namespace Engine;
using EngineTest::EngineFixture;

// Counts the trigger contacts its object hears.
class ContactCounter : public Component {
 public:
  int contacts = 0;
  std::vector<std::string> others;
  // Each call adds one to the count and one name to the list, so the two stay equal in length.
  // Names are stored as strings and remain readable whatever becomes of the other collider.
  void OnTriggerContact(Collider& other) override {
    ++contacts;
    others.push_back(other.GetSceneObject().Name());
  }
};

// The helpers' default layers, 9 for volumes and 7 for runners, form a pair that meets unless a
// test switches it off in the layer matrix.
class PhysicsTest : public EngineFixture {
 protected:
  // A thin door-like volume across the lane at z.
  ContactCounter& Volume(const std::string& name, float z, float thickness = 0.1f, int layer = 9) {
    SceneObject& o = CreateObject(name);
    o.SetLayer(layer);
    // A box 2 m high centred at y = 1 reaches from 0 to 2, and 10 m of width reach from -5 to 5 in
    // x, so runners on the ground at y = 0 cannot pass under or beside it.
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
    // A kinematic body stays where the test puts it, so its path is exactly the list of positions
    // given.
    body->isKinematic = true;
    auto* capsule = o.AddComponent<CapsuleCollider>();
    capsule->radius = 0.3f;
    capsule->height = 1.8f;
    // The centre sits at half the height, so the capsule stands on its object's origin instead of
    // being sunk halfway below it.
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
  // The door fills z from 4.95 to 5.05 and the capsule adds its radius of 0.3, so they touch
  // between 4.65 and 5.35. Three of these four stops lie inside, yet they make one contact.
  for (float z : {1.0f, 4.9f, 5.0f, 5.1f}) stepTo(z);
  EXPECT_EQ(door.contacts, 1);
  EXPECT_EQ(runner.contacts, 1);
  EXPECT_THAT(runner.others, ::testing::ElementsAre("door"));
  // 7.0 is clear of the door, 5.0 enters it again, and 5.2 is still inside and must add nothing,
  // which gives a total of two.
  for (float z : {7.0f, 5.0f, 5.2f}) stepTo(z);
  EXPECT_EQ(door.contacts, 2) << "left, then entered again";
}

TEST_F(PhysicsTest, FastBodyCrossingAVolumeThinnerThanItsStepStillEntersIt) {
  ContactCounter& door = Volume("door", 5, 0.05f);
  ContactCounter& runner = Runner("runner", {0, 0, 0});
  // This frame makes the collider live at z = 0, so that the jump below has a start to cross from.
  world().RunFrame(0.02f);
  runner.GetTransform().SetPosition({0, 0, 10});  // 10 m in one step, past a 5 cm door
  // Neither end of the jump touches the door, which fills z from 4.975 to 5.025. The contact can
  // be found just by looking at the path between them.
  world().RunFrame(0.02f);
  EXPECT_EQ(door.contacts, 1);
}

TEST_F(PhysicsTest, LayerMatrixFiltersPairs) {
  world().MutableProject().SetLayersCollide(7, 9, false);
  ContactCounter& filtered = Volume("filtered", 0);
  // The control for this test: it stands at the same place on a layer still allowed to meet the
  // runner, so a zero on the filtered volume cannot come from a runner that touches nothing.
  ContactCounter& other = Volume("other layer", 0, 0.1f, 10);
  Runner("runner", {0, 0, 0});
  world().RunFrames(3);
  EXPECT_EQ(filtered.contacts, 0);
  EXPECT_EQ(other.contacts, 1);
}

TEST_F(PhysicsTest, DisabledColliderGivesNoContactUntilEnabled) {
  ContactCounter& door = Volume("door", 0);
  ContactCounter& runner = Runner("runner", {0, 0, -3});
  // Switched off before it is moved into the volume, so there is no moment at which an enabled
  // collider stands inside.
  runner.GetSceneObject().GetComponent<CapsuleCollider>()->SetEnabled(false);
  runner.GetTransform().SetPosition({0, 0, 0});
  world().RunFrames(3);
  EXPECT_EQ(door.contacts, 0) << "a disabled collider touches nothing";
  // The runner does not move after this. Entering must follow from being inside once enabled, not
  // from crossing the volume's face.
  runner.GetSceneObject().GetComponent<CapsuleCollider>()->SetEnabled(true);
  world().RunFrames(2);
  EXPECT_EQ(door.contacts, 1) << "enabled inside the volume: it enters";
}

// The capsule and the body are added by separate helpers so that the rows below can choose their
// order and the object each one goes to.
void AddCapsule(SceneObject& o) { o.AddComponent<CapsuleCollider>()->radius = 0.3f; }
void AddBody(SceneObject& o) { o.AddComponent<RigidBody>()->isKinematic = true; }

// A solid collider standing in a volume meets it only while a body is attached to it, whichever
// of the two came first, wherever the body sits above it, and after a body went or came back.
TEST_F(PhysicsTest, AColliderMeetsAVolumeExactlyWhileABodyAtOrAboveItIsOn) {
  struct Parts {
    SceneObject& parent;
    SceneObject& child;
  };
  struct Row {
    const char* why;
    void (*build)(Parts);
    int contacts;
  };
  // The order of calls inside each row is the case under test. A collider may look for its body
  // when it arrives, or a body for colliders already there, and both ways must end with the same
  // attachment.
  const std::vector<Row> rows = {
      {"no body at all", [](Parts p) { AddCapsule(p.parent); }, 0},
      {"the body first, then its collider",
       [](Parts p) {
         AddBody(p.parent);
         AddCapsule(p.parent);
       },
       1},
      {"the collider first, then the body on its object",
       [](Parts p) {
         AddCapsule(p.parent);
         AddBody(p.parent);
       },
       1},
      {"a collider on a child, then the body on the parent",
       [](Parts p) {
         AddCapsule(p.child);
         AddBody(p.parent);
       },
       1},
      {"a collider on a hidden child shown after the body came",
       [](Parts p) {
         // Hidden before the capsule is added, so the collider first comes live when the child is
         // shown, at a time when the body is already on the parent.
         p.child.SetActive(false);
         AddCapsule(p.child);
         AddBody(p.parent);
         p.child.SetActive(true);
       },
       1},
      {"the body on a child of the collider's object",
       [](Parts p) {
         // A body below the collider does not count: the attachment goes from a collider upwards
         // through its parents, never down to its children.
         AddCapsule(p.parent);
         AddBody(p.child);
       },
       0},
      {"the body switched off after its collider came",
       [](Parts p) {
         AddBody(p.parent);
         AddCapsule(p.child);
         p.parent.GetComponent<RigidBody>()->SetEnabled(false);
       },
       0},
      {"the body switched off, then on again",
       [](Parts p) {
         AddCapsule(p.child);
         AddBody(p.parent);
         // No frame runs between off and on, so the collider has to be attached again by the
         // switch itself and not by a later move.
         p.parent.GetComponent<RigidBody>()->SetEnabled(false);
         p.parent.GetComponent<RigidBody>()->SetEnabled(true);
       },
       1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    RestartWorld();
    // Two metres thick, the volume surrounds the origin where parent and child stand, so contacts
    // depend on the attachment and not on a movement.
    ContactCounter& door = Volume("door", 0, 2.0f);
    SceneObject& parent = CreateObject("runner");
    parent.SetLayer(7);
    SceneObject& child = CreateObject("model");
    child.GetTransform().SetParent(&parent.GetTransform(), false);
    row.build({parent, child});
    world().RunFrames(2);
    EXPECT_EQ(door.contacts, row.contacts);
  }
}

TEST_F(PhysicsTest, ColliderInsideOverlappingVolumesEntersEach) {
  ContactCounter& a = Volume("a", 0, 2.0f);
  ContactCounter& b = Volume("b", 0.5f, 2.0f);
  // In z the first volume covers -1 to 1 and the second -0.5 to 1.5, so 0.2 is inside both. Each
  // pair counts by itself, and the runner hears two contacts.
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
  world().RunFrame(0.1f);                         // five steps of 0.02 s
  EXPECT_NEAR(o.GetTransform().Position().z, 0.2f, 1e-4f);
  // The velocity from the impulse is not cleared here, so the unchanged position shows that a
  // kinematic body ignores it.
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
  // Two seconds at 5 m/s would carry the agent about 10 m, so it is the edge that stops it: half
  // of the 6 m width less the radius of 0.5 gives x = 2.5.
  agent->SetDestination({20, 0, 0});  // far off the 6 m wide ground to the right
  world().RunSeconds(2.0f);
  EXPECT_NEAR(o.GetTransform().Position().x, 2.5f, 1e-3f)
      << "held half a width minus its radius in";
  agent->SetDestination({1, 0, 10});
  // The way from (2.5, 0, 0) is about 10.1 m, roughly 2 s at full speed, so 4 s leave time to
  // speed up and settle.
  world().RunSeconds(4.0f);
  EXPECT_NEAR(Length(o.GetTransform().Position() - Vec3(1, 0, 10)), 0.0f, 0.01f);
  agent->SetEnabled(false);
  agent->SetEnabled(true);
  agent->SetDestination({0, 0, 12});
  // One frame of 1/60 s at 100 m/s² allows about 1.67 m/s. An agent that jumped straight to its
  // speed of 5 would fail the check.
  world().RunFrame();
  EXPECT_LE(Length(agent->Velocity()), 100.0f / 60.0f + 1e-3f)
      << "speed builds up by its acceleration";
}

// Colliders and bodies leave their lists by swapping with the last; a wrong index fix would
// drop or keep the wrong one, which shows as a runner that hears the door or moves when it
// should not, or the reverse.
TEST_F(PhysicsTest, RemovingCollidersInAnyOrderKeepsTheOthersContacts) {
  struct Row {
    const char* why;
    std::vector<int> removed;  // runners whose collider and body are switched off, in order
    std::vector<int> readded;  // then switched on again, in order
  };
  // Taking out the last entry is a case of its own, since the one swapped in is the one that
  // leaves. The rows with several removals start from a list whose order earlier swaps have
  // already changed.
  const std::vector<Row> rows = {
      {"the first", {0}, {}},
      {"one in the middle", {2}, {}},
      {"the last", {4}, {}},
      {"all, last to first", {4, 3, 2, 1, 0}, {}},
      {"all, first to last", {0, 1, 2, 3, 4}, {}},
      {"some, then one of them back", {1, 3, 0}, {3}},
      {"all, then some back in another order", {0, 1, 2, 3, 4}, {2, 0, 4}},
  };
  constexpr int kRunners = 5;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    RestartWorld();
    ContactCounter& door = Volume("door", 5);
    std::vector<ContactCounter*> runners;
    for (int i = 0; i < kRunners; ++i) {
      // The runners stand at x = -2 to 2, one metre apart. With a radius of 0.3 they do not
      // overlap, and the door's 10 m of width lies across every lane.
      ContactCounter& r =
          Runner(std::string("r").append(std::to_string(i)), {static_cast<float>(i) - 2.0f, 0, 0});
      auto* body = r.GetSceneObject().GetComponent<RigidBody>();
      body->isKinematic = false;
      body->velocity = {0, 0, 10};
      runners.push_back(&r);
    }
    // Everything is live and has moved once before the first removal, so the switches below act on
    // filled lists.
    world().RunFrame(0.02f);
    std::vector<bool> present(kRunners, true);
    // Switches collider and body together and notes the state in present, from which the expected
    // counts are worked out. In the row that removes 1, 3 and 0 and brings 3 back, runners 2, 3
    // and 4 remain, so live is 3.
    const auto set = [&](int i, bool on) {
      SceneObject& o = runners[static_cast<size_t>(i)]->GetSceneObject();
      o.GetComponent<CapsuleCollider>()->SetEnabled(on);
      o.GetComponent<RigidBody>()->SetEnabled(on);
      present[static_cast<size_t>(i)] = on;
    };
    for (const int i : row.removed) set(i, false);
    for (const int i : row.readded) set(i, true);
    const int live = static_cast<int>(std::count(present.begin(), present.end(), true));
    // The extra one is the door's box. No frame has run since the switches, so the list itself
    // must already be right.
    EXPECT_EQ(world().Physics().Colliders().size(), static_cast<size_t>(live + 1));
    std::vector<float> from;
    for (ContactCounter* r : runners) from.push_back(r->GetTransform().Position().z);
    world().RunSeconds(1.0f);  // 10 m on: through the door at 5 m
    for (int i = 0; i < kRunners; ++i) {
      SCOPED_TRACE(i);
      const ContactCounter& r = *runners[static_cast<size_t>(i)];
      const bool on = present[static_cast<size_t>(i)];
      EXPECT_EQ(r.contacts, on ? 1 : 0);
      // A runner that is on gains about 10 m in the second and one that is off gains none, so a
      // limit of 5 m separates them without depending on the exact number of steps.
      EXPECT_EQ(r.GetTransform().Position().z > from[static_cast<size_t>(i)] + 5.0f, on)
          << "integrated exactly when its body is on";
    }
    EXPECT_EQ(door.contacts, live);
  }
}

TEST_F(PhysicsTest, RestingBodiesAreLeftOutOfIntegrationUntilGivenAForceOrVelocity) {
  struct Row {
    const char* why;
    void (*apply)(RigidBody&);
    bool moves;
  };
  const std::vector<Row> rows = {
      {"nothing given: it rests", [](RigidBody&) {}, false},
      {"kinematic, even with a velocity",
       [](RigidBody& b) {
         b.isKinematic = true;
         b.velocity = {0, 0, 1};
       },
       false},
      {"kinematic with a force",
       [](RigidBody& b) {
         b.isKinematic = true;
         b.AddForce({0, 0, 50});
       },
       false},
      {"a force wakes it",
       [](RigidBody& b) {
         b.AddForce({0, 0, 50});
       },
       true},
      {"an impulse wakes it",
       [](RigidBody& b) {
         b.AddForce({0, 0, 1}, ForceMode::Impulse);
       },
       true},
      {"a velocity set by hand wakes it",
       [](RigidBody& b) {
         b.velocity = {0, 0, 1};
       },
       true},
      {"gravity keeps it awake", [](RigidBody& b) { b.useGravity = true; }, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    RestartWorld();
    SceneObject& o = CreateObject("ball");
    auto* body = o.AddComponent<RigidBody>();
    // The body has to be seen at rest first. Each row's change is then made to a resting body and
    // tests the waking, not the state it was created in.
    world().RunFrame(0.02f);
    EXPECT_EQ(world().Physics().IntegratedLastStep(), 0);
    row.apply(*body);
    world().RunFrame(0.02f);
    EXPECT_EQ(world().Physics().IntegratedLastStep(), row.moves ? 1 : 0);
    // Compared exactly, after a single step of 0.02 s. A force must therefore reach the velocity
    // and then the position within that same step, and a resting or kinematic body must not drift
    // at all.
    EXPECT_EQ(o.GetTransform().Position() != Vec3(0.0f), row.moves);
  }
}

// A pose or size that is not finite or absurdly large once sent the broadphase into a frame that
// never ended; now that collider sits out with one error naming its object, and the rest go on.
TEST_F(PhysicsTest, OutOfRangeColliderIsLeftOutWithOneErrorAndOthersStillMeet) {
  using Make = void (*)(SceneObject&);
  // A row without a later step is bad from its first frame. The others come live with ordinary
  // values and turn bad afterwards, which tests the update of a live collider as well as its first
  // placing.
  struct Row {
    const char* why;
    Make make;             // before the first frame
    Make later = nullptr;  // after it, once the collider is live
    const char* error = "collider of [bad]";
  };
  constexpr float kInf = std::numeric_limits<float>::infinity();
  constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
  const std::vector<Row> rows = {
      {"NaN position",
       [](SceneObject& o) {
         o.AddComponent<RigidBody>();
         o.AddComponent<CapsuleCollider>();
         o.GetTransform().SetPosition({kNaN, 0, 5});
       }},
      {"infinite position",
       [](SceneObject& o) {
         o.AddComponent<RigidBody>();
         o.AddComponent<CapsuleCollider>();
         o.GetTransform().SetPosition({0, 0, kInf});
       }},
      {"position beyond 1e7 m",
       [](SceneObject& o) {
         o.AddComponent<RigidBody>();
         o.AddComponent<CapsuleCollider>();
         o.GetTransform().SetPosition({0, 0, 2e7f});
       }},
      {"sphere of radius 1e8",
       [](SceneObject& o) {
         o.AddComponent<RigidBody>();
         o.AddComponent<SphereCollider>()->radius = 1e8f;
       }},
      {"trigger box of 1e9 m",
       [](SceneObject& o) {
         auto* box = o.AddComponent<BoxCollider>();
         box->isTrigger = true;
         box->size = Vec3(1e9f);
       }},
      {"moved to NaN after it came live",
       [](SceneObject& o) {
         // The defaults let this collider go live in the first frame; the NaN then arrives while
         // it is already part of the contact world.
         o.AddComponent<RigidBody>();
         o.AddComponent<CapsuleCollider>();
       },
       [](SceneObject& o) {
         o.GetTransform().SetPosition({0, kNaN, 0});
       }},
      {"grown to an infinite radius after it came live",
       [](SceneObject& o) {
         o.AddComponent<RigidBody>();
         o.AddComponent<SphereCollider>();
       },
       [](SceneObject& o) { o.GetComponent<SphereCollider>()->radius = kInf; }},
      {"a body with a NaN velocity is left in place",
       [](SceneObject& o) {
         // Here the fault is in the body and the pose stays finite, so the error names the body,
         // and the test can also check that the NaN never reached the position.
         o.AddComponent<RigidBody>()->velocity = {0, 0, kNaN};
         o.AddComponent<CapsuleCollider>();
         // Placed beyond z = 10, where the runner's path ends, and well behind the door, so its
         // collider has nothing to meet.
         o.GetTransform().SetPosition({3, 0, 20});
       },
       nullptr, "body of [bad]"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    RestartWorld();
    // Errors from the row before would spoil the counts, as the log outlives RestartWorld.
    log_.Clear();
    ContactCounter& door = Volume("door", 5);
    ContactCounter& runner = Runner("runner", {0, 0, 0});
    SceneObject& bad = CreateObject("bad");
    bad.SetLayer(7);
    row.make(bad);
    ContactCounter& badEars = *bad.AddComponent<ContactCounter>();
    world().RunFrame(0.02f);
    if (row.later) row.later(bad);
    // Twenty steps of 0.5 m take the runner through the door. They also give the bad object twenty
    // more frames in which a repeated error would show.
    for (float z = 0.5f; z <= 10.0f; z += 0.5f) {
      runner.GetTransform().SetPosition({0, 0, z});
      world().RunFrame(0.02f);
    }
    EXPECT_EQ(log_.Count(LogLevel::Error, row.error), 1);
    // The line above counts errors that name the bad object and this one counts errors of whatever
    // text. Both being 1 means there was no second error about anything else.
    EXPECT_EQ(log_.Count(LogLevel::Error), 1);
    EXPECT_EQ(runner.contacts, 1);
    EXPECT_EQ(door.contacts, 1);
    EXPECT_EQ(badEars.contacts, 0);
    // The string_view makes this a comparison of text; comparing two character pointers would
    // compare addresses.
    if (std::string_view(row.error) == "body of [bad]") {
      EXPECT_EQ(bad.GetTransform().Position(), Vec3(3, 0, 20));
    }
  }
}

}  // namespace

namespace {

// A shape edited by code after its collider came live reaches the contact world at the next
// step: the shape placed last is kept there and compared with the collider's fields.
TEST_F(PhysicsTest, AShapeEditedAfterTheColliderCameLiveIsPlacedAnew) {
  // The volume fills z from 2.95 to 3.05. As made, the shapes reach at most 0.5 m from the origin
  // along z; after the edit they reach 3.5 m, enough to pass through it.
  struct Row {
    const char* why;
    std::function<void(SceneObject&)> add;   // a shape at the origin that misses the volume
    std::function<void(SceneObject&)> grow;  // the edit that makes it reach the volume
  };
  const Row rows[] = {
      {"a box made longer",
       [](SceneObject& o) {
         o.AddComponent<BoxCollider>()->size = {1, 1, 1};
       },
       [](SceneObject& o) {
         o.GetComponent<BoxCollider>()->size = {1, 1, 7};
       }},
      {"a sphere made larger",
       [](SceneObject& o) { o.AddComponent<SphereCollider>()->radius = 0.5f; },
       [](SceneObject& o) { o.GetComponent<SphereCollider>()->radius = 3.5f; }},
      {"a capsule turned along the lane",
       [](SceneObject& o) {
         auto* c = o.AddComponent<CapsuleCollider>();
         c->radius = 0.3f;
         c->height = 7.0f;
         // Direction 1 stands the capsule along y, where it extends just its radius of 0.3 in z.
         // Turned to 2, its half height of 3.5 points at the volume while radius and height stay
         // as they were.
         c->direction = 1;
       },
       [](SceneObject& o) { o.GetComponent<CapsuleCollider>()->direction = 2; }},
      {"a centre moved", [](SceneObject& o) { o.AddComponent<SphereCollider>()->radius = 0.5f; },
       [](SceneObject& o) {
         // The radius remains 0.5, so the sphere now covers z from 2.5 to 3.5 although its object
         // has not moved.
         o.GetComponent<SphereCollider>()->center = {0, 0, 3};
       }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    RestartWorld();
    ContactCounter& volume = Volume("volume", 3.0f);
    SceneObject& o = CreateObject("shape");
    o.SetLayer(7);
    o.GetTransform().SetPosition({0, 1, 0});
    // Without a body the shape would meet no volume, and a kinematic one keeps it at the origin of
    // the lane.
    o.AddComponent<RigidBody>()->isKinematic = true;
    row.add(o);
    world().RunFrames(3);
    EXPECT_EQ(volume.contacts, 0) << "out of reach as made";
    // The transform is left alone, so a check that watches for moved objects would miss this edit;
    // the fields of the shape have to be compared too.
    row.grow(o);
    world().RunFrames(3);
    EXPECT_EQ(volume.contacts, 1) << "the edit reached the contact world";
  }
}

}  // namespace

/*
 * Checks which VirtualCamera a CameraBrain shows, where the camera's pose comes from, and how a
 * DollyCart is placed along a DollyPath. The tests change components, call world().RunFrame(),
 * then read the result, because the live camera is chosen and its pose handed to the brain's own
 * transform during the frame. Within a frame the cart has to move before the brain takes the pose,
 * or the view would lag by a frame. Priority and dolly positions are driven by tables. Tests that
 * load a scene look up the brain found there instead of using the fixture's.
 */
#include "engine/camera_rig.h"

#include "engine/timeline.h"
#include "engine/world.h"
#include "tests/engine/engine_fixture.h"
#include "tests/support/expect_near.h"

#include <gmock/gmock.h>

#include <cmath>
#include <limits>
#include <ostream>
#include <vector>

namespace {

using namespace Engine;
using EngineTest::EngineFixture;
using TestSupport::ExpectNear;

class CameraRigTest : public EngineFixture {
 protected:
  // The component types are registered first, ahead of the objects and loaded scenes that use
  // them.
  CameraRigTest() {
    RegisterCameraRigComponents();
    brain_ = CreateObject("main").AddComponent<CameraBrain>();
  }
  // The priority is written after the component is added; that is early enough, as the brain
  // chooses in the next RunFrame.
  VirtualCamera& NewCamera(int priority, const char* name = "vcam") {
    auto* c = CreateObject(name).AddComponent<VirtualCamera>();
    c->priority = priority;
    return *c;
  }
  CameraBrain* brain_;
};

// ---- which camera is live ----

struct CameraSpec {
  int priority;
  // Switches off the camera component alone, while `active` switches off the object that carries
  // it. Either one takes the camera out of the running.
  bool enabled = true;
  bool active = true;  // the camera's object
};

struct PriorityCase {
  const char* why;
  std::vector<CameraSpec> cameras;  // created and enabled in this order
  int live;                         // index of the expected live camera, -1 for none
  // GoogleTest finds this friend by argument-dependent lookup and prints the reason in place of
  // the struct's raw bytes.
  friend void PrintTo(const PriorityCase& c, std::ostream* os) { *os << c.why; }
};

class CameraPriority : public CameraRigTest, public ::testing::WithParamInterface<PriorityCase> {};

TEST_P(CameraPriority, TheBrainShowsTheHighestPriorityEnabledCamera) {
  const PriorityCase& c = GetParam();
  std::vector<VirtualCamera*> cams;
  // Ties go to the camera enabled last, so the order of this loop is part of each case: with 20,
  // 30, 30, 10 the second 30, index 2, wins.
  for (const CameraSpec& s : c.cameras) {
    VirtualCamera& v = NewCamera(s.priority);
    v.SetEnabled(s.enabled);
    v.GetSceneObject().SetActive(s.active);
    cams.push_back(&v);
  }
  world().RunFrame();
  EXPECT_EQ(brain_->LiveCamera(), c.live < 0 ? nullptr : cams[c.live]) << c.why;
}

INSTANTIATE_TEST_SUITE_P(
    Camera, CameraPriority,
    ::testing::Values(
        PriorityCase{"the higher priority wins although enabled first", {{20}, {10}}, 0},
        PriorityCase{"a tie goes to the camera enabled last", {{10}, {10}}, 1},
        PriorityCase{"a tie among the top ones only", {{20}, {30}, {30}, {10}}, 2},
        PriorityCase{"a disabled camera never goes live", {{30, false}, {10}}, 1},
        PriorityCase{"nor one on an inactive object", {{30, true, false}, {10}}, 1},
        PriorityCase{"negative priorities still compete", {{-5}, {-1}}, 1},
        PriorityCase{"no enabled camera: nothing is live", {{10, false}}, -1}));

TEST_F(CameraRigTest, DisablingTheLiveCameraHandsTheViewBackToTheNextHighest) {
  VirtualCamera& low = NewCamera(10, "low");
  VirtualCamera& mid = NewCamera(15, "mid");
  VirtualCamera& top = NewCamera(20, "top");
  low.GetTransform().SetPosition({1, 0, 0});
  mid.GetTransform().SetPosition({2, 0, 0});
  world().RunFrame();
  EXPECT_EQ(brain_->LiveCamera(), &top);
  // Turns off the component only; further down `mid` is taken out through its object, so both ways
  // are seen to hand the view on.
  top.SetEnabled(false);
  world().RunFrame();
  EXPECT_EQ(brain_->LiveCamera(), &mid);
  EXPECT_EQ(brain_->GetTransform().Position(), Vec3(2, 0, 0)) << "the brain takes its pose";
  mid.GetSceneObject().SetActive(false);
  world().RunFrame();
  EXPECT_EQ(brain_->LiveCamera(), &low);
  EXPECT_EQ(brain_->GetTransform().Position(), Vec3(1, 0, 0));
  // `top` kept its priority of 20 while disabled, so enabling it is enough to win the view back.
  top.SetEnabled(true);
  world().RunFrame();
  EXPECT_EQ(brain_->LiveCamera(), &top);
}

TEST_F(CameraRigTest, EnablingAgainCountsAsTheMostRecentForATie) {
  VirtualCamera& a = NewCamera(10, "a");
  VirtualCamera& b = NewCamera(10, "b");
  world().RunFrame();
  EXPECT_EQ(brain_->LiveCamera(), &b);
  // No frame runs between the two calls, so the brain never sees `a` disabled: the enabling itself
  // has to renew its place in the order.
  a.SetEnabled(false);
  a.SetEnabled(true);
  world().RunFrame();
  EXPECT_EQ(brain_->LiveCamera(), &a);
  b.priority = 10;  // a priority write alone is no re-enable
  world().RunFrame();
  EXPECT_EQ(brain_->LiveCamera(), &a);
}

TEST_F(CameraRigTest, ATimelineSignalCutsToACameraItActivates) {
  NewCamera(10, "run");
  VirtualCamera& finale = NewCamera(20, "finale");
  // Enabled, its priority of 20 would beat the running camera from the first frame, and the signal
  // would prove nothing.
  finale.SetEnabled(false);
  auto& asset = world().CreateAsset<TimelineAsset>();
  asset.duration = 1.0f;
  // The track name "camera" is the key that SetBinding below ties to the finale's object; the
  // signal fires at 0.1 s, well inside the one-second timeline.
  asset.signalTracks = {{"camera", {{0.1f, "Activate", ""}}}};
  auto* director = world().CreateObject("timeline").AddComponent<TimelineDirector>();
  director->playOnStart = false;
  director->asset = &asset;
  director->SetBinding("camera", &finale.GetSceneObject());
  world().RunFrame();
  EXPECT_NE(brain_->LiveCamera(), &finale);
  director->Play();
  // Ten frames have to carry the timeline past the signal at 0.1 s and still leave the brain an
  // update to pick the camera up.
  for (int i = 0; i < 10; ++i) world().RunFrame();
  EXPECT_EQ(brain_->LiveCamera(), &finale) << "the signal enabled the higher camera";
}

TEST_F(CameraRigTest, ADestroyedLiveCameraLeavesTheView) {
  VirtualCamera& a = NewCamera(10, "a");
  VirtualCamera& b = NewCamera(20, "b");
  world().RunFrame();
  // Destruction is put off to the end of the next frame, so that frame may still show `b`. Only
  // the second one must choose without it, and `b` must not be used by then.
  Destroy(b.GetSceneObject());
  world().RunFrame();  // destroyed at the end of this frame
  world().RunFrame();
  EXPECT_EQ(brain_->LiveCamera(), &a);
}

// ---- poses ----

TEST_F(CameraRigTest, AFollowingCameraSitsAtItsTargetPlusOffsetAndLooksAtItsLookAt) {
  Transform& runner = CreateObject("runner").GetTransform();
  Transform& aim = CreateObject("aim").GetTransform();
  VirtualCamera& cam = NewCamera(10);
  cam.follow = &runner;
  cam.lookAt = &aim;
  // The offset is added to the target's position: {1, 0, 20} + {0, 6, -8} gives {1, 6, 12}. The
  // aim point shares that x and y, so the view runs straight along +z.
  cam.followOffset = {0, 6, -8};
  runner.SetPosition({1, 0, 20});
  aim.SetPosition({1, 6, 30});
  world().RunFrame();
  ExpectNear(cam.GetTransform().Position(), {1, 6, 12});
  ExpectNear(brain_->GetTransform().Position(), {1, 6, 12}, "the brain is where the camera is");
  ExpectNear(brain_->GetTransform().Forward(), {0, 0, 1}, "facing the look-at target");
  // The camera now belongs at {-2, 6, 17}, and from there the aim at {1, 6, 30} lies along (3, 0,
  // 13). One frame must update both the place and the direction.
  runner.SetPosition({-2, 0, 25});
  world().RunFrame();
  ExpectNear(brain_->GetTransform().Position(), {-2, 6, 17}, "followed in the same frame");
  ExpectNear(brain_->GetTransform().Forward(), Normalized(Vec3(3, 0, 13)));
}

TEST_F(CameraRigTest, ALockedCameraOnACartRidesTheTrackAndIgnoresFollowForItsPlace) {
  ASSERT_TRUE(world().LoadSceneNow("camera_rig_opening"))
      << (log_.Entries().empty() ? "" : log_.Entries()[0].text);
  auto* cart = world().FindObjectOfType<DollyCart>();
  auto* brain = world().FindObjectOfType<CameraBrain>();
  ASSERT_TRUE(cart && brain);
  // Read before any frame has run, so the clamp has to be in place once the scene is loaded.
  EXPECT_EQ(cart->Position(), 1.0f) << "1.7 in the level data is clamped";
  cart->SetPosition(0.0f);
  world().RunFrame();
  // Cart and camera sit on the same object, so moving the cart moves the camera with it.
  VirtualCamera* opening = cart->GetSceneObject().GetComponent<VirtualCamera>();
  EXPECT_EQ(brain->LiveCamera(), opening);
  ExpectNear(brain->GetTransform().Position(), {-4, 2, 0}, "the start of the track");
  // The direction follows from the start of the track: {-4, 2, 0} + (4, -2, 5) is {0, 0, 5}, a
  // point on the line of sight.
  ExpectNear(brain->GetTransform().Forward(), Normalized(Vec3(4, -2, 5)), "looking at the master");

  // Half of 14 m is 7 m, which takes x from -4 to 3. If the brain updated before the cart, it
  // would still show the start of the track.
  cart->SetPosition(0.5f);  // 7 of the track's 14 m
  world().RunFrame();
  ExpectNear(brain->GetTransform().Position(), {3, 2, 0}, "the cart moved before the brain");
}

TEST_F(CameraRigTest, TheOpeningHandsOverToTheRunningCameraInTheSameFrame) {
  ASSERT_TRUE(world().LoadSceneNow("camera_rig_opening"));
  auto* brain = world().FindObjectOfType<CameraBrain>();
  VirtualCamera* opening = world().FindObjectOfType<DollyCart>()->GetComponent<VirtualCamera>();
  VirtualCamera* running = nullptr;
  // The scene holds more than one virtual camera, so the running one is picked by its object's
  // name and the opening one through the cart.
  for (auto* c : world().FindObjectsOfType<VirtualCamera>())
    if (c->GetSceneObject().Name() == "Running Camera") running = c;
  ASSERT_NE(running, nullptr);
  world().RunFrame();
  EXPECT_EQ(brain->LiveCamera(), opening);
  // What the opening's last step and the running stage do between two rig updates.
  opening->SetEnabled(false);
  running->SetEnabled(true);
  // Written after the enabling, yet still before the next frame, so the brain chooses with the
  // final value.
  running->priority = 20;
  world().RunFrame();
  EXPECT_EQ(brain->LiveCamera(), running);
  // The full position of the running camera after a single frame: the view cuts over and does not
  // blend.
  ExpectNear(brain->GetTransform().Position(), {0, 6, -3});
}

// ---- the dolly ----

struct DollyCase {
  const char* why;
  float set;       // handed to SetPosition
  // Differs from `set` where the input is out of range or not a number.
  float position;  // read back
  Vec3 place;      // the cart's world position after a rig update
  friend void PrintTo(const DollyCase& c, std::ostream* os) { *os << c.why; }
};

class DollyPosition : public CameraRigTest, public ::testing::WithParamInterface<DollyCase> {};

// A track lifted to y = 1 through (0,0,0) -> (10,0,0) -> (10,0,10) in its own space: 20 m.
TEST_P(DollyPosition, IsClampedToTheTrackAndPlacesTheCartByLength) {
  const DollyCase& c = GetParam();
  SceneObject& track = CreateObject("track");
  track.GetTransform().SetPosition({0, 1, 0});
  auto* path = track.AddComponent<DollyPath>();
  path->waypoints = {{0, 0, 0}, {10, 0, 0}, {10, 0, 10}};
  auto* cart = CreateObject("cart").AddComponent<DollyCart>();
  cart->path = path;
  cart->SetPosition(c.set);
  // Checked before the frame: the clamp belongs to SetPosition, while the cart's place is checked
  // after the rig update. Exact comparison works because the quarters in the table have exact
  // float values.
  EXPECT_EQ(cart->Position(), c.position) << c.why;
  world().RunFrame();
  ExpectNear(cart->GetTransform().Position(), c.place, c.why);
}

// Positions are shares of the 20 m length, not of the waypoint count: 0.25 is 5 m, halfway along
// the first 10 m piece, and 0.75 is 15 m, which leaves 5 m for the second. NaN has a row of its
// own because every ordered comparison with it is false, so a plain clamp can let it through.
INSTANTIATE_TEST_SUITE_P(
    Camera, DollyPosition,
    ::testing::Values(
        DollyCase{"the start", 0.0f, 0.0f, {0, 1, 0}},
        DollyCase{"a quarter of the length is half the first piece", 0.25f, 0.25f, {5, 1, 0}},
        DollyCase{"the corner between the pieces", 0.5f, 0.5f, {10, 1, 0}},
        DollyCase{"into the second piece", 0.75f, 0.75f, {10, 1, 5}},
        DollyCase{"the end", 1.0f, 1.0f, {10, 1, 10}},
        DollyCase{"past the end is clamped to 1", 1.5f, 1.0f, {10, 1, 10}},
        DollyCase{"before the start is clamped to 0", -0.2f, 0.0f, {0, 1, 0}},
        DollyCase{"not a number counts as the start",
                  std::numeric_limits<float>::quiet_NaN(),
                  0.0f,
                  {0, 1, 0}}));

TEST_F(CameraRigTest, APathWithoutLengthKeepsTheCartOnItsOnlyPoint) {
  SceneObject& track = CreateObject("track");
  auto* path = track.AddComponent<DollyPath>();
  // Two equal waypoints make a piece of length zero, where dividing by the length to find the
  // share would give no usable number.
  path->waypoints = {{3, 0, 0}, {3, 0, 0}};
  EXPECT_EQ(path->Length(), 0.0f);
  ExpectNear(path->EvaluatePosition(0.5f), {3, 0, 0});
  // With the list empty there is no point to fall back on, so the answer has to come from the
  // transform of the path's object.
  path->waypoints.clear();
  track.GetTransform().SetPosition({0, 0, 7});
  ExpectNear(path->EvaluatePosition(0.5f), {0, 0, 7}, "no waypoints: the path's own place");
}

}  // namespace

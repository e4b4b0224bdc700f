#include "game/effects/crown_effects.h"

#include "engine/transform.h"
#include "tests/game/game_fixture.h"
#include "tests/support/expect_near.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

namespace {

using Engine::Vec3;
using TestSupport::ExpectNear;

// On each axis: a vector that passes is within 1e-3 of the expected point.
constexpr float kTolerance = 5e-4f;

class CrownEffectsTest : public GameTest::GameFixture {
 protected:
  // A crown under a parent somewhere else, turned so that its own forward axis is the world's
  // +x: a spin about the world's z axis would then show.
  CrownEffects& PlaceCrown(float angleSpeed) {
    Engine::SceneObject& holder = world().CreateObject("Master");
    holder.GetTransform().SetPosition({4.0f, 0.0f, 10.0f});
    Engine::SceneObject& crown = world().CreateObject("Crown");
    crown.GetTransform().SetParent(&holder.GetTransform(), false);
    crown.GetTransform().SetLocalPosition({0.0f, 1.0f, 0.0f});
    crown.GetTransform().SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
    auto* c = crown.AddComponent<CrownEffects>();
    c->m_angleSpeed = angleSpeed;
    return *c;
  }
};

TEST_F(CrownEffectsTest, SpinsAQuarterTurnPerSecondAboutItsOwnForwardAxis) {
  Engine::Transform& t = PlaceCrown(90.0f).GetTransform();
  const Vec3 forward = t.Forward(), up = t.Up(), right = t.Right();
  ExpectNear(forward, {1, 0, 0}, kTolerance, "turned to face +x");
  world().RunFrames(30);  // half a second at 60 frames a second
  ExpectNear(t.Forward(), forward, kTolerance, "the forward axis stays after half a second");
  ExpectNear(t.Right(), glm::normalize(right + up), kTolerance,
             "an eighth of a turn after half a second");
  world().RunFrames(30);
  ExpectNear(t.Forward(), forward, kTolerance, "the forward axis stays after a second");
  ExpectNear(t.Right(), up, kTolerance, "a quarter turn after a second: right is where up was");
  ExpectNear(t.Up(), -right, kTolerance, "and up where left was");
}

TEST_F(CrownEffectsTest, BobsToLocalThreeUpAndBackHalfASecondEachWayWithoutEnd) {
  Engine::Transform& t = PlaceCrown(90.0f).GetTransform();
  // The bob starts in the first frame's start phase, so frame 1 + 60 * s is s seconds in.
  struct Row {
    int frame;
    float y;
    const char* why;
  };
  const Row rows[] = {
      {1, 1.0f, "the frame that starts it adds nothing"},
      {16, 2.0f, "half way at a quarter second: sine in-out is symmetric"},
      {31, 3.0f, "at local (0, 3, 0) after half a second"},
      {46, 2.0f, "half way back"},
      {61, 1.0f, "back where it stood after a second"},
      {91, 3.0f, "up again: the loop has no end"},
  };
  int ran = 0;
  for (const Row& r : rows) {
    world().RunFrames(r.frame - ran);
    ran = r.frame;
    ExpectNear(t.LocalPosition(), {0.0f, r.y, 0.0f}, kTolerance, r.why);
  }
  ExpectNear(t.Position(), {4.0f, 3.0f, 10.0f}, kTolerance, "the bob is local: under its parent");
}

}  // namespace

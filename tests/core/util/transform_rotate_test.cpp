/*
 * Checks a component that turns its object every frame about a chosen axis, in world or object
 * space. The first test sets up one object per row, runs frames of 0.1 s and compares the final
 * world rotation. The second loads an object from level data and checks that speed, axis and space
 * were read from it.
 */
#include "core/util/transform_rotate.h"
#include "engine/resources.h"
#include "tests/core/core_fixture.h"
#include "tests/core/util/pose_expect.h"

#include <vector>

namespace CoreTest {
namespace {

using Engine::Quat;
using Engine::QuatAngleAxis;
using Engine::QuatFromEuler;
using Engine::Space;
using Engine::Vec3;
using Kest::Core::TransformRotate;
using Axis = TransformRotate::AroundAxis;

class TransformRotateTest : public CoreFixture {};

struct TurnCase {
  const char* why;
  Axis axis;
  Space relativeTo;
  Vec3 startEuler;
  Quat expected;  // world rotation after the frames
  int frames;
};

// The start pose of the tilted rows: turned 90 degrees about world z, so the object's own y
// axis points along world -x.
const Vec3 kTilted(0, 0, 90);

TEST_F(TransformRotateTest, TurnsSpeedTimesFrameTimeAboutTheChosenAxis) {
  const Quat tilted = QuatFromEuler(kTilted);
  // Multiplication order carries the space: a world turn goes to the left of the start rotation, a
  // turn about the object's own axis to the right. With the tilted start the two products differ,
  // so mixing up the spaces fails a row.
  const std::vector<TurnCase> cases = {
      {"y, world: 10 degrees a second for 0.1 s is 1 degree", Axis::Y, Space::World, Vec3(0.0f),
       QuatAngleAxis(1, Vec3(0, 1, 0)), 1},
      {"x", Axis::X, Space::World, Vec3(0.0f), QuatAngleAxis(1, Vec3(1, 0, 0)), 1},
      {"z, three frames add up", Axis::Z, Space::World, Vec3(0.0f), QuatAngleAxis(3, Vec3(0, 0, 1)),
       3},
      {"Non never turns", Axis::Non, Space::World, Vec3(0.0f), Quat(1, 0, 0, 0), 3},
      {"world space turns about the world's y even when the object is tilted", Axis::Y,
       Space::World, kTilted, QuatAngleAxis(1, Vec3(0, 1, 0)) * tilted, 1},
      {"self space turns about the object's own y", Axis::Y, Space::Self, kTilted,
       tilted * QuatAngleAxis(1, Vec3(0, 1, 0)), 1},
  };
  for (const TurnCase& c : cases) {
    SCOPED_TRACE(c.why);
    Engine::SceneObject& object = Engine::CreateObject("spinner");
    object.GetTransform().SetEulerAngles(c.startEuler);
    auto* rotate = object.AddComponent<TransformRotate>();
    // The speed isn't set, so the expected angles rest on the component's default of 10 degrees a
    // second. Three frames of 0.1 s give 3 degrees.
    rotate->axis = c.axis;
    rotate->relativeTo = c.relativeTo;
    for (int i = 0; i < c.frames; ++i) world().RunFrame(0.1f);
    // The comparison is fine enough to notice a missed turn: for rotations 1 degree apart the dot
    // product is cos(0.5 degrees), about 0.99996, which is below the limit of 1 - 1e-6.
    EXPECT_TRUE(SameRotation(object.GetTransform().Rotation(), c.expected));
    Engine::Destroy(object);
  }
}

TEST_F(TransformRotateTest, LevelDataNamesAxisAndSpace) {
  Engine::SceneObject* rotor = Engine::Resources::LoadObject("util/rotor");
  ASSERT_NE(rotor, nullptr) << (log_.Entries().empty() ? "" : log_.Entries()[0].text);
  const auto* rotate = rotor->GetComponent<TransformRotate>();
  ASSERT_NE(rotate, nullptr);
  EXPECT_EQ(rotate->speed, 20.0f);
  EXPECT_EQ(rotate->axis, Axis::Z);
  EXPECT_EQ(rotate->relativeTo, Space::Self);
}

}  // namespace
}  // namespace CoreTest

/*
 * Checks the geometry of the ring formation: its static functions that place points around a start
 * and rotate a vector about z, and the plain answers it gives through the formation interface. The
 * first two tests call the placing function, once against hand-written tables and once by
 * measuring radius and angle. Rotation has its own table. The last test goes through an interface
 * reference, where points, count and bounds are all zero.
 */
#include "game/role/special_constructor.h"

#include "tests/support/expect_near.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace Orvo::Role {
namespace {

using TestSupport::ExpectNear;

// Needed because the expected points come from sines and cosines, which rarely land exactly on
// values such as 0 or -0.5.
constexpr float kFloatError = 1e-5f;

TEST(SpecialConstructorTest, PlacesPointsOnTheCircleFromTheTopCounterClockwise) {
  struct Row {
    const char* why;
    Engine::Vec3 start;
    float distance;
    int count;
    std::vector<Engine::Vec3> points;
  };
  const Row rows[] = {
      {"four points land on the axes, turning towards -x first",
       {0.0f, 0.0f, 0.0f},
       2.0f,
       4,
       {{0.0f, 2.0f, 0.0f}, {-2.0f, 0.0f, 0.0f}, {0.0f, -2.0f, 0.0f}, {2.0f, 0.0f, 0.0f}}},
      {"a single point sits straight above the start",
       {1.0f, 2.0f, 3.0f},
       5.0f,
       1,
       {{1.0f, 7.0f, 3.0f}}},
      {"two points are opposite, about an off-origin start",
       {-1.0f, 0.5f, 4.0f},
       1.0f,
       2,
       {{-1.0f, 1.5f, 4.0f}, {-1.0f, -0.5f, 4.0f}}},
      {"three points are 120 degrees apart",
       {0.0f, 0.0f, 0.0f},
       1.0f,
       3,
       {{0.0f, 1.0f, 0.0f}, {-0.8660254f, -0.5f, 0.0f}, {0.8660254f, -0.5f, 0.0f}}},
      {"count 0 gives an empty list", {1.0f, 1.0f, 1.0f}, 2.0f, 0, {}},
      {"a negative count gives an empty list too", {1.0f, 1.0f, 1.0f}, 2.0f, -3, {}},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    const std::vector<Engine::Vec3> points =
        SpecialConstructor::GetPositionAround(row.start, row.distance, row.count);
    // Stops the test on a size mismatch, since the loop below indexes both lists by the same i.
    // For counts 0 and -3 this is the whole check.
    ASSERT_EQ(points.size(), row.points.size());
    for (size_t i = 0; i < points.size(); ++i) ExpectNear(points[i], row.points[i], kFloatError);
  }
}

TEST(SpecialConstructorTest, ManyPointsStayEvenlySpacedOnTheCircle) {
  // No coordinate is zero, so a result that dropped part of the start would show in the offsets.
  const Engine::Vec3 start(3.0f, -2.0f, 7.5f);
  const float distance = 1.5f;
  const int count = 12;
  const std::vector<Engine::Vec3> points =
      SpecialConstructor::GetPositionAround(start, distance, count);
  ASSERT_EQ(points.size(), 12u);
  for (int i = 0; i < count; ++i) {
    SCOPED_TRACE(testing::Message() << "point " << i);
    const Engine::Vec3 offset = points[static_cast<size_t>(i)] - start;
    EXPECT_EQ(offset.z, 0.0f);
    EXPECT_NEAR(std::hypot(offset.x, offset.y), distance, kFloatError);
    // Angle from +y towards -x, 30 degrees a step.
    const float angle = std::atan2(-offset.x, offset.y) * Engine::kRadToDeg;
    const float expected = 30.0f * static_cast<float>(i);
    // atan2 gives -180 to 180 degrees, so points past the half turn come out negative: point 9
    // reads -90 and becomes 270. The small margin keeps a point 0 that rounds just below zero near
    // 0 instead of lifting it to almost 360.
    EXPECT_NEAR(angle < -kFloatError ? angle + 360.0f : angle, expected, 1e-3f);
  }
}

TEST(SpecialConstructorTest, RotatesAboutZCounterClockwiseKeepingZ) {
  struct Row {
    Engine::Vec3 vec;
    float angle;
    Engine::Vec3 expected;
  };
  const Row rows[] = {
      {{1.0f, 0.0f, 5.0f}, 90.0f, {0.0f, 1.0f, 5.0f}},       // +x turns to +y; z untouched
      {{1.0f, 2.0f, 0.0f}, 0.0f, {1.0f, 2.0f, 0.0f}},        // no angle, no change
      {{1.0f, 2.0f, -3.0f}, 180.0f, {-1.0f, -2.0f, -3.0f}},  // both terms of each row at work
      {{0.0f, 1.0f, 0.0f}, -90.0f, {1.0f, 0.0f, 0.0f}},      // negative angles turn clockwise
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "angle " << row.angle);
    ExpectNear(SpecialConstructor::ApplyRotationToVector(row.vec, row.angle), row.expected,
               kFloatError);
  }
}

TEST(SpecialConstructorTest, ContractMembersCarryNoGeometry) {
  SpecialConstructor ring;
  IFormationConstructor& formation = ring;
  // The spacing is not zero, so a point or size that used it would differ from the zeros expected
  // below.
  formation.Init(1.5f);
  for (int i = 0; i < 3; ++i) ExpectNear(formation.NextPointPosition(), Engine::Vec3(0.0f), 0.0f);
  ExpectNear(formation.GetPointPositionByIndex(7), Engine::Vec3(0.0f), 0.0f);
  // A caller that takes as many points as this count says, layer by layer, would take none here.
  EXPECT_EQ(formation.NextGroupPointCount(), 0);
  ExpectNear(formation.Bounds().center, Engine::Vec3(0.0f), 0.0f);
  ExpectNear(formation.Bounds().size, Engine::Vec3(0.0f), 0.0f);
}

}  // namespace
}  // namespace Orvo::Role

#include "game/role/pyramid_constructor.h"

#include <gtest/gtest.h>

#include <vector>

namespace Orvo::Role {
namespace {

void ExpectSame(Engine::Vec3 actual, Engine::Vec3 expected) {
  EXPECT_EQ(actual.x, expected.x);
  EXPECT_EQ(actual.y, expected.y);
  EXPECT_EQ(actual.z, expected.z);
}

std::vector<Engine::Vec3> TakePoints(IFormationConstructor& formation, int count) {
  std::vector<Engine::Vec3> points;
  for (int i = 0; i < count; ++i) points.push_back(formation.NextPointPosition());
  return points;
}

TEST(PyramidConstructorTest, FillsLayersOneAfterAnother) {
  struct Row {
    float x, y;
    int groupCount;  // NextGroupPointCount right after this call
  };
  // Calls 1 to 15 after Init(1): layers 0 to 4 complete. Halves and integers are exact in float,
  // so the points are compared bit for bit.
  const Row rows[] = {
      {0.0f, 0.0f, 2},   // 1: layer 0, the single point at the origin
      {-0.5f, 1.0f, 3},  // 2: layer 1 opens; the count already names the layer after it
      {0.5f, 1.0f, 3},   // 3: layer 1 full, symmetric about x = 0
      {-1.0f, 2.0f, 4},  // 4: odd layer widths land on whole spacings
      {0.0f, 2.0f, 4},   // 5: the middle point of an odd layer sits at x = 0
      {1.0f, 2.0f, 4},   // 6
      {-1.5f, 3.0f, 5},  // 7
      {-0.5f, 3.0f, 5},  // 8
      {0.5f, 3.0f, 5},   // 9
      {1.5f, 3.0f, 5},   // 10: last of layer 3
      {-2.0f, 4.0f, 6},  // 11
      {-1.0f, 4.0f, 6},  // 12
      {0.0f, 4.0f, 6},   // 13
      {1.0f, 4.0f, 6},   // 14
      {2.0f, 4.0f, 6},   // 15: last of layer 4
  };
  PyramidConstructor pyramid;
  pyramid.Init(1.0f);
  EXPECT_EQ(pyramid.NextGroupPointCount(), 1);
  int call = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "call " << ++call);
    ExpectSame(pyramid.NextPointPosition(), {row.x, row.y, 0.0f});
    EXPECT_EQ(pyramid.NextGroupPointCount(), row.groupCount);
  }
}

TEST(PyramidConstructorTest, SpacingScalesBothAxes) {
  struct Row {
    float spacing;
    int call;
    Engine::Vec3 point;
  };
  const Row rows[] = {
      {2.0f, 1, {0.0f, 0.0f, 0.0f}},    // the first point ignores the spacing
      {2.0f, 3, {1.0f, 2.0f, 0.0f}},    // right end of layer 1
      {2.0f, 4, {-2.0f, 4.0f, 0.0f}},   // left end of layer 2
      {0.5f, 10, {0.75f, 1.5f, 0.0f}},  // right end of layer 3, a fractional spacing
      {0.0f, 9, {0.0f, 0.0f, 0.0f}},    // spacing 0 folds the pyramid onto the origin
      {-1.0f, 2, {0.5f, -1.0f, 0.0f}},  // a negative spacing mirrors it, no clamping
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "spacing " << row.spacing << ", call " << row.call);
    PyramidConstructor pyramid;
    pyramid.Init(row.spacing);
    const std::vector<Engine::Vec3> points = TakePoints(pyramid, row.call);
    EXPECT_NEAR(points.back().x, row.point.x, 1e-6f);
    EXPECT_NEAR(points.back().y, row.point.y, 1e-6f);
    EXPECT_EQ(points.back().z, 0.0f);
  }
}

TEST(PyramidConstructorTest, BoundsIsASegmentBehindTheLayersReached) {
  struct Row {
    int calls;
    float centerZ, sizeZ;
  };
  const Row rows[] = {
      {0, 0.0f, 0.0f},    // after Init, layer -1
      {1, 0.0f, 0.0f},    // layer 0 has no extent
      {2, -0.5f, 1.0f},   // first point of layer 1
      {3, -0.5f, 1.0f},   // layer 1 full, unchanged
      {4, -1.0f, 2.0f},   // first point of layer 2
      {15, -2.0f, 4.0f},  // layer 4 full
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.calls << " calls");
    PyramidConstructor pyramid;
    pyramid.Init(3.0f);  // not 1, to show the bounds ignore the spacing
    TakePoints(pyramid, row.calls);
    const Engine::Box3 bounds = pyramid.Bounds();
    ExpectSame(bounds.center, {0.0f, 0.0f, row.centerZ});
    ExpectSame(bounds.size, {0.0f, 0.0f, row.sizeZ});
    EXPECT_EQ(bounds.Max().z, 0.0f);
  }
}

TEST(PyramidConstructorTest, ServesTheFinaleStackingLoopLayerByLayer) {
  // The finale asks for the layer size, then takes that many points, layer after layer.
  const float spacing = 0.6f;
  PyramidConstructor pyramid;
  pyramid.Init(spacing);
  for (int layer = 0; layer < 30; ++layer) {
    SCOPED_TRACE(testing::Message() << "layer " << layer);
    const int count = pyramid.NextGroupPointCount();
    ASSERT_EQ(count, layer + 1);
    const std::vector<Engine::Vec3> points = TakePoints(pyramid, count);
    for (const Engine::Vec3& p : points) EXPECT_EQ(p.y, spacing * static_cast<float>(layer));
    EXPECT_NEAR(points.front().x, -0.5f * static_cast<float>(layer) * spacing, 1e-5f);
    EXPECT_NEAR(points.back().x, -points.front().x, 1e-5f);
    for (size_t i = 1; i < points.size(); ++i)
      EXPECT_NEAR(points[i].x - points[i - 1].x, spacing, 1e-5f);
  }
}

TEST(PyramidConstructorTest, InitRestartsMidLayer) {
  PyramidConstructor pyramid;
  pyramid.Init(1.0f);
  TakePoints(pyramid, 8);  // in the middle of layer 3
  pyramid.Init(2.0f);
  EXPECT_EQ(pyramid.NextGroupPointCount(), 1);
  ExpectSame(pyramid.Bounds().size, Engine::Vec3(0.0f));
  ExpectSame(pyramid.NextPointPosition(), Engine::Vec3(0.0f));
  ExpectSame(pyramid.NextPointPosition(), {-1.0f, 2.0f, 0.0f});
}

TEST(PyramidConstructorTest, ByIndexIsAlwaysTheOriginAndLeavesTheSequenceAlone) {
  PyramidConstructor pyramid;
  pyramid.Init(1.0f);
  TakePoints(pyramid, 2);
  // Negative, first, in-sequence and far indices alike.
  for (int index : {-5, -1, 0, 1, 2, 14, 1000})
    ExpectSame(pyramid.GetPointPositionByIndex(index), Engine::Vec3(0.0f));
  EXPECT_EQ(pyramid.NextGroupPointCount(), 3);
  ExpectSame(pyramid.NextPointPosition(), {0.5f, 1.0f, 0.0f});
}

}  // namespace
}  // namespace Orvo::Role

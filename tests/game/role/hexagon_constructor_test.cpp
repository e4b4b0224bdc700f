#include "game/role/hexagon_constructor.h"

#include "tests/support/expect_near.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <set>
#include <utility>
#include <vector>

namespace Orvo::Role {
namespace {

using TestSupport::ExpectNear;

constexpr float kRow = 0.86602545f;  // row distance per unit of spacing
constexpr float kFourDecimals = 5e-5f;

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

TEST(HexagonConstructorTest, HandsOutCentreThenRingsInWalkOrder) {
  struct Row {
    float x, z;
    int groupCount;  // NextGroupPointCount right after this call
  };
  // Calls 1 to 23 after Init(1); the comments mark the turns where a walk goes wrong first.
  const Row rows[] = {
      {0.0f, 0.0f, 1},        // 1: the centre, reached by the zero step
      {0.5f, 0.8660f, 6},     // 2: ring 1 entered on side 5, upper right
      {1.0f, 0.0f, 6},        // 3: ring 1 has no side-0 step (g - 1 = 0)
      {0.5f, -0.8660f, 6},    // 4
      {-0.5f, -0.8660f, 6},   // 5
      {-1.0f, 0.0f, 6},       // 6
      {-0.5f, 0.8660f, 6},    // 7: last of ring 1, count still 6
      {0.0f, 1.7321f, 12},    // 8: ring 2 entered from the last point of ring 1
      {1.0f, 1.7321f, 12},    // 9: the single side-0 step of ring 2
      {1.5f, 0.8660f, 12},    // 10: two steps per side from here on
      {2.0f, 0.0f, 12},       // 11
      {1.5f, -0.8660f, 12},   // 12
      {1.0f, -1.7321f, 12},   // 13
      {0.0f, -1.7321f, 12},   // 14
      {-1.0f, -1.7321f, 12},  // 15
      {-1.5f, -0.8660f, 12},  // 16
      {-2.0f, 0.0f, 12},      // 17
      {-1.5f, 0.8660f, 12},   // 18
      {-1.0f, 1.7321f, 12},   // 19: last of ring 2, closes the ring next to its entry
      {-0.5f, 2.5981f, 18},   // 20: ring 3 entered
      {0.5f, 2.5981f, 18},    // 21: ring 3 takes two side-0 steps
      {1.5f, 2.5981f, 18},    // 22
      {2.0f, 1.7321f, 18},    // 23: turn onto side 1
  };
  HexagonConstructor hexagon;
  hexagon.Init(1.0f);
  EXPECT_EQ(hexagon.NextGroupPointCount(), 1);
  int call = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << "call " << ++call);
    ExpectNear(hexagon.NextPointPosition(), {row.x, 0.0f, row.z}, kFourDecimals);
    EXPECT_EQ(hexagon.NextGroupPointCount(), row.groupCount);
  }
}

TEST(HexagonConstructorTest, RowDistanceIsTheFloatFactorOneUlpAboveHalfRootThree) {
  HexagonConstructor hexagon;
  hexagon.Init(1.0f);
  hexagon.NextPointPosition();
  // The nearest float to sqrt(3)/2 would pass a four-decimal table but not this.
  EXPECT_EQ(hexagon.NextPointPosition().z, 0.86602545f);
  EXPECT_EQ(hexagon.Size().z, 2.0f * 0.86602545f);
}

TEST(HexagonConstructorTest, GroupCountAndSizeChangeOnlyWhenARingIsEntered) {
  struct Row {
    int calls;  // NextPointPosition calls after Init
    int ring;   // ring of the last point handed out
    int groupCount;
  };
  // After n full rings the walk has handed out 1 + 3n(n + 1) points: 1, 7, 19, 37, 61.
  const Row rows[] = {
      {0, 0, 1},    // straight after Init, before the centre
      {1, 0, 1},    // the centre alone is not a ring
      {2, 1, 6},    // first point of ring 1
      {7, 1, 6},    // last point of ring 1
      {8, 2, 12},   // first point of ring 2
      {19, 2, 12},  // last point of ring 2
      {20, 3, 18},  // first point of ring 3
      {37, 3, 18},  // last point of ring 3
      {38, 4, 24},  // first point of ring 4
      {61, 4, 24},  // last point of ring 4
      {62, 5, 30},  // first point of ring 5
  };
  const float spacing = 1.5f;  // not 1, so a size that ignores the spacing shows
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.calls << " calls");
    HexagonConstructor hexagon;
    hexagon.Init(spacing);
    TakePoints(hexagon, row.calls);
    EXPECT_EQ(hexagon.NextGroupPointCount(), row.groupCount);
    const float diameter = 2.0f * static_cast<float>(row.ring);
    const Engine::Vec3 size(diameter * spacing, 0.0f, diameter * spacing * kRow);
    ExpectNear(hexagon.Size(), size, 1e-5f);
    const Engine::Box3 bounds = hexagon.Bounds();
    ExpectSame(bounds.center, Engine::Vec3(0.0f));
    ExpectSame(bounds.size, hexagon.Size());
  }
}

TEST(HexagonConstructorTest, EachRingHoldsItsLatticePointsOnceEach) {
  const float spacing = 0.75f;
  HexagonConstructor hexagon;
  hexagon.Init(spacing);
  ExpectSame(hexagon.NextPointPosition(), Engine::Vec3(0.0f));
  std::set<std::pair<int, int>> seen{{0, 0}};
  for (int ring = 1; ring <= 8; ++ring) {
    SCOPED_TRACE(testing::Message() << "ring " << ring);
    for (int k = 0; k < 6 * ring; ++k) {
      const Engine::Vec3 p = hexagon.NextPointPosition();
      EXPECT_EQ(p.y, 0.0f);
      // Lattice coordinates along (1, 0) and the up-right step (0.5, row).
      const int r = static_cast<int>(std::lround(p.z / (spacing * kRow)));
      const float qExact = p.x / spacing - 0.5f * static_cast<float>(r);
      const int q = static_cast<int>(std::lround(qExact));
      EXPECT_NEAR(qExact, static_cast<float>(q), 1e-3f);
      EXPECT_NEAR(p.z, static_cast<float>(r) * spacing * kRow, 1e-3f);
      EXPECT_EQ((std::abs(q) + std::abs(r) + std::abs(q + r)) / 2, ring);
      EXPECT_TRUE(seen.insert({q, r}).second) << "point (" << q << ", " << r << ") repeated";
    }
    EXPECT_EQ(hexagon.NextGroupPointCount(), 6 * ring);
  }
  EXPECT_EQ(seen.size(), 1u + 3u * 8u * 9u);
}

TEST(HexagonConstructorTest, InitRestartsAtTheCentreWithTheNewSpacing) {
  HexagonConstructor hexagon;
  hexagon.Init(1.0f);
  TakePoints(hexagon, 10);
  hexagon.Init(2.0f);
  EXPECT_EQ(hexagon.NextGroupPointCount(), 1);
  ExpectSame(hexagon.Size(), Engine::Vec3(0.0f));
  // The hexagon of radius 2, clockwise from the upper right seen from above with +z up.
  const Engine::Vec3 expected[] = {
      {0.0f, 0.0f, 0.0f},         {1.0f, 0.0f, 2.0f * kRow},   {2.0f, 0.0f, 0.0f},
      {1.0f, 0.0f, -2.0f * kRow}, {-1.0f, 0.0f, -2.0f * kRow}, {-2.0f, 0.0f, 0.0f},
      {-1.0f, 0.0f, 2.0f * kRow},
  };
  for (const Engine::Vec3& point : expected) ExpectNear(hexagon.NextPointPosition(), point, 1e-6f);
}

TEST(HexagonConstructorTest, ByIndexMatchesTheSequenceBitForBit) {
  HexagonConstructor sequence;
  sequence.Init(1.3f);
  const std::vector<Engine::Vec3> points = TakePoints(sequence, 70);
  HexagonConstructor byIndex;
  byIndex.Init(1.3f);
  // Index 0 and 1 both give the centre: the first step of the walk is the zero step.
  ExpectSame(byIndex.GetPointPositionByIndex(0), Engine::Vec3(0.0f));
  // Same steps summed in the same order, so even the accumulated rounding must agree; asked out
  // of order, to show no by-index state lasts between calls.
  for (int index : {70, 1, 2, 37, 38, 8, 61, 62, 20, 7, 19}) {
    SCOPED_TRACE(testing::Message() << "index " << index);
    ExpectSame(byIndex.GetPointPositionByIndex(index), points[static_cast<size_t>(index - 1)]);
  }
}

TEST(HexagonConstructorTest, ByIndexLeavesTheSequenceAlone) {
  HexagonConstructor reference;
  reference.Init(1.0f);
  TakePoints(reference, 7);
  const Engine::Vec3 sizeAfterRingOne = reference.Size();
  const std::vector<Engine::Vec3> next = TakePoints(reference, 2);

  HexagonConstructor hexagon;
  hexagon.Init(1.0f);
  TakePoints(hexagon, 7);  // the last point of ring 1, where the walk is about to change ring
  hexagon.GetPointPositionByIndex(30);
  hexagon.GetPointPositionByIndex(0);
  EXPECT_EQ(hexagon.NextGroupPointCount(), 6);
  ExpectSame(hexagon.Size(), sizeAfterRingOne);
  ExpectSame(hexagon.NextPointPosition(), next[0]);
  ExpectSame(hexagon.NextPointPosition(), next[1]);
}

TEST(HexagonConstructorTest, ZeroSpacingStacksEveryPointAtTheCentreButKeepsCountingRings) {
  HexagonConstructor hexagon;
  hexagon.Init(0.0f);
  for (const Engine::Vec3& p : TakePoints(hexagon, 19)) ExpectSame(p, Engine::Vec3(0.0f));
  EXPECT_EQ(hexagon.NextGroupPointCount(), 12);
  hexagon.NextPointPosition();
  EXPECT_EQ(hexagon.NextGroupPointCount(), 18);
  ExpectSame(hexagon.Size(), Engine::Vec3(0.0f));
  ExpectSame(hexagon.GetPointPositionByIndex(25), Engine::Vec3(0.0f));
}

TEST(HexagonConstructorTest, BeforeInitEveryPointIsTheCentre) {
  HexagonConstructor hexagon;
  for (const Engine::Vec3& p : TakePoints(hexagon, 20)) ExpectSame(p, Engine::Vec3(0.0f));
  ExpectSame(hexagon.GetPointPositionByIndex(12), Engine::Vec3(0.0f));
  ExpectSame(hexagon.Bounds().size, Engine::Vec3(0.0f));
}

}  // namespace
}  // namespace Orvo::Role

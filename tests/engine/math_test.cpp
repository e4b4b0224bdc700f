#include "engine/math.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "tests/engine/engine_fixture.h"
#include "tests/support/expect_near.h"

#include <gtest/gtest.h>

namespace {

using namespace Engine;
using TestSupport::ExpectNear;

TEST(EulerAngles, RoundTripAndKnownTurns) {
  struct Row {
    Vec3 in;
    Vec3 out;  // in [0, 360)
    const char* why;
  };
  const Row rows[] = {
      {{0, 180, 0}, {0, 180, 0}, "turned away from the running direction"},
      {{-90, 0, 0}, {270, 0, 0}, "a chest laid flat reads back in [0, 360)"},
      {{0, -180, 0}, {0, 180, 0}, "-180 and 180 are one turn"},
      {{10, 20, 30}, {10, 20, 30}, "all three axes"},
      {{0, 0, 45}, {0, 0, 45}, "roll alone"},
  };
  for (const Row& r : rows) ExpectNear(EulerFromQuat(QuatFromEuler(r.in)), r.out, 1e-3f, r.why);
  // Yaw 90 turns forward (+z) to the right (+x).
  ExpectNear(QuatFromEuler({0, 90, 0}) * Vec3(0, 0, 1), {1, 0, 0}, 1e-5f, "yaw turns +z to +x");
}

class TransformTest : public EngineTest::EngineFixture {};

TEST_F(TransformTest, ReparentingKeepsTheWorldPoseOrTheLocalValues) {
  Transform& parent = CreateObject("parent").GetTransform();
  parent.SetPosition({10, 0, 0});
  parent.SetLocalEulerAngles({0, 90, 0});
  parent.SetLocalScale({2, 2, 2});
  Transform& a = CreateObject("a").GetTransform();
  a.SetPosition({11, 0, 0});
  a.SetParent(&parent, true);
  ExpectNear(a.Position(), {11, 0, 0}, 1e-5f, "world pose kept");
  ExpectNear(a.LossyScale(), {1, 1, 1}, 1e-5f, "world scale kept");
  Transform& b = CreateObject("b").GetTransform();
  b.SetLocalPosition({0, 0, 1});
  b.SetParent(&parent, false);
  ExpectNear(b.LocalPosition(), {0, 0, 1}, 1e-6f, "local values kept");
  ExpectNear(b.Position(), {12, 0, 0}, 1e-5f, "so the world pose follows the parent");
  parent.SetPosition({0, 0, 0});
  ExpectNear(b.Position(), {2, 0, 0}, 1e-5f, "children follow a moved parent");
}

class RandomTest : public EngineTest::EngineFixture {};

TEST_F(RandomTest, RepeatsForASeedAndStaysInRange) {
  Random::Seed(42);
  const float a = Random::Range(-100, 100), b = Random::Value();
  Random::Seed(42);
  EXPECT_EQ(Random::Range(-100, 100), a);
  EXPECT_EQ(Random::Value(), b);
  for (int i = 0; i < 1000; ++i) {
    const float v = Random::Range(2, 3);
    ASSERT_GE(v, 2.0f);
    ASSERT_LE(v, 3.0f);
  }
}

}  // namespace

/*
 * Checks Euler and quaternion conversion, parented transforms, seeded random numbers and the sine
 * routines. The angle and wave tests call free functions, while the transform and random tests run
 * on the engine fixture. WaveArguments feeds both sine tests: one measures WaveSine against the
 * double-precision sine, the other, built only with SSE2, holds WaveSines to WaveSine bit for bit,
 * so the bound checked for the single version carries over to the four-lane one.
 */
#include "engine/math.h"
#include "engine/transform.h"
#include "engine/wave_sine.h"
#include "engine/world.h"
#include "tests/engine/engine_fixture.h"
#include "tests/support/expect_near.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>
#include <vector>

namespace {

using namespace Engine;
using TestSupport::ExpectNear;

TEST(EulerAngles, RoundTripAndKnownTurns) {
  struct Row {
    Vec3 in;
    Vec3 out;  // in [0, 360)
    const char* why;
  };
  // At a pitch of -90 yaw and roll turn about the same axis, so many triples describe that turn;
  // its row pins the one with both at 0.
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
  // Keeping the world pose rewrites the local values: under a scale of 2 the child needs a local
  // scale of 0.5 to stay at 1.
  a.SetParent(&parent, true);
  ExpectNear(a.Position(), {11, 0, 0}, 1e-5f, "world pose kept");
  ExpectNear(a.LossyScale(), {1, 1, 1}, 1e-5f, "world scale kept");
  Transform& b = CreateObject("b").GetTransform();
  b.SetLocalPosition({0, 0, 1});
  b.SetParent(&parent, false);
  ExpectNear(b.LocalPosition(), {0, 0, 1}, 1e-6f, "local values kept");
  // Local (0, 0, 1) is scaled to (0, 0, 2), turned by the yaw to (2, 0, 0), then added to the
  // parent's (10, 0, 0).
  ExpectNear(b.Position(), {12, 0, 0}, 1e-5f, "so the world pose follows the parent");
  parent.SetPosition({0, 0, 0});
  ExpectNear(b.Position(), {2, 0, 0}, 1e-5f, "children follow a moved parent");
}

class RandomTest : public EngineTest::EngineFixture {};

TEST_F(RandomTest, RepeatsForASeedAndStaysInRange) {
  Random::Seed(42);
  // Range draws before Value, and the replay must draw in the same order to match.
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

// Arguments a pose's waves meet: zeros and peaks, tiny and huge ones, both signs, a sweep.
std::vector<float> WaveArguments() {
  std::vector<float> xs = {
      0.0f, 1e-30f,     1e-7f,  0.5f,       kPi / 4,   kPi / 2,         kPi,
      -kPi, 3.5f * kPi, 100.0f, 12345.678f, 999999.9f, -kWaveSineLimit, kWaveSineLimit};
  // Near a multiple of pi the sine is almost zero and so is its ulp, so a small error in reducing
  // the argument shows here first.
  for (int k = 1; k < 4000; k += 7) {
    const float zero = static_cast<float>(k * 3.14159265358979323846);
    xs.insert(xs.end(), {zero, std::nextafter(zero, 0.0f), -std::nextafter(zero, 1e9f)});
  }
  // Growing by a factor gives each decade about 3300 samples, where a fixed step would crowd them
  // at the large end.
  for (double x = 1e-3; x < kWaveSineLimit; x *= 1.0007) {
    xs.push_back(static_cast<float>(x));
    xs.push_back(static_cast<float>(-x));
  }
  return xs;
}

TEST(WaveSine, IsWithinAnUlpOfTheSine) {
  for (const float x : WaveArguments()) {
    const double want = std::sin(static_cast<double>(x));
    const float nearest = std::abs(static_cast<float>(want));
    // The allowed error is the gap to the next float away from zero, about 1.2e-7 where the sine
    // is 1 and far less near its zeros.
    const double ulp = std::nextafter(nearest, std::numeric_limits<float>::infinity()) - nearest;
    ASSERT_LE(std::abs(WaveSine(x) - want), ulp) << "at " << x;
  }
  // Past the limit, and for what is no number, the C library's sine.
  for (const float x : {2e6f, -3e9f, std::numeric_limits<float>::infinity()})
    EXPECT_EQ(std::bit_cast<uint32_t>(WaveSine(x)), std::bit_cast<uint32_t>(std::sin(x))) << x;
  EXPECT_TRUE(std::isnan(WaveSine(std::numeric_limits<float>::quiet_NaN())));
}

#if defined(__SSE2__)
TEST(WaveSine, FourAtATimeIsEachOneToTheBit) {
  std::vector<float> xs = WaveArguments();
  // Lanes past the limit among near ones take the slow way alone.
  xs.insert(xs.begin() + 1, {2e6f, -std::numeric_limits<float>::infinity(),
                             std::numeric_limits<float>::quiet_NaN()});
  while (xs.size() % 4 != 0) xs.push_back(1.0f);
  // The size must be a multiple of four here, or the last load would read past the end.
  for (size_t i = 0; i < xs.size(); i += 4) {
    // The aligned store needs this 16-byte alignment; the unaligned load from the vector does not.
    alignas(16) float got[4];
    _mm_store_ps(got, WaveSines(_mm_loadu_ps(&xs[i])));
    for (size_t k = 0; k < 4; ++k) {
      const float want = WaveSine(xs[i + k]);
      if (std::isnan(want)) {
        ASSERT_TRUE(std::isnan(got[k])) << "at " << xs[i + k];
        continue;
      }
      // Comparing bits also tells -0 from +0, which a float comparison would accept as equal.
      ASSERT_EQ(std::bit_cast<uint32_t>(got[k]), std::bit_cast<uint32_t>(want))
          << "at " << xs[i + k];
    }
  }
}
#endif

}  // namespace

// A vector compared with an expected one axis by axis, within a tolerance, for every suite.
//   1. ExpectNear(t.Position(), {0, 1, 2}, "placed on the second step");       // within kNear
//   2. ExpectNear(points[i], row.points[i], 1e-5f, row.why);                     // a tolerance of
//   its own
// A failure names both vectors and the reason, once per axis that is off.
#pragma once

#include "engine/math.h"

#include <gtest/gtest.h>

#include <string_view>

namespace TestSupport {

// Float rounding after a few transforms or frames.
inline constexpr float kNear = 1e-4f;

inline void ExpectNear(Engine::Vec3 actual, Engine::Vec3 expected, float tolerance = kNear,
                       std::string_view why = {}) {
  for (int axis = 0; axis < 3; ++axis)
    EXPECT_NEAR(actual[axis], expected[axis], tolerance)
        << why << (why.empty() ? "" : ": ") << "axis "
        << "xyz"[axis] << " of (" << actual.x << ", " << actual.y << ", " << actual.z
        << "), expected (" << expected.x << ", " << expected.y << ", " << expected.z << ")";
}

inline void ExpectNear(Engine::Vec3 actual, Engine::Vec3 expected, std::string_view why) {
  ExpectNear(actual, expected, kNear, why);
}

}  // namespace TestSupport

// Pose comparisons for transform tests, within float rounding.
#pragma once

#include "engine/math.h"

#include <gtest/gtest.h>
#include <glm/gtx/string_cast.hpp>

#include <cmath>

namespace CoreTest {

inline ::testing::AssertionResult Near(Engine::Vec3 actual, Engine::Vec3 expected) {
  if (glm::all(glm::lessThan(glm::abs(actual - expected), Engine::Vec3(1e-4f))))
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << glm::to_string(actual) << " is not " << glm::to_string(expected);
}

// q and -q are the same rotation.
inline ::testing::AssertionResult SameRotation(Engine::Quat actual, Engine::Quat expected) {
  if (std::abs(glm::dot(actual, expected)) > 1.0f - 1e-6f) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "rotation " << glm::to_string(actual) << " is not " << glm::to_string(expected);
}

}  // namespace CoreTest

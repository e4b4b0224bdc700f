/*
 * Computes a ring by turning one upward unit vector through equal angles and scaling it by the
 * radius. That work is static and needs no Init, while the overridden members return constants or
 * untouched fields.
 */
#include "game/role/special_constructor.h"

#include <cmath>

namespace Orvo::Role {

void SpecialConstructor::Init(float spacing) { m_spacing = spacing; }

Engine::Vec3 SpecialConstructor::NextPointPosition() { return Engine::Vec3(0.0f); }

Engine::Vec3 SpecialConstructor::GetPointPositionByIndex(int /*index*/) {
  return Engine::Vec3(0.0f);
}

int32_t SpecialConstructor::NextGroupPointCount() const { return m_nextGroupPointCount; }

Engine::Box3 SpecialConstructor::Bounds() const { return m_bounds; }

std::vector<Engine::Vec3> SpecialConstructor::GetPositionAround(Engine::Vec3 startPosition,
                                                                float distance, int positionCount) {
  std::vector<Engine::Vec3> positions;
  // Keeps a zero count from the division below and a negative one from becoming a huge size in
  // reserve.
  if (positionCount <= 0) return positions;
  positions.reserve(static_cast<size_t>(positionCount));
  // A count of 4 gives steps of 90 degrees: up, left, down, right.
  const float step = 360.0f / static_cast<float>(positionCount);
  for (int i = 0; i < positionCount; ++i) {
    const Engine::Vec3 v =
        ApplyRotationToVector(Engine::Vec3(0.0f, 1.0f, 0.0f), step * static_cast<float>(i));
    positions.push_back(startPosition + v * distance);
  }
  return positions;
}

Engine::Vec3 SpecialConstructor::ApplyRotationToVector(Engine::Vec3 vec, float angle) {
  const float a = angle * Engine::kDegToRad;
  const float c = std::cos(a);
  const float s = std::sin(a);
  return Engine::Vec3(vec.x * c - vec.y * s, vec.x * s + vec.y * c, vec.z);
}

}  // namespace Orvo::Role

// Ring formation: points evenly spaced on a circle across the running direction. Its formation
// contract members carry no geometry; the circle comes only from GetPositionAround.
#pragma once

#include "game/role/i_formation_constructor.h"

#include <cstdint>
#include <vector>

namespace Orvo::Role {

class SpecialConstructor : public IFormationConstructor {
 public:
  // Stores the spacing; nothing reads it.
  void Init(float spacing) override;
  // Always the origin.
  Engine::Vec3 NextPointPosition() override;
  // Always the origin.
  Engine::Vec3 GetPointPositionByIndex(int index) override;
  // Always 0.
  int32_t NextGroupPointCount() const override;
  // Always the empty box at the origin.
  Engine::Box3 Bounds() const override;

  // `positionCount` points on a circle of radius `distance` about `startPosition` in the x-y
  // plane: the first straight above, the rest counter-clockwise (+x right, +y up). A count of 0
  // or less gives an empty list.
  static std::vector<Engine::Vec3> GetPositionAround(Engine::Vec3 startPosition, float distance,
                                                     int positionCount);
  // `vec` rotated by `angle` degrees about the z axis, counter-clockwise seen from +z.
  static Engine::Vec3 ApplyRotationToVector(Engine::Vec3 vec, float angle);

 private:
  float m_spacing = 0.0f;
  // Backing values of the contract properties; never assigned.
  int32_t m_nextGroupPointCount = 0;
  Engine::Box3 m_bounds;
};

}  // namespace Orvo::Role

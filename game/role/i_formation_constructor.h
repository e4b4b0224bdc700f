// Contract of a formation generator: hands out, one after another, the points where members of a
// group stand, in the group's local space with the formation's centre at the origin.
//
// How it is used:
//   1. Init(spacing) at the start of every layout run; it restarts the sequence.
//   2. NextPointPosition() once per member placed; a point is never handed out twice, so the
//      caller keeps the points it needs again.
//   3. NextGroupPointCount() when the caller fills the formation group by group (ring or layer).
#pragma once

#include "engine/math.h"

#include <cstdint>

namespace Orvo::Role {

class IFormationConstructor {
 public:
  virtual ~IFormationConstructor() = default;

  virtual void Init(float spacing) = 0;
  virtual Engine::Vec3 NextPointPosition() = 0;
  // Leaves the sequence of NextPointPosition untouched.
  virtual Engine::Vec3 GetPointPositionByIndex(int index) = 0;
  // Points in one group (ring or layer), as each generator defines it.
  virtual int32_t NextGroupPointCount() const = 0;
  // Extent of the groups reached so far.
  virtual Engine::Box3 Bounds() const = 0;
};

}  // namespace Orvo::Role

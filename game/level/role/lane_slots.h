// A crowd's slots within its lane: the formation's points while its rings fit the lane's width,
// then rows behind it, as wide as the lane allows and at the formation's spacing, so a crowd
// wider than its lane streams behind the master instead of pressing against the walls.
//   LaneSlots slots;  slots.Init(spacing);  formation.Init(spacing);
//   const Vec3 p = slots.Next(formation, 0.5f * groundWidth);   // once per member
#pragma once

#include "engine/math.h"
#include "game/role/i_formation_constructor.h"

#include <cstdint>

namespace Orvo::Level::Role {

class LaneSlots {
 public:
  // Restarts the layout; the formation is restarted by its own Init.
  void Init(float spacing);
  // The next slot in the group's space. Takes the formation's next point in every case, so a
  // crowd that fits gets exactly the formation's points. `halfWidth` may be infinite: no lane.
  Engine::Vec3 Next(Orvo::Role::IFormationConstructor& formation, float halfWidth);
  // The formation's rings no longer fit: slots come from the rows.
  bool Folded() const { return _folded; }

 private:
  Engine::Vec3 NextRowSlot(float halfWidth);

  float _spacing = 0.0f;
  bool _folded = false;
  float _rearZ = 0.0f;  // the formation's rearmost z so far
  // The row being filled, counted back from the centre row (so its parity is the lattice's),
  // its z and the places taken in it.
  int32_t _row = 0;
  float _rowZ = 0.0f;
  int32_t _rowTaken = 0;
};

}  // namespace Orvo::Level::Role

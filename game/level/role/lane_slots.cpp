#include "game/level/role/lane_slots.h"

#include <algorithm>
#include <cmath>

namespace Orvo::Level::Role {
namespace {

// Row distance per unit of spacing in the folded rows: the hexagon's own, so the rows continue
// its lattice and every neighbour stays one spacing away.
constexpr float kRowFactor = 0.86602545f;

// Places in one folded row of the lattice: even rows hold the lane's centre, odd rows sit half a
// spacing aside. A small tolerance lets a lane exactly a whole number of spacings wide keep its
// edge places.
int32_t RowPlaces(int32_t row, float halfWidth, float spacing) {
  const float span = halfWidth / spacing + 1e-4f;
  if (row % 2 == 0) return 1 + 2 * static_cast<int32_t>(std::floor(span));
  return 2 * static_cast<int32_t>(std::floor(span + 0.5f));
}

// The x of the `taken`-th place of a row, from the centre outwards, right before left, so a
// row part filled stays centred.
float RowPlaceX(int32_t row, int32_t taken, float spacing) {
  if (row % 2 == 0) {
    if (taken == 0) return 0.0f;
    const auto k = static_cast<float>((taken + 1) / 2);
    return taken % 2 == 1 ? k * spacing : -k * spacing;
  }
  const float k = static_cast<float>(taken / 2) + 0.5f;
  return taken % 2 == 0 ? k * spacing : -k * spacing;
}

}  // namespace

void LaneSlots::Init(float spacing) {
  _spacing = spacing;
  _folded = false;
  _rearZ = 0.0f;
  _row = 0;
  _rowZ = 0.0f;
  _rowTaken = 0;
}

Engine::Vec3 LaneSlots::Next(Orvo::Role::IFormationConstructor& formation, float halfWidth) {
  const Engine::Vec3 p = formation.NextPointPosition();
  if (!_folded) {
    // The rings reached so far, centred on the group: the whole ring must fit, or its far side
    // would stand ahead of the master and its flanks against the walls.
    if (formation.Bounds().Extents().x <= halfWidth) {
      _rearZ = std::min(_rearZ, p.z);
      return p;
    }
    _folded = true;
    const float rowDistance = _spacing * kRowFactor;
    _row = rowDistance > 0.0f ? static_cast<int32_t>(std::lround(-_rearZ / rowDistance)) : 0;
    _rowZ = _rearZ;
    _rowTaken = RowPlaces(_row, halfWidth, _spacing);  // the formation's rear row is full
  }
  return NextRowSlot(halfWidth);
}

Engine::Vec3 LaneSlots::NextRowSlot(float halfWidth) {
  // Without spacing there are no rows to lay out: every slot is the centre, as the formation's.
  if (!(_spacing > 0.0f)) return Engine::Vec3(0.0f);
  // A lane too narrow for the offset rows runs the crowd single file, one spacing apart.
  const bool singleFile = RowPlaces(1, halfWidth, _spacing) == 0;
  while (_rowTaken >= RowPlaces(_row, halfWidth, _spacing)) {
    _row += singleFile && _row % 2 == 0 ? 2 : 1;
    _rowZ -= _spacing * (singleFile ? 1.0f : kRowFactor);
    _rowTaken = 0;
  }
  const float x = RowPlaceX(_row, _rowTaken++, _spacing);
  return Engine::Vec3(x, 0.0f, _rowZ);
}

}  // namespace Orvo::Level::Role

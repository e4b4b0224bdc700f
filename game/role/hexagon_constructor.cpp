#include "game/role/hexagon_constructor.h"

#include <algorithm>

namespace Orvo::Role {

namespace {

// Row distance per unit of spacing: one unit in the last place above the float nearest to
// sqrt(3)/2. Kept as written, not computed, since every accumulated point inherits its bits.
constexpr float kRowFactor = 0.86602545f;

// One step of the ring walk on the given counters; returns the side to step along, -1 for the
// zero step to the centre. Ring g is entered by a step on side 5 from the last point of ring
// g - 1, then runs g - 1 steps on side 0 and g steps on each of sides 1 to 5.
int32_t StepRingWalk(int32_t& group, int32_t& side, int32_t& index) {
  if (group < 0) {
    group = 0;
    return -1;
  }
  ++index;
  if (index < group) return side;
  ++side;
  index = 0;
  if (side < 6) return side;
  ++group;
  side = 0;
  return 5;
}

}  // namespace

void HexagonConstructor::Init(float spacing) {
  InitSpacing(spacing);
  InitPoint();
}

// Accumulated rather than recomputed from ring and side, so it stays constant time; the last
// bits may differ from the exact lattice point.
Engine::Vec3 HexagonConstructor::NextPointPosition() {
  _pos += GetSideOffset(NextPoint());
  return _pos;
}

Engine::Vec3 HexagonConstructor::GetPointPositionByIndex(int index) {
  InitPointByIndex();
  Engine::Vec3 pos(0.0f);
  for (int i = 0; i < index; ++i) pos += GetSideOffset(NextPointByIndex());
  return pos;
}

int32_t HexagonConstructor::NextGroupPointCount() const { return std::max(1, 6 * _group); }

Engine::Box3 HexagonConstructor::Bounds() const { return Engine::Box3(Engine::Vec3(0.0f), Size()); }

Engine::Vec3 HexagonConstructor::Size() const {
  if (_group <= 0) return Engine::Vec3(0.0f);
  const float diameter = static_cast<float>(2 * _group);
  return Engine::Vec3(diameter * _spacingX, 0.0f, diameter * _spacingZ);
}

void HexagonConstructor::InitSpacing(float spacing) {
  _spacingX = spacing;
  _spacingZ = spacing * kRowFactor;
  _pos = Engine::Vec3(0.0f);
}

void HexagonConstructor::InitPoint() {
  _group = -1;
  _side = 5;
  _index = -1;
}

int32_t HexagonConstructor::NextPoint() { return StepRingWalk(_group, _side, _index); }

Engine::Vec3 HexagonConstructor::GetSideOffset(int32_t side) const {
  const float sx = _spacingX;
  const float sz = _spacingZ;
  switch (side) {
    case 0: return {sx, 0.0f, 0.0f};
    case 1: return {0.5f * sx, 0.0f, -sz};
    case 2: return {-0.5f * sx, 0.0f, -sz};
    case 3: return {-sx, 0.0f, 0.0f};
    case 4: return {-0.5f * sx, 0.0f, sz};
    case 5: return {0.5f * sx, 0.0f, sz};
    default: return {0.0f, 0.0f, 0.0f};
  }
}

void HexagonConstructor::InitPointByIndex() {
  _groupByIndex = -1;
  _sideByIndex = 5;
  _indexByIndex = -1;
}

int32_t HexagonConstructor::NextPointByIndex() {
  return StepRingWalk(_groupByIndex, _sideByIndex, _indexByIndex);
}

}  // namespace Orvo::Role

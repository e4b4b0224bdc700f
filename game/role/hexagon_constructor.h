// Formation generator of the chaser crowd: a hexagonal spiral on the ground plane, the centre
// first and then ring after ring of a triangular lattice.
#pragma once

#include "game/role/i_formation_constructor.h"

#include <cstdint>

namespace Orvo::Role {

class HexagonConstructor : public IFormationConstructor {
 public:
  void Init(float spacing) override;
  // Constant time: one lattice step added to the previous point.
  Engine::Vec3 NextPointPosition() override;
  // Walks `index` steps from the centre on a walk of its own: index 0 and 1 both give the
  // centre, index k >= 1 the point the k-th NextPointPosition after Init gives.
  Engine::Vec3 GetPointPositionByIndex(int index) override;
  // 1 up to and including the centre, then 6g while the walk is on ring g.
  int32_t NextGroupPointCount() const override;
  // Centred at the origin, sized by Size().
  Engine::Box3 Bounds() const override;

  // Extent of rings 1 to the current one; zero until ring 1 is entered.
  Engine::Vec3 Size() const;

 private:
  void InitSpacing(float spacing);
  void InitPoint();
  // Advances the sequential walk and returns the side to step along; -1 for the centre.
  int32_t NextPoint();
  Engine::Vec3 GetSideOffset(int32_t side) const;
  void InitPointByIndex();
  int32_t NextPointByIndex();

  float _spacingX = 0.0f;   // distance between neighbours; also the x step
  float _spacingZ = 0.0f;   // distance between lattice rows
  Engine::Vec3 _pos{0.0f};  // the point handed out last
  int32_t _groupByIndex = 0;
  int32_t _sideByIndex = 0;
  int32_t _indexByIndex = 0;
  int32_t _group = 0;  // ring; -1 before the centre
  int32_t _side = 0;   // 0..5
  int32_t _index = 0;  // position along the side
};

}  // namespace Orvo::Role

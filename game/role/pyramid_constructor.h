// Formation generator of the finale pyramid: layer k holds k + 1 points side by side, centred on
// x = 0, at height k times the spacing; layers fill strictly one after another, without end.
//
// How the finale platform uses it:
//   1. Init(spacing) at the start of every stacking run.
//   2. NextGroupPointCount() right after Init and after the last point of each layer: the size of
//      the layer about to be filled.
//   3. NextPointPosition() once per member; only x is read, the platform stacks the heights.
#pragma once

#include "game/role/i_formation_constructor.h"

#include <cstdint>

namespace Orvo::Role {

class PyramidConstructor : public IFormationConstructor {
 public:
  void Init(float spacing) override;
  Engine::Vec3 NextPointPosition() override;
  // Always the origin; a pyramid point is only reached through the sequence.
  Engine::Vec3 GetPointPositionByIndex(int index) override;
  // Layer of the last point + 2: read at a layer's end it is the size of the next layer, read in
  // the middle of a layer it already counts one more than the layer being filled.
  int32_t NextGroupPointCount() const override;
  // Segment from z = -layer to z = 0, independent of the spacing; zero up to layer 0.
  Engine::Box3 Bounds() const override;

  Engine::Vec3 Center() const;
  Engine::Vec3 Size() const;

 private:
  void InitSpacing(float spacing);
  void InitPoint();
  void NextPoint();

  float _spacingX = 0.0f;  // between neighbours of one layer
  float _spacingZ = 0.0f;  // between layers; scales y
  int32_t _group = 0;      // layer of the last point; -1 before the first
  int32_t _index = 0;      // of the last point in its layer, 0 = leftmost
};

}  // namespace Orvo::Role

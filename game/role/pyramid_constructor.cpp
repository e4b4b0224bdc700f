/*
 * One cursor, a layer and a place in it, drives the sequence: each NextPointPosition call moves it
 * on and then turns it into a point, so it names the point handed out last. Init must come first,
 * because the fields' own zeros would make the first step skip layer 0.
 */
#include "game/role/pyramid_constructor.h"

namespace Orvo::Role {

void PyramidConstructor::Init(float spacing) {
  InitSpacing(spacing);
  InitPoint();
}

// With spacing 1, layer 2 gives x = -1, 0 and 1, all at y = 2.
Engine::Vec3 PyramidConstructor::NextPointPosition() {
  NextPoint();
  const float g = static_cast<float>(_group);
  const float i = static_cast<float>(_index);
  // g * -0.5 first, so the layer is centred on x = 0 whatever its width.
  return Engine::Vec3(_spacingX * (i + g * (-0.5f)), _spacingZ * g, 0.0f);
}

Engine::Vec3 PyramidConstructor::GetPointPositionByIndex(int /*index*/) {
  return Engine::Vec3(0.0f);
}

int32_t PyramidConstructor::NextGroupPointCount() const { return _group + 2; }

Engine::Box3 PyramidConstructor::Bounds() const { return Engine::Box3(Center(), Size()); }

Engine::Vec3 PyramidConstructor::Center() const {
  if (_group <= 0) return Engine::Vec3(0.0f);
  return Engine::Vec3(0.0f, 0.0f, -0.5f * static_cast<float>(_group));
}

Engine::Vec3 PyramidConstructor::Size() const {
  if (_group <= 0) return Engine::Vec3(0.0f);
  return Engine::Vec3(0.0f, 0.0f, static_cast<float>(_group));
}

void PyramidConstructor::InitSpacing(float spacing) {
  _spacingX = spacing;
  _spacingZ = spacing;
}

// _index 0 with _group -1 makes the first advance open layer 0.
void PyramidConstructor::InitPoint() {
  _group = -1;
  _index = 0;
}

// From layer 1, index 1 the step to 2 passes the layer number and opens layer 2 at index 0.
void PyramidConstructor::NextPoint() {
  ++_index;
  if (_index > _group) {
    ++_group;
    _index = 0;
  }
}

}  // namespace Orvo::Role

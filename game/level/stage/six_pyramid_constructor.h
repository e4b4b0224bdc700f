// A small pyramid of places on the finale's stairs: rows of m_rowCount, m_rowCount - 1, ... places,
// filled one member at a time.
#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"

#include <cstdint>
#include <vector>

namespace Engine {
class SceneObject;
}

class SixPyramidConstructor : public Engine::Component {
 public:
  int32_t m_maxCapacity = 6;       // places, 0 to 1000
  int32_t m_rowCount = 3;          // 1 to 100
  float m_height = 1;              // m between rows, 0 to 100
  float m_horizontalDistance = 1;  // m between neighbours of a row, 0 to 100
  bool m_masterOnly = false;       // reserved for the master; chasers ignore it
  int32_t m_currentCount = 0;
  std::vector<Engine::Ref<Engine::SceneObject>> m_memberCount;  // the members, in order

  int MemberCount() const { return static_cast<int>(m_memberCount.size()); }
  // Takes `go` as the next member and writes its place, unless the pyramid is full.
  bool AddCount(Engine::SceneObject& go, Engine::Vec3& position);
  bool OutOfCapacity() const { return m_currentCount >= m_maxCapacity; }
  bool CheckIsMoveTargetConstructor(const Engine::SceneObject& go) const;
  // Offset of place `index` (from 1) from the pyramid's position, along world x and y; places
  // beyond the rows share one spot left of the bottom row.
  Engine::Vec3 CalculatePosition(int32_t index) const;
  // Length of the row holding place `index`, and the place's position in it (from 1); beyond the
  // rows: m_rowCount and 0.
  int32_t CalculateLineCount(int32_t index, int32_t& lineIndex) const;

  void Fields(Engine::FieldVisitor& v) override;
};

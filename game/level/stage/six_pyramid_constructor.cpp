/*
 * Gives out numbered places in a triangle and remembers who took them. AddCount raises the count
 * and passes it to CalculatePosition, which gets row and slot from CalculateLineCount. The count
 * and the member list grow together and nothing here shrinks them, so a place is never given twice
 * within the rows.
 */
#include "game/level/stage/six_pyramid_constructor.h"

#include "engine/field_visitor.h"
#include "engine/scene_object.h"
#include "engine/transform.h"

bool SixPyramidConstructor::AddCount(Engine::SceneObject& go, Engine::Vec3& position) {
  if (m_currentCount >= m_maxCapacity) return false;
  m_memberCount.emplace_back(&go);
  m_currentCount += 1;
  position = GetTransform().Position() + CalculatePosition(m_currentCount);
  return true;
}

bool SixPyramidConstructor::CheckIsMoveTargetConstructor(const Engine::SceneObject& go) const {
  for (const auto& m : m_memberCount)
    if (m.Get() == &go) return true;
  return false;
}

// With 3 rows, index 5 passes the row of 3, then 3 + 2 reaches it: length 2, lineIndex 2.
int32_t SixPyramidConstructor::CalculateLineCount(int32_t index, int32_t& lineIndex) const {
  int32_t passed = 0;
  for (int32_t n = m_rowCount; n > 0; --n) {
    if (passed + n >= index) {
      lineIndex = index - passed;
      return n;
    }
    passed += n;
  }
  lineIndex = 0;
  return m_rowCount;
}

// Rows are centred on x 0. With the default sizes, place 5 has n 2 and k 2, giving x 0.5 and y
// 1.5; place 7 has k 0, giving x -2 and y 0.5.
Engine::Vec3 SixPyramidConstructor::CalculatePosition(int32_t index) const {
  int32_t k = 0;
  const int32_t n = CalculateLineCount(index, k);
  const float d = m_horizontalDistance, h = m_height;
  return {d * (static_cast<float>(k) - static_cast<float>(n + 1) * 0.5f),
          h * (static_cast<float>(m_rowCount - n) + 0.5f), 0.0f};
}

void SixPyramidConstructor::Fields(Engine::FieldVisitor& v) {
  // Far beyond a finale's few places, short of places no stair reaches.
  v.Field("m_maxCapacity", m_maxCapacity, 0, 1000);
  v.Field("m_rowCount", m_rowCount, 1, 100);
  v.Field("m_height", m_height, 0.0f, 100.0f);
  v.Field("m_horizontalDistance", m_horizontalDistance, 0.0f, 100.0f);
  v.Field("m_masterOnly", m_masterOnly);
}

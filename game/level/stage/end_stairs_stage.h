// The stairs finale: surviving chasers fill small pyramids on the stairs, nearest first, each
// walking there by itself; the master takes the first pyramid left empty, and wins unless that
// is the last one (or none is left).
#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"
#include "game/level/stage/stage.h"

#include <cstddef>
#include <vector>

namespace Engine {
class SceneObject;
}

class SixPyramidConstructor;

class EndStairsStage : public Orvo::Level::Stage::Stage {
 public:
  std::vector<Engine::Ref<SixPyramidConstructor>> m_sixPyramidConstrucors;
  Engine::Ref<Engine::SceneObject> m_finish;
  bool m_isSuccess = false;

  ::Orvo::Level::Stage::StageId StageId() const override {
    return ::Orvo::Level::Stage::StageId::End;
  }
  void PlayStart() override;

  // Offers `go` to the pyramids in order (master-only ones skipped); false when none takes it.
  bool GetMoveTarget(Engine::SceneObject& go, Engine::Vec3& position);
  bool AllMoveEnd() const;
  // AllMoveEnd from member `from` on; leaves `from` at the first member still walking.
  bool AllMoveEndFrom(size_t& from) const;
  // Directions that lead a role up and forward past the pyramids before its own, then to its place.
  Engine::Vec3 GetMasterMoveDirection(Engine::SceneObject& master, Engine::Vec3 targetPos) const;
  Engine::Vec3 GetCurrentMoveDirection(Engine::SceneObject& entity, Engine::Vec3 targetPos) const;

  void Fields(Engine::FieldVisitor& v) override;
};

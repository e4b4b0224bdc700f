// A stage of a level: it fills one slot of the flow, begins when played and reports its end.
#pragma once

#include "game/level/stage/stage_id.h"

namespace Orvo::Level::Stage {

class IStage {
 public:
  virtual ~IStage() = default;
  virtual ::Orvo::Level::Stage::StageId StageId() const = 0;
  virtual void PlayStart() = 0;
  // Called by the stage itself when it is done.
  virtual void OnPlayEnd() = 0;
};

}  // namespace Orvo::Level::Stage

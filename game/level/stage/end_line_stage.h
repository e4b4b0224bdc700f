// A finale that does nothing: the level ends at the end line, and the flow stays in its End
// stage without reporting an end.
#pragma once

#include "game/level/stage/stage.h"

class EndLineStage : public Orvo::Level::Stage::Stage {
 public:
  ::Orvo::Level::Stage::StageId StageId() const override {
    return ::Orvo::Level::Stage::StageId::End;
  }
  void PlayStart() override;
};

// Base of every stage component: registers with the level scene when created and reports its
// end to it.
#pragma once

#include "engine/component.h"
#include "game/level/stage/i_stage.h"

namespace Orvo::Level::Stage {

class Stage : public Engine::Component, public IStage {
 public:
  // Stages register after the level scene has registered with the manager.
  static constexpr int kExecutionOrder = -100;

  void OnPlayEnd() final;
  void OnCreate() override;
};

}  // namespace Orvo::Level::Stage

// The running stage: switches to the running camera, shows the count and the start hint, starts
// the master and the crowd on the first swipe and steers the master with the following ones.
#pragma once

#include "engine/object.h"
#include "game/level/stage/stage.h"

#include <functional>

namespace Engine {
class VirtualCamera;
}

namespace Orvo::Level::Role {
class Master;
class ChaserGroup;
}  // namespace Orvo::Level::Role

namespace Orvo::Level::Stage {

class PlayStage : public Stage {
 public:
  Engine::Ref<Engine::VirtualCamera> mainVirtualCamera;

  ::Orvo::Level::Stage::StageId StageId() const override {
    return ::Orvo::Level::Stage::StageId::Play;
  }
  void PlayStart() override;
  // Starts the master and the crowd; harmless while they already run.
  virtual void StartRoleMotion();
  virtual void StopRoleMotion();
  virtual void MoveRole(float delta);
  // Plays the master's win and calls endAction 4 seconds later.
  virtual void MasterWin(std::function<void()> endAction);

  bool IsMasterMoving() const { return _isMasterMoving; }
  void Fields(Engine::FieldVisitor& v) override;

 private:
  Engine::Ref<Role::Master> _master;
  Engine::Ref<Role::ChaserGroup> _chaserGroup;
  bool _isMasterMoving = false;
};

}  // namespace Orvo::Level::Stage

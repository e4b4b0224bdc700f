// Swipe input: turns horizontal finger drags into sideways move deltas, one per finger update.
//   1. levelScene: screenInput->onMove.AddListener([this](float d) { PlayStageMove(d); });
//   2. a finger goes down outside the user interface: the drag starts there
//   3. every finger update while dragging: onMove(dx / (inputScale x screen width))
//   4. any finger up: the drag ends
#pragma once

#include "engine/component.h"
#include "engine/event.h"

namespace Engine {
struct Finger;
class TouchSystem;
}  // namespace Engine

namespace Orvo {

class ScreenInput : public Engine::Component {
 public:
  // After the level scene's creation step, which it registers with.
  static constexpr int kExecutionOrder = -50;

  static constexpr float kDefaultInputScale = 0.9f;
  // The screen width taken when the project's is not above 0.
  static constexpr int kDefaultScreenWidth = 1080;

  // Fraction of the screen width that one unit of delta stands for, > 0; one read at 0 or below
  // is refused with a warning and kDefaultInputScale taken.
  float inputScale = kDefaultInputScale;
  Engine::Event<float> onMove;  // deltas, positive to the right; no unit

  void StartMove(float screenPosX);
  void EndMove();
  // Publishes one delta (0 included) while a drag is in progress; a position that is not finite
  // is passed over, and a delta that is not finite dropped.
  void Move(float screenPosX);
  bool IsMoving() const { return _isMoving; }

  void OnFingerDown(const Engine::Finger& finger);
  void OnFingerUp(const Engine::Finger& finger);
  void OnFingerUpdate(const Engine::Finger& finger);

  void Fields(Engine::FieldVisitor& v) override;
  void OnCreate() override;
  void OnStart() override;
  void OnDestroyed() override;

 private:
  void ListenTouch();
  void UnListenTouch();

  bool _isMoving = false;
  bool _warnedScale = false;     // a scale or screen width set by code below 0 was told of once
  float _lastScreenPosX = 0.0f;  // px, seen last during the drag

  // The touch events are global; these name our three subscriptions on them.
  Engine::TouchSystem* _touch = nullptr;
  Engine::ListenerToken _downToken;
  Engine::ListenerToken _upToken;
  Engine::ListenerToken _updateToken;
};

}  // namespace Orvo

#include "game/input/screen_input.h"

#include "engine/field_visitor.h"
#include "engine/log.h"
#include "engine/touch.h"
#include "engine/world.h"
#include "game/global/game_manager.h"
#include "game/level/level_scene.h"

#include <cmath>

namespace Orvo {

void ScreenInput::Fields(Engine::FieldVisitor& v) {
  v.Field("inputScale", inputScale);
  // At 0 or below a resting finger's delta is 0/0 and the master's x turns NaN.
  if (!(inputScale > 0) &&
      v.Warn("inputScale", Engine::Log::Format("[{0}] is not above 0: the default [{1}] is taken",
                                               inputScale, kDefaultInputScale)))
    inputScale = kDefaultInputScale;
}

void ScreenInput::OnCreate() {
  // The manager is missing only while the application quits; a scene without a level scene
  // has nobody to hand the deltas to, and onMove stays open to any other listener.
  if (Level::LevelScene* levelScene = CurrentLevelScene()) levelScene->RegisterSceneInput(this);
}

void ScreenInput::OnStart() { ListenTouch(); }

void ScreenInput::OnDestroyed() {
  UnListenTouch();
  _isMoving = false;
}

void ScreenInput::ListenTouch() {
  Engine::World* world = GetWorld();
  if (!world || _touch) return;
  _touch = &world->Touch();
  // The touch system outlives every component of its world, so `this` is safe in these
  // callbacks until UnListenTouch removes them.
  _downToken =
      _touch->onFingerDown.AddListener([this](const Engine::Finger& f) { OnFingerDown(f); });
  _upToken = _touch->onFingerUp.AddListener([this](const Engine::Finger& f) { OnFingerUp(f); });
  _updateToken =
      _touch->onFingerUpdate.AddListener([this](const Engine::Finger& f) { OnFingerUpdate(f); });
}

void ScreenInput::UnListenTouch() {
  if (!_touch) return;
  _touch->onFingerDown.RemoveListener(_downToken);
  _touch->onFingerUp.RemoveListener(_upToken);
  _touch->onFingerUpdate.RemoveListener(_updateToken);
  _touch = nullptr;
}

void ScreenInput::OnFingerDown(const Engine::Finger& finger) {
  // Only the start of a drag is tested: a drag may slide over a button afterwards.
  if (finger.IsOverGui()) return;
  StartMove(finger.screenPosition.x);
}

void ScreenInput::OnFingerUp(const Engine::Finger& finger) {
  (void)finger;  // no finger identity: any finger up ends the drag
  EndMove();
}

void ScreenInput::OnFingerUpdate(const Engine::Finger& finger) { Move(finger.screenPosition.x); }

void ScreenInput::StartMove(float screenPosX) {
  _isMoving = true;
  _lastScreenPosX = screenPosX;
}

void ScreenInput::EndMove() { _isMoving = false; }

void ScreenInput::Move(float screenPosX) {
  if (!_isMoving || !std::isfinite(screenPosX)) return;  // nothing to measure from
  // A drag that began at a position that is not finite is measured from its first good one.
  const float previous = std::isfinite(_lastScreenPosX) ? _lastScreenPosX : screenPosX;
  _lastScreenPosX = screenPosX;  // kept even when nobody listens
  if (!onMove.HasListeners()) return;
  // Level data can not bring these below 0 (the reader and the project refuse it); code can.
  const int screenWidth = Engine::Screen::Width();
  const bool scaleOk = inputScale > 0 && std::isfinite(inputScale), widthOk = screenWidth > 0;
  if ((!scaleOk || !widthOk) && !_warnedScale) {
    Engine::Log::Warning(
        "ScreenInput->Move: inputScale [{0}] or screen width [{1}] of [{2}] is not above 0: the "
        "default is taken",
        inputScale, screenWidth, GetSceneObject().Name());
    _warnedScale = true;
  }
  const float scale = scaleOk ? inputScale : kDefaultInputScale;
  const float width = static_cast<float>(widthOk ? screenWidth : kDefaultScreenWidth);
  const float delta = (screenPosX - previous) / (scale * width);
  if (std::isfinite(delta)) onMove.Invoke(delta);
}

}  // namespace Orvo

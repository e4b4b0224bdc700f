#include "game/input/screen_input.h"

#include "engine/field_visitor.h"
#include "engine/touch.h"
#include "engine/world.h"
#include "game/global/game_manager.h"
#include "game/level/level_scene.h"

namespace Orvo {

void ScreenInput::Fields(Engine::FieldVisitor& v) { v.Field("inputScale", inputScale); }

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
  if (!_isMoving) return;
  const float previous = _lastScreenPosX;
  _lastScreenPosX = screenPosX;  // kept even when nobody listens
  const float width = static_cast<float>(Engine::Screen::Width());
  if (onMove.HasListeners()) onMove.Invoke((screenPosX - previous) / (inputScale * width));
}

}  // namespace Orvo

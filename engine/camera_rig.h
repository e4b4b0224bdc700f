// Camera rig: virtual cameras that place and aim themselves, a brain on the main camera that
// shows the live one, and dolly carts that ride along paths.
//   1. level data: main camera with CameraBrain; VirtualCamera {priority, follow, lookAt,
//      followOffset}; DollyPath {waypoints}; DollyCart {path, position} (+ a VirtualCamera
//      with "body": "Locked" on the cart's object to ride it).
//   2. cart.SetPosition(cart.Position() + Time::DeltaTime() * speed);  // 0..1, clamped
//   3. camera.SetEnabled(false);  // the view goes back to the highest priority left
//   4. brain.LiveCamera();        // the camera shown since the last rig update
// Each rig update, in this order: carts place themselves on their paths, virtual cameras
// follow and aim, then every brain picks the live camera (enabled, on an active object,
// highest priority; a tie goes to the one enabled most recently) and takes its pose. A change
// of camera is a cut.
#pragma once

#include "engine/component.h"
#include "engine/field_visitor.h"
#include "engine/math.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Engine {

class World;
class Transform;

enum class CameraBody {
  Follow,  // with a follow target, sits at its world position + followOffset
  Locked,  // stays where its own transform is (a dolly cart, a parent or a timeline moves it)
};

}  // namespace Engine

ENGINE_ENUM_NAMES(Engine::CameraBody, {"Follow", Follow}, {"Locked", Locked});

namespace Engine {

class VirtualCamera final : public Component {
 public:
  int32_t priority = 10;    // the highest enabled one is live
  Ref<Transform> follow;    // what the camera moves with (see body)
  Ref<Transform> lookAt;    // what the camera turns to face; unset keeps its own rotation
  Vec3 followOffset{0.0f};  // m, world axes, from follow's position
  CameraBody body = CameraBody::Follow;

  // For a timeline's signals: "Activate" enables the camera, so a finale's timeline can cut
  // to a view of its own; the argument is not used.
  void Activate(const std::string& unused);

  void Fields(FieldVisitor& v) override;
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  friend class CameraRigSystem;
  uint64_t enabledSequence_ = 0;  // when it was last enabled, for priority ties
};

// On the main camera's object: its transform takes the live camera's pose.
class CameraBrain final : public Component {
 public:
  VirtualCamera* LiveCamera() const { return live_.Get(); }

  void OnEnabled() override;
  void OnDisabled() override;

 private:
  friend class CameraRigSystem;
  Ref<VirtualCamera> live_;
};

// A track of straight pieces through its waypoints.
class DollyPath final : public Component {
 public:
  std::vector<Vec3> waypoints;  // m, in the path object's own space, in order

  // World length of the track, m.
  float Length() const;
  // The world point at `position` along the length: 0 the first waypoint, 1 the last
  // (clamped). Without waypoints, the path object's own position.
  Vec3 EvaluatePosition(float position) const;

  void Fields(FieldVisitor& v) override;
};

// Places its own object's transform on a path each rig update (position only).
class DollyCart final : public Component {
 public:
  Ref<DollyPath> path;

  float Position() const { return position_; }
  // 0 (start of the track) to 1 (its end); values outside are clamped.
  void SetPosition(float position);

  void Fields(FieldVisitor& v) override;
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  float position_ = 0.0f;
};

class CameraRigSystem {
 public:
  explicit CameraRigSystem(World& world);
  // The camera-rig phase.
  void Update();

  // The camera a brain would show now: see the header comment; nullptr when none is enabled.
  VirtualCamera* PickLive() const;

 private:
  friend class VirtualCamera;
  friend class CameraBrain;
  friend class DollyCart;
  [[maybe_unused]] World& world_;
  // Components that are enabled on active objects, in the order they were enabled.
  std::vector<DollyCart*> carts_;
  std::vector<VirtualCamera*> cameras_;
  std::vector<CameraBrain*> brains_;
  uint64_t nextSequence_ = 1;
};

void RegisterCameraRigComponents();

}  // namespace Engine

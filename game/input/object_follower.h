// Moves its scene object after a target, keeping the offset they had when following began, with
// a damped catch-up each frame; on the crowd's object it also steers every living chaser's agent
// to its slot, in one pass over the members, writing straight into the navigation system by the
// agent's handle.
//   1. follower.StartFollow(followTarget);   // records the offset
//   2. each frame while enabled: steer the crowd, then close followDumping x frame time of the gap
//   3. follower.SetEnabled(false);  or  follower.StopFollow();
#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"

namespace Engine {
class Transform;
}

namespace Orvo::Level::Role {
class ChaserGroup;
}

namespace Orvo {

class ObjectFollower : public Engine::Component {
 public:
  float followDumping =
      6;  // 1/s; the fraction of the gap closed per frame is this x frame time, at most 1

  float FollowDumping() const { return followDumping; }
  void SetFollowDumping(float value) { followDumping = value; }

  void StartFollow(Engine::Transform& target);
  void StopFollow();
  bool IsFollowing() const { return _isFollowing; }

  void Fields(Engine::FieldVisitor& v) override;
  void OnFrame() override;

 private:
  void Follow();
  void SetFollowTarget();

  Engine::Ref<Engine::Transform> _followTarget;
  Engine::Vec3 _followOffset{0.0f};
  bool _isFollowing = false;
  Engine::Ref<Engine::Transform> _trans;
  Engine::Ref<Level::Role::ChaserGroup> m_chaserGroup;
};

}  // namespace Orvo

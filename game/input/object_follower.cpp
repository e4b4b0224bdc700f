#include "game/input/object_follower.h"

#include "engine/field_visitor.h"
#include "engine/math.h"
#include "engine/navigation.h"
#include "engine/scene_object.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "game/level/role/chaser_entity.h"
#include "game/level/role/chaser_group.h"

#include <algorithm>

namespace Orvo {

void ObjectFollower::Fields(Engine::FieldVisitor& v) { v.Field("followDumping", followDumping); }

void ObjectFollower::StartFollow(Engine::Transform& target) {
  _followTarget = &target;
  _trans = &GetTransform();
  _followOffset = target.Position() - _trans->Position();
  _isFollowing = true;
  m_chaserGroup = GetComponent<Level::Role::ChaserGroup>();
}

void ObjectFollower::StopFollow() {
  _followTarget = nullptr;
  _isFollowing = false;
}

void ObjectFollower::OnFrame() { Follow(); }

void ObjectFollower::Follow() {
  if (!_isFollowing) return;
  // Destinations are the slots as they stand before this frame's move.
  SetFollowTarget();

  // A target destroyed under us leaves nothing to follow; stay put rather than touch it.
  Engine::Transform* target = _followTarget.Get();
  Engine::Transform* own = _trans.Get();
  if (!target || !own) return;

  const Engine::Vec3 targetPos = target->Position();
  const Engine::Vec3 current = targetPos - own->Position();
  const float t = Engine::Clamp01(followDumping * Engine::Time::DeltaTime());
  const Engine::Vec3 damped = current + (_followOffset - current) * t;
  own->SetPosition(targetPos - damped);
}

void ObjectFollower::SetFollowTarget() {
  // Without a chaser group on this object there is no crowd to steer.
  Level::Role::ChaserGroup* group = m_chaserGroup.Get();
  if (!group) return;
  Engine::World* world = GetWorld();
  if (!world) return;
  Engine::NavigationSystem& navigation = world->Navigation();
  // Slots hang under the crowd's object, which has moved since their world places were last
  // worked out: one matrix for all of them instead of a refresh per slot.
  const Engine::Transform& crowd = GetTransform();
  const Engine::Mat4& crowdToWorld = crowd.LocalToWorld();
  const float passedZ = group->PassedZ();
  for (const Engine::Ref<Level::Role::ChaserEntity>& ref : group->Entities()) {
    Level::Role::ChaserEntity* chaser = ref.Get();
    if (!chaser || !chaser->IsAlive()) continue;
    const Engine::NavAgent* agent = chaser->m_navMeshAgent.Get();
    // A disabled agent has no handle: a hammer's victim keeps no destination.
    if (!agent || !navigation.IsValid(agent->Handle())) continue;
    const Engine::SceneObject* slot = chaser->GetTarget();
    Engine::Vec3 destination;
    if (slot && slot->GetTransform().Parent() == &crowd)
      destination =
          Engine::Vec3(crowdToWorld * Engine::Vec4(slot->GetTransform().LocalPosition(), 1.0f));
    else
      destination = chaser->Target();
    destination.z = std::max(destination.z, passedZ);
    navigation.SetDestination(agent->Handle(), destination);
  }
}

}  // namespace Orvo

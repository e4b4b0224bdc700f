// The master's body: win and fail animations, the end line reached once, the carried chest,
// and the three kinds of end-of-lane volumes.
#pragma once

#include "game/level/role/role_entity.h"

namespace Orvo::Level::Role {

class MasterEntity : public RoleEntity<IMaster>, public virtual IMasterEntity {
 public:
  Engine::Ref<Engine::SceneObject> chest;

  void ReachEndLine() override;
  void PlayWinAnim() override;
  void PlayFailAnim() override;
  void PutDownChest();

  void Fields(Engine::FieldVisitor& v) override;
  void OnTriggerContact(Engine::Collider& other) override;

 private:
  bool _reachedEndLine = false;
  int32_t _winHash = Engine::Animator::StringToHash("win");
  int32_t _failHash = Engine::Animator::StringToHash("fail");
};

}  // namespace Orvo::Level::Role

/*
 * Enters the role components into the engine's component registry under the string names that
 * level data uses. The two controllers also get an execution order, and the methods that delayed
 * calls look up by name are bound to their member functions.
 */
#include "game/level/role/role_components.h"

#include "engine/component_type.h"
#include "game/level/role/chaser_entity.h"
#include "game/level/role/chaser_group.h"
#include "game/level/role/master.h"
#include "game/level/role/master_entity.h"

namespace Orvo::Level::Role {

void RegisterRoleComponents() {
  // Methods reached by delayed calls are named here.
  Engine::RegisterComponent<Master>("Master")
      .Order(Master::kExecutionOrder)
      .Method("SwitchNextLevel", &Master::SwitchNextLevel)
      .Method("TryAgain", &Master::TryAgain);
  Engine::RegisterComponent<MasterEntity>("MasterEntity");
  Engine::RegisterComponent<ChaserEntity>("ChaserEntity")
      .Method("HideEntity", &ChaserEntity::HideEntity);
  Engine::RegisterComponent<ChaserGroup>("ChaserGroup").Order(ChaserGroup::kExecutionOrder);
}

}  // namespace Orvo::Level::Role

#include "game/level/element/dead_line.h"

#include "game/game_events.h"

namespace Orvo::Level::Element {

InteractionType DeadLine::RegisterTrigger(ElementTrigger&) {
  return InteractionType::Master | InteractionType::Chaser;
}

// The level scene tells the master's death; this only causes it.
void DeadLine::Interact(ElementTrigger&, Role::IMasterEntity& target) { target.GoDie(); }

void DeadLine::Interact(ElementTrigger&, Role::IChaserEntity& target) {
  GameEvents::KillCount kills("dead line");
  target.GoDie();
}

}  // namespace Orvo::Level::Element

/*
 * Delivers game events to listeners at once, or queues them while a scope is open. Scopes nest
 * through a shared depth counter, and closing the outermost one sends the queue. KillCount builds
 * on this by comparing the crowd before and after a block of code.
 */
#include "game/game_events.h"

#include "core/singleton/singleton_util.h"
#include "engine/process_state.h"

#include "game/global/game_manager.h"
#include "game/level/level_scene.h"
#include "game/level/role/chaser_group.h"

#include <vector>

namespace Orvo {

Engine::Event<const GameEvent&>& GameEvents::OnEvent() {
  static Engine::Event<const GameEvent&> event;
  // A static initialiser runs once, so the reset hook is registered on first use and not on each
  // call.
  static const bool registered = (Engine::ProcessState::Register(&GameEvents::Reset), true);
  (void)registered;
  return event;
}

namespace {

// Events told while a scope is open, in the order they will be told.
struct Held {
  int depth = 0;
  std::vector<GameEvent> events;
};
Held& HeldEvents() {
  static Held held;
  static const bool registered = (Engine::ProcessState::Register(&GameEvents::Reset), true);
  (void)registered;
  return held;
}

}  // namespace

void GameEvents::Tell(const GameEvent& e) {
  Held& held = HeldEvents();
  if (held.depth > 0) {
    held.events.push_back(e);
    return;
  }
  OnEvent().Invoke(e);
}

void GameEvents::Reset() {
  OnEvent().RemoveAllListeners();
  HeldEvents() = {};
}

GameEvents::Scope::Scope() : mark_(HeldEvents().events.size()) { ++HeldEvents().depth; }

void GameEvents::Scope::Lead(const GameEvent& e) {
  lead_ = e;
  hasLead_ = true;
}

GameEvents::Scope::~Scope() {
  Held& held = HeldEvents();
  // Inserting at the mark puts the lead before this scope's events but after older ones: with 2
  // events held on entry, it becomes the third.
  if (hasLead_) held.events.insert(held.events.begin() + static_cast<std::ptrdiff_t>(mark_), lead_);
  if (--held.depth > 0) return;
  std::vector<GameEvent> events;
  // The queue is emptied before any listener runs, so an event queued by a listener cannot disturb
  // this loop.
  events.swap(held.events);
  for (const GameEvent& e : events) OnEvent().Invoke(e);
}

int32_t CurrentAliveChasers() {
  // Only what the registry holds: counting must never create the manager.
  GameManager* manager = Kest::Core::Singleton::SingletonUtil::Get<GameManager>();
  Level::LevelScene* scene = manager ? manager->CurrLevelScene() : nullptr;
  Level::Role::ChaserGroup* group = scene ? scene->ChaserGroup() : nullptr;
  return group ? group->AliveCount() : 0;
}

GameEvents::KillCount::KillCount(std::string cause)
    : cause_(std::move(cause)), before_(CurrentAliveChasers()) {}

// This body runs before scope_ is destroyed, so the lead is set in time. A fall from 12 to 9 tells
// a count of 3.
GameEvents::KillCount::~KillCount() {
  const int32_t after = CurrentAliveChasers();
  if (after < before_)
    scope_.Lead({.kind = GameEventKind::ChasersKilled,
                 .name = cause_,
                 .before = before_,
                 .after = after,
                 .count = before_ - after});
}

}  // namespace Orvo

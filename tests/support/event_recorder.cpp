/*
 * Listens to the game's events from construction to destruction and keeps a copy of each beside
 * its time. The listener appends to two lists in step; the queries walk them oldest first and
 * return copies, so a later Clear leaves those results intact.
 */
#include "tests/support/event_recorder.h"

#include "engine/world.h"

namespace TestSupport {

EventRecorder::EventRecorder() {
  // The listener holds this object's address, so the destructor must remove it by the token.
  token_ = Orvo::GameEvents::OnEvent().AddListener([this](const Orvo::GameEvent& e) {
    const Engine::World* world = Engine::World::CurrentOrNull();
    events_.push_back(e);
    times_.push_back(world ? world->Now() : 0.0);
  });
}

EventRecorder::~EventRecorder() { Orvo::GameEvents::OnEvent().RemoveListener(token_); }

std::vector<Orvo::GameEvent> EventRecorder::EventsOf(Orvo::GameEventKind kind) const {
  std::vector<Orvo::GameEvent> out;
  for (const Orvo::GameEvent& e : events_)
    if (e.kind == kind) out.push_back(e);
  return out;
}

std::vector<EventRecorder::Heard> EventRecorder::Of(Orvo::GameEventKind kind) const {
  std::vector<Heard> out;
  for (size_t i = 0; i < events_.size(); ++i)
    if (events_[i].kind == kind) out.push_back({events_[i], times_[i]});
  return out;
}

std::optional<std::string> EventRecorder::Outcome() const {
  // Stops at the first, so a second outcome since the last Clear goes unseen.
  for (const Orvo::GameEvent& e : events_)
    if (e.kind == Orvo::GameEventKind::Outcome) return e.name;
  return std::nullopt;
}

std::vector<std::string> EventRecorder::Names() const {
  std::vector<std::string> out;
  for (const Orvo::GameEvent& e : events_) out.push_back(e.name);
  return out;
}

std::vector<std::string> EventRecorder::Lines() const {
  std::vector<std::string> out;
  for (const Orvo::GameEvent& e : events_)
    out.push_back(std::string(Engine::EnumName(e.kind)) + " " + e.name);
  return out;
}

// Both lists empty together, or Of would pair new events with stale times.
void EventRecorder::Clear() {
  events_.clear();
  times_.clear();
}

}  // namespace TestSupport

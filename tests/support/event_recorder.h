// The game's events as they are told, each with the game time it was told at, for as long as
// the recorder lives.
//   1. TestSupport::EventRecorder told;            // a member of the fixture, or a local
//   2. ... play ...
//   3. told.EventsOf(GameEventKind::DoorPassed);  told.Outcome();  told.Clear();
// It stops listening when it goes, so a world torn down after it tells no one.
#pragma once

#include "engine/event.h"
#include "game/game_events.h"

#include <optional>
#include <string>
#include <vector>

namespace TestSupport {

class EventRecorder {
 public:
  struct Heard {
    Orvo::GameEvent event;
    double time;  // game time of the world running then, s; 0 without one
  };

  EventRecorder();
  ~EventRecorder();
  EventRecorder(const EventRecorder&) = delete;
  EventRecorder& operator=(const EventRecorder&) = delete;

  // Every event heard since the recorder was made or last cleared, oldest first.
  const std::vector<Orvo::GameEvent>& Events() const { return events_; }
  std::vector<Orvo::GameEvent> EventsOf(Orvo::GameEventKind kind) const;
  // As EventsOf, with the time each was told.
  std::vector<Heard> Of(Orvo::GameEventKind kind) const;
  // The first outcome's name ("win", "fail"), if one was told.
  std::optional<std::string> Outcome() const;
  // Each event's name, and each as "kind name" ("stage_started Play").
  std::vector<std::string> Names() const;
  std::vector<std::string> Lines() const;
  void Clear();

 private:
  Engine::ListenerToken token_;
  std::vector<Orvo::GameEvent> events_;
  std::vector<double> times_;  // index for index with events_
};

}  // namespace TestSupport

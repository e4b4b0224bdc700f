// What happens in a game, told at one observer point: the program prints it, tests read it, and
// no game class prints by itself.
//   1. GameEvents::Tell({.kind = GameEventKind::HammerReleased, .name = "hammer_1"});
//   2. { GameEvents::KillCount kills("dead line"); chaser->GoDie(); }   // tells the deaths, if any
//   3. ListenerToken t = GameEvents::OnEvent().AddListener([](const GameEvent& e) { ... });
// An event told inside a Scope waits until the outermost scope closes, and a scope's lead event
// goes before everything told inside it: a door that kills the last chaser tells the door, then
// the deaths, then the win they caused.
#pragma once

#include "engine/enum_names.h"
#include "engine/event.h"
#include "game/count_operator.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Orvo {

enum class GameEventKind : int32_t {
  SceneLoaded,     // name: the level scene's name
  StageStarted,    // name: "Start", "Play" or "End"
  DoorPassed,      // name: the door's object; countOperator, value; before and after: the crowd
  ChasersKilled,   // name: the cause ("door", "dead line", "hammer", "end trigger", "pit"); count
  HammerReleased,  // name: the hammer's object
  MasterDied,      // name: the cause ("dead line")
  EndLineReached,  // the master crossed the end line
  Outcome,         // name: "win" or "fail"; after: the crowd left
  ButtonShown,     // name: "next level" or "replay"
  // The finales.
  PyramidRowStacked,  // value: the row's number from the apex (1 = apex); count: its chasers
  PyramidRowClimbed,  // value: the stair step the row reached; count: the rows above it, itself
                      // included
  ChaserStruck,       // the pyramid reached the top step and its apex chaser struck the master
  MasterPlaced,   // stairs finale: value: the master's pyramid (1-based; 0: none left, the finish);
                  // count: the pyramids; after: chasers given a place
  ButtonPressed,  // name: "next level" or "replay"; heard by the sound, not told in the story
};

struct GameEvent {
  GameEventKind kind = GameEventKind::SceneLoaded;
  std::string name;
  CountOperator countOperator = CountOperator::Non;
  int32_t value = 0;
  int32_t before = 0;
  int32_t after = 0;
  int32_t count = 0;
};

class GameEvents {
 public:
  static Engine::Event<const GameEvent&>& OnEvent();
  static void Tell(const GameEvent& e);
  // Drops every listener, as a fresh process has none.
  static void Reset();

  class Scope {
   public:
    Scope();
    ~Scope();
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    // The event that stands for the whole scope; told before those told inside it.
    void Lead(const GameEvent& e);

   private:
    size_t mark_;  // where this scope's events begin among those held
    bool hasLead_ = false;
    GameEvent lead_;
  };

  // Counts the living chasers of the current level's crowd on entry and on exit, and tells the
  // difference as chasers killed by `cause`.
  class KillCount {
   public:
    explicit KillCount(std::string cause);
    ~KillCount();
    KillCount(const KillCount&) = delete;
    KillCount& operator=(const KillCount&) = delete;

   private:
    Scope scope_;
    std::string cause_;
    int32_t before_;
  };
};

// The living chasers of the current level's crowd, 0 without one.
int32_t CurrentAliveChasers();

}  // namespace Orvo

// The event kinds' names in the story's JSON lines and in messages.
ENGINE_ENUM_NAMES(Orvo::GameEventKind, {"scene_loaded", SceneLoaded},
                  {"stage_started", StageStarted}, {"door_passed", DoorPassed},
                  {"chasers_killed", ChasersKilled}, {"hammer_released", HammerReleased},
                  {"master_died", MasterDied}, {"end_line_reached", EndLineReached},
                  {"outcome", Outcome}, {"button_shown", ButtonShown},
                  {"pyramid_row_stacked", PyramidRowStacked},
                  {"pyramid_row_climbed", PyramidRowClimbed}, {"chaser_struck", ChaserStruck},
                  {"master_placed", MasterPlaced}, {"button_pressed", ButtonPressed});

// What `orvo run` prints: the story of a run, one line per event stamped with the game time, or
// one JSON object per line with --json.
//   1. StoryPrinter story(world, json);       // listens to the game's events from now on
//   2. world.RunFrame(); story.EndFrame();    // deaths of one cause in one frame make one line
//   3. story.IsOver();                        // the outcome is decided and the HUD showed its
//   button
//   4. story.Tell("scene {0} loaded", name);  // a line of the program's own
//      Tell("{0} opens", name);               // the same from code that holds no printer
#pragma once

#include "engine/event.h"
#include "engine/log.h"
#include "game/game_events.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace Engine {
class World;
}

namespace Orvo::App {

// A line of the program's own from code that holds no printer (the demo scene's components):
// every printer alive tells it; without one it goes to stdout as it stands.
void TellLine(const std::string& text);

template <class... Args>
void Tell(std::string_view format, Args&&... args) {
  TellLine(Engine::Log::Format(format, std::forward<Args>(args)...));
}

class StoryPrinter {
 public:
  // Prints to `out`, or only collects when it is nullptr (tests read Lines() then). Stamps what
  // it tells with `world`'s clock; `world` outlives it.
  StoryPrinter(const Engine::World& world, bool json, std::FILE* out = stdout);
  ~StoryPrinter();
  StoryPrinter(const StoryPrinter&) = delete;
  StoryPrinter& operator=(const StoryPrinter&) = delete;

  // Tells the deaths still being summed up for this frame.
  void EndFrame();
  bool IsOutcomeDecided() const { return outcome_.has_value(); }
  // "win" or "fail", once decided.
  const std::optional<std::string>& Outcome() const { return outcome_; }
  // The outcome is decided and the HUD has shown a button since.
  bool IsOver() const { return over_; }
  // A level begins (again): its outcome and button are still to come. The lines told stay.
  void ForgetOutcome() {
    outcome_.reset();
    over_ = false;
  }
  // Every line printed so far, each ending in '\n'.
  const std::string& Lines() const { return lines_; }
  // Every event told so far, deaths summed as their lines are, with when it was told.
  struct Told {
    GameEvent event;
    double time;  // s of game time
    int64_t frame;
  };
  const std::vector<Told>& Events() const { return events_; }

  // A line of the program's own (a JSON line {"event": "note", "text": ...} in JSON mode).
  void Note(const std::string& text);
  template <class... Args>
  void Tell(std::string_view format, Args&&... args) {
    Note(Engine::Log::Format(format, std::forward<Args>(args)...));
  }

 private:
  struct Stamp {
    double time;
    int64_t frame;
  };
  void OnEvent(const GameEvent& e);
  void Print(const GameEvent& e, Stamp stamp);
  void Emit(Stamp stamp, const std::string& text, const std::string& json);
  Stamp Now() const;

  const Engine::World& world_;
  bool json_;
  std::FILE* out_;
  Engine::ListenerToken token_;
  Engine::ListenerToken notesToken_;       // lines told with Tell
  std::optional<GameEvent> pendingKills_;  // summed over one cause in one frame
  Stamp pendingStamp_{};
  std::optional<std::string> outcome_;
  bool over_ = false;
  std::string lines_;
  std::vector<Told> events_;
};

}  // namespace Orvo::App

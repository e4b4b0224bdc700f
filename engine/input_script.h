// An input script: timed finger events read from a JSON file, played by the TouchSystem.
//   1. std::string error;
//      std::optional<InputScript> s = InputScript::Load("input/swipe.json", error);
//   2. if (!s) { /* error: "<file>: events[3]: unknown action 'tap'" */ }
//   3. world.Touch().PlayScript(std::move(*s));
// File: { "events": [ {"time": 0.5, "finger": 0, "action": "down", "x": 540, "y": 900},
//                     {"time": 0.6, "action": "move", "x": 600},
//                     {"time": 1.0, "action": "up"} ] }
//   time    seconds from the start of playing, >= 0, never less than the event before
//   finger  a whole number >= 0; 0 when left out
//   action  "down" (needs x and y), "move" (needs x or y; a missing one stays), "up" (x and y
//           optional: where it lifts)
//   x, y    screen pixels >= 0, origin at the bottom-left corner (see touch.h)
// A down for a finger that is already down, and a move or up for one that is not, are errors
// too, so a script that loads plays exactly as written.
#pragma once

#include "engine/enum_names.h"

#include <optional>
#include <string>
#include <vector>

namespace Engine {

enum class InputAction { Down, Move, Up };

struct InputEvent {
  double time = 0.0;  // s from the start of playing
  int finger = 0;     // >= 0
  InputAction action = InputAction::Down;
  std::optional<float> x, y;  // px; missing keeps the finger's own
};

class InputScript {
 public:
  // The script of a file, or nothing with `error` naming the file, the event and the fault.
  static std::optional<InputScript> Load(const std::string& file, std::string& error);
  // The same from text; `fileName` names it in messages.
  static std::optional<InputScript> Parse(const std::string& text, const std::string& fileName,
                                          std::string& error);

  // In time order.
  const std::vector<InputEvent>& Events() const { return events_; }

 private:
  std::vector<InputEvent> events_;
};

}  // namespace Engine

// As the script file spells them, and the touch system's messages.
ENGINE_ENUM_NAMES(Engine::InputAction, {"down", Down}, {"move", Move}, {"up", Up});

/*
 * Turns a JSON script of finger events into a checked InputScript. Load reads the file and hands
 * its text to Parse, which checks the top level and then walks the events in file order. Reader
 * checks one event at a time, while Parse carries what spans events: the time of the one before
 * and the set of fingers that are down. The first fault ends the work, with its message in the
 * caller's error string and no script returned.
 */
#include "engine/input_script.h"

#include "engine/asset_file.h"
#include "engine/strict_json.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <limits>
#include <set>

namespace Engine {
namespace {

using Json = nlohmann::json;

// A value as the message shows it: long arrays and objects are cut short.
std::string Shown(const Json& v) {
  std::string s = v.dump();
  if (s.size() > 40) s = s.substr(0, 37) + "...";
  return s;
}

// Collects the first fault as "<file>: events[<i>]: <problem>".
struct Reader {
  const std::string& file;
  std::string& error;

  // Returns false so that a check can report and leave in one statement.
  bool Fail(size_t index, const std::string& problem) {
    error = file + ": events[" + std::to_string(index) + "]: " + problem;
    return false;
  }

  // A screen coordinate, when present.
  bool Coordinate(const Json& e, const char* key, size_t index, std::optional<float>& out) {
    // An absent key leaves `out` empty and is no fault here; Event decides afterwards whether the
    // action can do without it.
    if (!e.contains(key)) return true;
    const Json& v = e[key];
    if (!v.is_number()) return Fail(index, std::string("'") + key + "' must be a number");
    const double d = v.get<double>();
    if (d < 0.0) return Fail(index, std::string("'") + key + "' must be >= 0, not " + v.dump());
    // Tested while still a double: 1e39 is a valid double but lies beyond float's range of about
    // 3.4e38, where the cast is undefined.
    if (d > std::numeric_limits<float>::max())
      return Fail(index, std::string("'") + key + "' is out of range");
    out = static_cast<float>(d);
    return true;
  }

  bool Event(const Json& e, size_t index, double previousTime, InputEvent& out) {
    if (!e.is_object()) return Fail(index, "expected an object");
    static const std::set<std::string> kKeys = {"time", "finger", "action", "x", "y"};
    // A misspelt "fingr" would otherwise be ignored and the event quietly given to finger 0.
    for (const auto& [key, value] : e.items())
      if (!kKeys.count(key)) return Fail(index, "unknown field '" + key + "'");

    if (!e.contains("time")) return Fail(index, "missing 'time'");
    if (!e["time"].is_number()) return Fail(index, "'time' must be a number of seconds");
    out.time = e["time"].get<double>();
    if (out.time < 0.0) return Fail(index, "'time' must be >= 0, not " + e["time"].dump());
    // Equal times pass, so two fingers can go down at the same moment.
    if (out.time < previousTime)
      return Fail(index, "time goes backwards: " + e["time"].dump() + " after " +
                             Json(previousTime).dump());

    if (e.contains("finger")) {
      const Json& f = e["finger"];
      // 1.0 is refused too, as JSON text with a decimal point is not an integer here. An unsigned
      // number beyond int64 turns negative in get and fails the lower bound.
      if (!f.is_number_integer() || f.get<int64_t>() < 0 ||
          f.get<int64_t>() > std::numeric_limits<int>::max())
        return Fail(index, "'finger' must be a whole number >= 0, not " + Shown(f));
      out.finger = static_cast<int>(f.get<int64_t>());
    }

    if (!e.contains("action")) return Fail(index, "missing 'action'");
    const Json& a = e["action"];
    // A value that is not a string goes in as its JSON text, which never spells an action, so 5 is
    // reported as unknown action '5'.
    const std::string action = a.is_string() ? a.get<std::string>() : Shown(a);
    const std::optional<InputAction> named = EnumValue<InputAction>(action);
    if (!named) return Fail(index, "unknown action '" + action + "' (expected down, move or up)");
    out.action = *named;

    if (!Coordinate(e, "x", index, out.x) || !Coordinate(e, "y", index, out.y)) return false;
    if (out.action == InputAction::Down && (!out.x || !out.y))
      return Fail(index, "a down needs both 'x' and 'y'");
    if (out.action == InputAction::Move && !out.x && !out.y)
      return Fail(index, "a move needs 'x' or 'y'");
    return true;
  }
};

}  // namespace

std::optional<InputScript> InputScript::Load(const std::string& file, std::string& error) {
  // Given on the command line: it may be a FIFO or /dev/zero as well as a script.
  std::string text;
  if (!ReadRegularFile(file, kMaxLevelFileBytes, text, error)) {
    // Parse puts the file name into its own messages, so only a read error gets it here.
    error = file + ": " + error;
    return std::nullopt;
  }
  return Parse(text, file, error);
}

std::optional<InputScript> InputScript::Parse(const std::string& text, const std::string& fileName,
                                              std::string& error) {
  Json j;
  if (!ParseLevelJson(text, fileName, j, error)) return std::nullopt;
  // The order of the tests matters: on a non-const Json, j["events"] would add a missing key.
  if (!j.is_object() || !j.contains("events") || !j["events"].is_array()) {
    error = fileName + ": expected an object with an \"events\" array";
    return std::nullopt;
  }
  for (const auto& [key, value] : j.items())
    if (key != "events") {
      error = fileName + ": unknown field '" + key + "' (a script holds \"events\")";
      return std::nullopt;
    }

  Reader reader{fileName, error};
  InputScript script;
  std::set<int> down;  // fingers down after the events read so far
  double previousTime = 0.0;
  const Json& events = j["events"];
  for (size_t i = 0; i < events.size(); ++i) {
    InputEvent e;
    if (!reader.Event(events[i], i, previousTime, e)) return std::nullopt;
    const std::string finger = "finger " + std::to_string(e.finger);
    // insert tests and records in one call: its second result is false when the finger is already
    // in the set.
    if (e.action == InputAction::Down && !down.insert(e.finger).second) {
      reader.Fail(i, finger + " goes down while it is already down");
      return std::nullopt;
    }
    if (e.action != InputAction::Down && !down.count(e.finger)) {
      reader.Fail(i, finger + (e.action == InputAction::Move ? " moves" : " goes up") +
                         " while it is not down");
      return std::nullopt;
    }
    // Frees the finger for a later down. After down 0 and up 0, a move of finger 0 fails above,
    // but another down passes.
    if (e.action == InputAction::Up) down.erase(e.finger);
    previousTime = e.time;
    script.events_.push_back(e);
  }
  error.clear();
  return script;
}

}  // namespace Engine

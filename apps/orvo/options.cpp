#include "apps/orvo/options.h"

#include "engine/loader.h"

#include <charconv>
#include <cmath>
#include <string>

namespace Orvo::App {
namespace {

bool ParseInt(const std::string& s, long long lo, long long hi, long long& out) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && p == end && out >= lo && out <= hi;
}

// The number and nothing else: no spaces, no sign, no hex, the same in every locale.
bool ParseSeconds(const std::string& s, float& out) {
  float v = 0;
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, v, std::chars_format::general);
  if (ec != std::errc() || p != end || !std::isfinite(v) || v <= 0 || v > 24 * 3600) return false;
  out = v;
  return true;
}

}  // namespace

const char* Usage() {
  return "usage: orvo <command> [options]\n"
         "commands:\n"
         "  run     play headless and print what happened\n"
         "  check   load every scene and resource and report bad level data\n"
         "  play    open the game in a window\n"
         "options:\n"
         "  --assets DIR    level data folder (default: assets)\n"
         "  --level N       play level N of the catalogue (default: 1)\n"
         "  --all           play on from the level through level 6, pressing the HUD's buttons\n"
         "                  (a level that fails three times stops the run)\n"
         "  --scene NAME    run this scene instead of a level (demo: the engine's demo)\n"
         "  --seconds S     play at most S seconds of game time (default: 60; with --all,\n"
         "                  per attempt of a level)\n"
         "  --input FILE    feed the touch input from this input script (with --all, from\n"
         "                  its start again at each attempt)\n"
         "  --autopilot     a finger that plays to win instead of an input script\n"
         "  --json          print the story as JSON lines\n"
         "  --seed N        seed of the random generator (default: 1)\n"
         "  --verbose       print the engine's informational messages too\n";
}

std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
  Options o;
  if (args.empty()) {
    error = "no command given";
    return std::nullopt;
  }
  const std::string& cmd = args[0];
  if (cmd == "run") o.command = Options::Command::Run;
  else if (cmd == "check") o.command = Options::Command::Check;
  else if (cmd == "play") o.command = Options::Command::Play;
  else if (cmd == "help" || cmd == "--help" || cmd == "-h") o.command = Options::Command::Help;
  else {
    error = "unknown command '" + cmd + "'";
    return std::nullopt;
  }
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    const auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = "option " + a + " needs a value";
        return false;
      }
      out = args[++i];
      return true;
    };
    std::string v;
    if (a == "--autopilot") {
      o.autopilot = true;
    } else if (a == "--all") {
      o.all = true;
    } else if (a == "--verbose") {
      o.verbose = true;
    } else if (a == "--json") {
      o.json = true;
    } else if (a == "--assets" || a == "--scene" || a == "--input") {
      if (!value(v)) return std::nullopt;
      if (v.empty()) {
        error = "option " + a + " needs a non-empty value";
        return std::nullopt;
      }
      // The scene name becomes a file name under the level data folder.
      if (a == "--scene" && !Engine::IsValidSceneName(v)) {
        error = "--scene needs a scene name of letters, digits, '_' and '-', not '" + v + "'";
        return std::nullopt;
      }
      (a == "--assets" ? o.assets : a == "--scene" ? o.scene : o.input) = v;
    } else if (a == "--level") {
      long long n = 0;
      if (!value(v)) return std::nullopt;
      if (!ParseInt(v, 1, 1'000'000, n)) {
        error = "--level needs a level number from 1, not '" + v + "'";
        return std::nullopt;
      }
      o.level = static_cast<int>(n);
    } else if (a == "--seed") {
      long long n = 0;
      if (!value(v)) return std::nullopt;
      if (!ParseInt(v, 0, 4294967295LL, n)) {
        error = "--seed needs a whole number from 0 to 4294967295, not '" + v + "'";
        return std::nullopt;
      }
      o.seed = static_cast<unsigned>(n);
    } else if (a == "--seconds") {
      if (!value(v)) return std::nullopt;
      if (!ParseSeconds(v, o.seconds)) {
        error = "--seconds needs a number of seconds above 0, not '" + v + "'";
        return std::nullopt;
      }
    } else {
      error = "unknown option '" + a + "'";
      return std::nullopt;
    }
  }
  if (o.command != Options::Command::Run &&
      (o.level || o.all || !o.scene.empty() || !o.input.empty() || o.autopilot || o.json)) {
    error = "--level, --all, --scene, --input, --autopilot and --json belong to 'run'";
    return std::nullopt;
  }
  if (o.autopilot && !o.input.empty()) {
    error = "give either --input or --autopilot, not both";
    return std::nullopt;
  }
  if (o.level && !o.scene.empty()) {
    error = "give either --level or --scene, not both";
    return std::nullopt;
  }
  if (o.all && !o.scene.empty()) {
    error = "--all plays the catalogue's levels, not a scene: drop --scene";
    return std::nullopt;
  }
  if (o.all && o.level && *o.level > kLastLevel) {
    error = "--all plays through level " + std::to_string(kLastLevel) + ": give --level from 1 to " +
            std::to_string(kLastLevel) + ", not " + std::to_string(*o.level);
    return std::nullopt;
  }
  return o;
}

}  // namespace Orvo::App

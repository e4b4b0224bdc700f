/*
 * Turns the command line into one Options value, or into nothing plus one line saying what was
 * wrong. ParseOptions reads the command first, then walks the remaining arguments once, and each
 * branch checks its own value with the small parsers above it. What depends on several arguments
 * waits until that walk is over: first whether the command takes the options given, then what it
 * needs and which options exclude each other. The first fault found ends the parse, so the order
 * of the checks decides which message the user sees.
 */
#include "apps/orvo/options.h"

#include "engine/loader.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Orvo::App {
namespace {

// True only when the whole text is one whole number within lo..hi, both ends included. `out` may
// already be overwritten when the range test fails (0 for a level sets it and returns false), so
// callers use it only on true.
bool ParseInt(const std::string& s, long long lo, long long hi, long long& out) {
  const char* end = s.data() + s.size();
  // from_chars stops at the first character it can not use and reports no error for it: "12x"
  // gives 12 with p at the x, hence the test against end. Empty text, a leading space or '+', and
  // a number too large for long long fail through ec or p.
  auto [p, ec] = std::from_chars(s.data(), end, out);
  return ec == std::errc() && p == end && out >= lo && out <= hi;
}

#if defined(__cpp_lib_to_chars)
// The whole text as one decimal number, as from_chars reads it in its general format.
template <class T>
bool ParseDecimal(const std::string& s, T& v) {
  const char* end = s.data() + s.size();
  auto [p, ec] = std::from_chars(s.data(), end, v, std::chars_format::general);
  // "1.5s" converts to 1.5 but leaves p at the s, so it is refused. "inf" and "nan" do pass here,
  // and the callers turn them away with isfinite.
  return ec == std::errc() && p == end;
}
#else
// libc++ 13 (the browser build's) reads no floating-point number with from_chars. The text must
// then be what from_chars' general format reads whole, [-]digits[.digits][e[+-]digits] (its inf
// and nan are refused below anyway), and strtod converts it: correctly rounded as from_chars is,
// and the program never sets a locale, so its decimal point is '.'.
template <class T>
bool ParseDecimal(const std::string& s, T& v) {
  // The cursor over the text; the lambda below moves it too, so each step starts where the one
  // before stopped.
  size_t i = 0;
  // Skips a run of digits and returns how many there were, 0 if none.
  const auto digits = [&] {
    const size_t from = i;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) ++i;
    return i - from;
  };
  if (i < s.size() && s[i] == '-') ++i;
  size_t mantissa = digits();
  if (i < s.size() && s[i] == '.') {
    ++i;
    mantissa += digits();
  }
  // Counting the digits on both sides of the point together lets "5." and ".5" through and refuses
  // "-" and ".".
  if (mantissa == 0) return false;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    // An 'e' must bring digits: strtod would read "1e+" as 1 and quietly ignore the rest.
    if (digits() == 0) return false;
  }
  // Whatever is left over spoils the number. This also stops "0x10" at the x, which strtod would
  // take as hexadecimal.
  if (i != s.size()) return false;
  // strtod sets errno when the result is out of range but does not clear it on success, so an
  // older ERANGE would refuse a good number.
  errno = 0;
  // A float gets its own conversion: going through double would round twice and would test the
  // range of the wrong type.
  if constexpr (std::is_same_v<T, float>)
    v = std::strtof(s.c_str(), nullptr);
  else
    v = std::strtod(s.c_str(), nullptr);
  // from_chars refuses a number out of the type's range, too large or too small.
  return errno != ERANGE;
}
#endif

// The number and nothing else: no spaces, no sign, no hex, the same in every locale.
bool ParseSeconds(const std::string& s, float& out) {
  float v = 0;
  // isfinite has to be asked: NaN compares false with both limits and would pass them. The upper
  // limit is one day, 86400 s, itself allowed.
  if (!ParseDecimal(s, v) || !std::isfinite(v) || v <= 0 || v > 24 * 3600) return false;
  out = v;
  return true;
}

// The same for a moment or a span of game time in double: from 0 when `zeroToo`.
bool ParseTime(const std::string& s, bool zeroToo, double& out) {
  double v = 0;
  // Zero is the only value `zeroToo` decides on: --at takes 0 as a moment, while --quit-after
  // refuses it because a quitAfter of 0 stands for no limit.
  if (!ParseDecimal(s, v) || !std::isfinite(v) || v < 0 || (v == 0 && !zeroToo) || v > 24 * 3600)
    return false;
  out = v;
  return true;
}

// "WxH" with both sides whole numbers from 1 to kMaxSide.
bool ParseSize(const std::string& s, int& width, int& height) {
  // Splits at the first 'x': "540x960" gives "540" and "960". In "540x960x2" the second part is
  // "960x2", which ParseInt refuses, as it does the empty side of "x960".
  const size_t x = s.find('x');
  long long w = 0, h = 0;
  if (x == std::string::npos || !ParseInt(s.substr(0, x), 1, kMaxSide, w) ||
      !ParseInt(s.substr(x + 1), 1, kMaxSide, h))
    return false;
  // Both sides are known to be good before either is stored, so a bad size leaves the caller's
  // width and height alone.
  width = static_cast<int>(w);
  height = static_cast<int>(h);
  return true;
}

// A name with something before the ending `ext` (".png"), in any case.
bool EndsWith(const std::string& s, std::string_view ext) {
  // The bare ending is no file name. The test also keeps the subtraction below from wrapping round
  // on a text shorter than the ending.
  if (s.size() <= ext.size()) return false;
  std::string tail = s.substr(s.size() - ext.size());
  // Only the name's tail is lowered, so `ext` must be given in lower case. The cast is needed
  // because tolower is undefined for a negative char.
  for (char& c : tail) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return tail == ext;
}
bool EndsWithPng(const std::string& s) { return EndsWith(s, ".png"); }

using Command = Options::Command;
// One bit per command by its place in the enum: Run is 1, Play 4, Shot 8, Gen 32. A set of
// commands is then an OR of these and is tested with a single AND.
constexpr unsigned Bit(Command c) { return 1u << static_cast<unsigned>(c); }

// The commands an option belongs to, and how an error names them; --assets, --seed and
// --verbose belong to all. 'check' and 'help' have always let --seconds by.
struct Scope {
  std::string_view option;
  unsigned commands;
  // Wording for the error message only, written by hand: a change to `commands` needs the matching
  // change here.
  const char* owners;
};
constexpr unsigned kRun = Bit(Command::Run), kPlay = Bit(Command::Play), kShot = Bit(Command::Shot),
                   kGen = Bit(Command::Gen);
// An option without a row is accepted by every command, so a new option for some commands only
// needs one. Example: --level holds 1 | 4 | 8 = 13, which shares no bit with Gen's 32, so gen
// refuses it.
constexpr Scope kScopes[] = {
    {"--level", kRun | kPlay | kShot, "'run', 'play' and 'shot'"},
    {"--all", kRun, "'run'"},
    {"--scene", kRun, "'run'"},
    {"--input", kRun | kPlay | kShot, "'run', 'play' and 'shot'"},
    {"--autopilot", kRun | kPlay | kShot, "'run', 'play' and 'shot'"},
    {"--json", kRun, "'run'"},
    {"--seconds", kRun | Bit(Command::Check) | Bit(Command::Help), "'run'"},
    {"--size", kPlay | kShot, "'play' and 'shot'"},
    {"--quit-after", kPlay, "'play'"},
    {"--screenshot", kPlay, "'play'"},
    {"--at", kShot, "'shot'"},
    {"--audio-out", kRun, "'run'"},
    {"--no-music", kRun | kPlay, "'run' and 'play'"},
    {"--mute", kPlay, "'play'"},
    {"--out", kShot | kGen, "'shot' and 'gen'"},
    {"--greedy", kRun, "'run'"},
    {"--scene-file", kRun, "'run'"},
    {"--difficulty", kGen, "'gen'"},
    {"--finale", kGen, "'gen'"},
};

}  // namespace

const char* Usage() {
  // One string literal, which the caller must not free. The defaults and the last level in it are
  // plain text and have to be kept in step with Options and kLastLevel by hand.
  return "usage: orvo <command> [options]\n"
         "commands:\n"
         "  run     play headless and print what happened\n"
         "  check   load every scene and resource and report bad level data\n"
         "  play    open the game in a window, played with the mouse or a touch screen\n"
         "  shot    play headless to a moment and save that frame, drawn offscreen, as PNG\n"
         "  gen     write a new level scene and prove it by playing it\n"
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
         "  --greedy        a finger that takes the side leaving the largest crowd, steering\n"
         "                  as the autopilot does\n"
         "  --scene-file F  run this scene file instead of a level (from anywhere; what it\n"
         "                  references resolves in the level data folder)\n"
         "  --json          print the story as JSON lines\n"
         "  --seed N        seed of the random generator (default: 1)\n"
         "  --verbose       print the engine's informational messages too\n"
         "play and shot (with --level, --input, --autopilot, --assets and --seed):\n"
         "  --size WxH      the window's or the picture's size in pixels (default: 540x960)\n"
         "  --quit-after S  play: quit after S seconds of game time, with or without --input\n"
         "  --screenshot F  play: save the window's last frame to F (.png) on quit\n"
         "  --at S          shot: the picture's moment, S seconds of game time (>= 0; needed)\n"
         "  --out FILE      shot: the picture's file (.png; needed)\n"
         "sound:\n"
         "  --audio-out F   run: write the run's sound track to F (.wav, 48 kHz stereo)\n"
         "  --no-music      run and play: the sound cues without the music\n"
         "  --mute          play: start silent (M toggles the sound)\n"
         "gen --seed S --out FILE.json [--difficulty 1..5] [--finale climb|stairs]:\n"
         "  --seed S        the level's seed: the same seed and options, the same file (needed)\n"
         "  --difficulty D  1 (a wide, slow lane and few sides that grow) to 5 (default: 3)\n"
         "  --finale F      climb or stairs (default: the seed chooses)\n"
         "  --out FILE      gen: the level's file (.json; needed), written once proven\n";
}

// `error` is written only on failure; on success it keeps what the caller had in it. An option
// given twice passes, and the later value wins.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error) {
  Options o;
  if (args.empty()) {
    error = "no command given";
    return std::nullopt;
  }
  const std::string& cmd = args[0];
  // The two dashed spellings are not among the enum's names, so they are matched by hand; the word
  // "help" goes through the name table like the other commands.
  const std::optional<Options::Command> command = cmd == "--help" || cmd == "-h"
                                                      ? Options::Command::Help
                                                      : Engine::EnumValue<Options::Command>(cmd);
  if (!command) {
    error = "unknown command '" + cmd + "'";
    return std::nullopt;
  }
  // Must be set before the loop, because the check of --out's ending depends on the command.
  o.command = *command;
  std::vector<std::string> given;  // the options seen, for the checks of which command takes them
  for (size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    // Only options land here, since value() steps past their values. Options alone could not tell
    // a default from the same value typed out, such as --at 0.
    given.push_back(a);
    // Takes the next argument as the option's value and moves the loop past it. `a` still refers
    // to the option afterwards, so messages can name it.
    const auto value = [&](std::string& out) {
      if (i + 1 >= args.size()) {
        error = "option " + a + " needs a value";
        return false;
      }
      // The value is taken whatever it looks like: in "--input --json" the text "--json" becomes
      // the file name and is not seen as an option.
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
    } else if (a == "--no-music") {
      o.noMusic = true;
    } else if (a == "--mute") {
      o.mute = true;
    } else if (a == "--audio-out") {
      if (!value(v)) return std::nullopt;
      if (!EndsWith(v, ".wav")) {
        error = "--audio-out needs a file name ending in .wav, not '" + v + "'";
        return std::nullopt;
      }
      o.audioOut = v;
    } else if (a == "--greedy") {
      o.greedy = true;
    } else if (a == "--scene-file") {
      if (!value(v)) return std::nullopt;
      // An empty sceneFile means the option was not given, so an empty value would slip past the
      // later checks unnoticed.
      if (v.empty()) {
        error = "option " + a + " needs a non-empty value";
        return std::nullopt;
      }
      o.sceneFile = v;
    } else if (a == "--difficulty") {
      long long n = 0;
      if (!value(v)) return std::nullopt;
      if (!ParseInt(v, 1, 5, n)) {
        error = "--difficulty needs a whole number from 1 to 5, not '" + v + "'";
        return std::nullopt;
      }
      o.difficulty = static_cast<int>(n);
    } else if (a == "--finale") {
      if (!value(v)) return std::nullopt;
      // Matched exactly, case included. The empty text is refused too, which keeps an empty finale
      // meaning that the seed chooses.
      if (v != "climb" && v != "stairs") {
        error = "--finale needs climb or stairs, not '" + v + "'";
        return std::nullopt;
      }
      o.finale = v;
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
      // The upper limit only keeps the number well inside int for the cast below; whether such a
      // level exists is not asked here.
      if (!ParseInt(v, 1, 1'000'000, n)) {
        error = "--level needs a level number from 1, not '" + v + "'";
        return std::nullopt;
      }
      o.level = static_cast<int>(n);
    } else if (a == "--seed") {
      long long n = 0;
      if (!value(v)) return std::nullopt;
      // The limit is the largest 32-bit unsigned value; long long holds it, so it can be compared
      // before it is narrowed.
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
    } else if (a == "--at" || a == "--quit-after") {
      if (!value(v)) return std::nullopt;
      // One flag picks the field to fill, the wording of the error and whether 0 is allowed.
      const bool at = a == "--at";
      if (!ParseTime(v, at, at ? o.shotAt : o.quitAfter)) {
        error = a +
                (at ? " needs a number of seconds from 0, not '"
                    : " needs a number of seconds above 0, not '") +
                v + "'";
        return std::nullopt;
      }
    } else if (a == "--size") {
      if (!value(v)) return std::nullopt;
      if (!ParseSize(v, o.width, o.height)) {
        error = "--size needs WIDTHxHEIGHT in whole pixels from 1 to " + std::to_string(kMaxSide) +
                " (540x960), not '" + v + "'";
        return std::nullopt;
      }
    } else if (a == "--out" || a == "--screenshot") {
      if (!value(v)) return std::nullopt;
      // gen's --out is a level, checked once the command is known to be gen.
      if (!EndsWithPng(v) && (a == "--screenshot" || o.command != Options::Command::Gen)) {
        error = a + " needs a file name ending in .png, not '" + v + "'";
        return std::nullopt;
      }
      (a == "--out" ? o.out : o.screenshot) = v;
    } else {
      error = "unknown option '" + a + "'";
      return std::nullopt;
    }
  }
  // Runs before the table so that check and help answer these options with one message naming the
  // whole group; their other misplaced options, such as --mute, fall through to the table.
  if ((o.command == Options::Command::Check || o.command == Options::Command::Help) &&
      (o.level || o.all || !o.scene.empty() || !o.input.empty() || o.autopilot || o.json)) {
    error = "--level, --all, --scene, --input, --autopilot and --json belong to 'run'";
    return std::nullopt;
  }
  // Goes by the table's order, not the command line's: "gen --mute --level 2" complains about
  // --level.
  for (const Scope& scope : kScopes) {
    if ((scope.commands & Bit(o.command)) ||
        std::find(given.begin(), given.end(), scope.option) == given.end())
      continue;
    error = std::string(scope.option) + " belongs to " + scope.owners + ", not to '" +
            std::string(Engine::EnumName(o.command)) + "'";
    return std::nullopt;
  }
  if (o.command == Options::Command::Shot) {
    // Asked of `given`, because shotAt is 0 by default and 0 is also a moment the user may ask
    // for.
    if (std::find(given.begin(), given.end(), "--at") == given.end()) {
      error = "shot needs --at SECONDS: the moment of the picture";
      return std::nullopt;
    }
#ifndef __EMSCRIPTEN__
    // The browser's picture is its canvas.
    if (o.out.empty()) {
      error = "shot needs --out FILE.png: where to save the picture";
      return std::nullopt;
    }
#endif
  }
  if (o.autopilot && !o.input.empty()) {
    error = "give either --input or --autopilot, not both";
    return std::nullopt;
  }
  // With the check above, at most one source of touches remains. Only run gets here with --greedy,
  // as the table has refused it elsewhere.
  if (o.greedy && (o.autopilot || !o.input.empty())) {
    error = "give one of --input, --autopilot and --greedy";
    return std::nullopt;
  }
  if (!o.sceneFile.empty() && (o.level || !o.scene.empty() || o.all)) {
    error = "--scene-file plays that file alone: drop --level, --scene and --all";
    return std::nullopt;
  }
  if (o.command == Options::Command::Gen) {
    // The default seed of 1 is a legal seed too, so only `given` shows that none was typed.
    if (std::find(given.begin(), given.end(), "--seed") == given.end()) {
      error = "gen needs --seed S: the seed the level is made from";
      return std::nullopt;
    }
    if (o.out.empty()) {
      error = "gen needs --out FILE.json: where to write the level";
      return std::nullopt;
    }
    // The ending the loop left unchecked for gen. It comes after the empty test, so an empty --out
    // value is reported as a missing file.
    if (!EndsWith(o.out, ".json")) {
      error = "--out needs a file name ending in .json for gen, not '" + o.out + "'";
      return std::nullopt;
    }
  }
  if (o.level && !o.scene.empty()) {
    error = "give either --level or --scene, not both";
    return std::nullopt;
  }
  if (o.all && !o.scene.empty()) {
    error = "--all plays the catalogue's levels, not a scene: drop --scene";
    return std::nullopt;
  }
  // Concerns --all only: "--level 7" alone passes, "--all --level 6" plays the last level, and
  // "--all --level 7" would start beyond the end. Without --level there is nothing to compare.
  if (o.all && o.level && *o.level > kLastLevel) {
    error = "--all plays through level " + std::to_string(kLastLevel) +
            ": give --level from 1 to " + std::to_string(kLastLevel) + ", not " +
            std::to_string(*o.level);
    return std::nullopt;
  }
  return o;
}

}  // namespace Orvo::App

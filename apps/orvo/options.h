// The command line of the orvo program: what to do and with which settings.
#pragma once

#include "engine/enum_names.h"

#include <optional>
#include <string>
#include <vector>

namespace Orvo::App {

// `run --all` plays up to this level and stops once it is won.
constexpr int kLastLevel = 6;

struct Options {
  enum class Command { Run, Check, Play, Shot, Help, Gen };
  Command command = Command::Help;
  std::string assets = "assets";  // folder with project.json, scenes/ and resources/
  std::string scene;              // run this scene instead of the game's level
  std::optional<int> level;       // level to play, counted from 1 as the HUD shows it
  bool all = false;       // play on from the level through kLastLevel, pressing the HUD's buttons
  float seconds = 60.0f;  // game time to play at most, > 0; with `all`, per attempt
  std::string input;      // input script file
  bool autopilot = false;
  bool json = false;  // the story as JSON lines
  unsigned seed = 1;
  bool verbose = false;
  // run and play
  bool noMusic = false;  // --no-music: the cues without the music under them
  // run
  std::string audioOut;  // --audio-out: the run's sound track as a WAV file
  // play and shot
  int width = 540;  // --size: the window's or the picture's pixels, 1..kMaxSide
  int height = 960;
  // play
  double quitAfter = 0.0;  // s of game time, > 0; 0: until the player quits
  std::string screenshot;  // PNG of the window's last frame, written on quit
  bool mute = false;       // --mute: start silent (M toggles)
  // shot
  double shotAt = 0.0;  // s of game time to play before the picture, >= 0
  std::string out;      // the picture's PNG file; gen: the level's JSON file
  // run: a player who takes the side that leaves the largest crowd, steering as the autopilot
  bool greedy = false;
  std::string sceneFile;  // run: a scene file from anywhere; its references resolve in `assets`
  // gen
  int difficulty = 3;  // 1..5
  std::string finale;  // "climb" or "stairs"; empty: the seed chooses
};

// The largest side --size takes, px: an offscreen picture of two such sides still fits the
// software renderer and a 32-bit byte count.
constexpr int kMaxSide = 8192;

// Parses argv; on a bad command line returns nothing and sets `error` to what was wrong.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);

const char* Usage();

}  // namespace Orvo::App

// As the command line spells them.
ENGINE_ENUM_NAMES(Orvo::App::Options::Command, {"run", Run}, {"check", Check}, {"play", Play},
                  {"shot", Shot}, {"help", Help}, {"gen", Gen});

// The command line of the orvo program: what to do and with which settings.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace Orvo::App {

// `run --all` plays up to this level and stops once it is won.
constexpr int kLastLevel = 6;

struct Options {
  enum class Command { Run, Check, Play, Help };
  Command command = Command::Help;
  std::string assets = "assets";   // folder with project.json, scenes/ and resources/
  std::string scene;               // run this scene instead of the game's level
  std::optional<int> level;        // level to play, counted from 1 as the HUD shows it
  bool all = false;                // play on from the level through kLastLevel, pressing the HUD's buttons
  float seconds = 60.0f;           // game time to play at most, > 0; with `all`, per attempt
  std::string input;               // input script file
  bool autopilot = false;
  bool json = false;               // the story as JSON lines
  unsigned seed = 1;
  bool verbose = false;
};

// Parses argv; on a bad command line returns nothing and sets `error` to what was wrong.
std::optional<Options> ParseOptions(const std::vector<std::string>& args, std::string& error);

const char* Usage();

}  // namespace Orvo::App

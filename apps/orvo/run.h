// `orvo run`: plays headless and prints the story of the run.
#pragma once

#include "apps/orvo/options.h"
#include "apps/orvo/story.h"
#include "engine/input_script.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace Engine {
class World;
}

namespace Orvo::App {

constexpr int kUsageError = 2;

// The largest scene file `run --scene-file` reads, bytes: hundreds of times a shipped level.
constexpr uintmax_t kMaxSceneFileBytes = 4u << 20;

// The scene file of --scene-file, when `file` is not empty. False when it is missing, not a
// regular file or too large, said in one line on stderr ("orvo run: bad scene file: <why>"): the
// command then exits with kUsageError.
bool ReadSceneFile(const std::string& file, std::string& text);

// 0 when the level's outcome was decided (or a scene without a level quit by itself), 1 when
// the time ran out first or the level data would not load, kUsageError for a bad input script
// or an --audio-out file that can not be written.
// With `all`, PlayAll's exit code.
int RunHeadless(const Options& options);

struct RunResult {
  int exitCode = 0;
  std::optional<std::string> outcome;  // "win" or "fail", once decided
  double seconds = 0.0;                // game time played
  std::string story;                   // every line told
  std::vector<StoryPrinter::Told> events;
  // PlayAll only: the levels won and the replay buttons pressed.
  int levelsWon = 0;
  int replays = 0;
  // With --audio-out: the run's sound track, stereo at 48 kHz, frame for frame with the clock.
  std::vector<int16_t> sound;
};
// Plays one level or scene as RunHeadless does, telling the story to `out` (nullptr: only
// collected). Ignores `all`. With `audioOut` it renders the sound track into the result and
// leaves writing it to the caller. `sceneText`, when given, is the text of `sceneFile`, already
// read (a level not yet written).
RunResult PlayHeadless(const Options& options, std::FILE* out,
                       const std::string* sceneText = nullptr);

// A level that fails this many times stops `run --all`: the replay button is pressed twice.
constexpr int kAttemptsPerLevel = 3;

// `run --all`: plays from `level` (1 without it) through kLastLevel in one game, pressing the
// HUD's button as a player's tap would after each outcome: the next-level button after a win, the
// replay button after a fail. `seconds` bounds each attempt, and an input script starts again at
// each attempt. 0 once kLastLevel is won; 1 when a level fails kAttemptsPerLevel times, an
// attempt runs out of time, the HUD offers no button to press or a press loads no level;
// kUsageError for a bad input script.
RunResult PlayAll(const Options& options, std::FILE* out);

// The input script of --input for `command`, when `file` is not empty. False when it does not
// load, said in one line on stderr ("orvo <command>: bad input script: <why>"): the command then
// exits with kUsageError, before anything else starts.
bool LoadInputScript(Options::Command command, const std::string& file,
                     std::optional<Engine::InputScript>& script);

// For the other ways to play (the window, pictures): checks `world`'s catalogue and loads level
// `number` (from 1) through the game manager, as the HUD's buttons do, its first frame run.
// False, the reason logged, when there is no catalogue or the level does not load.
bool StartAtLevel(Engine::World& world, const std::string& assets, int number);

}  // namespace Orvo::App

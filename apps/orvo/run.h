// `orvo run`: plays headless and prints the story of the run.
#pragma once

#include "apps/orvo/options.h"
#include "apps/orvo/story.h"

#include <cstdio>
#include <optional>
#include <string>
#include <vector>

namespace Orvo::App {

constexpr int kUsageError = 2;

// 0 when the level's outcome was decided (or a scene without a level quit by itself), 1 when
// the time ran out first or the level data would not load, kUsageError for a bad input script.
int RunHeadless(const Options& options);

struct RunResult {
  int exitCode = 0;
  std::optional<std::string> outcome;  // "win" or "fail", once decided
  double seconds = 0.0;                // game time played
  std::string story;                   // every line told
  std::vector<StoryPrinter::Told> events;
};
// Plays as RunHeadless does, telling the story to `out` (nullptr: only collected).
RunResult PlayHeadless(const Options& options, std::FILE* out);

}  // namespace Orvo::App

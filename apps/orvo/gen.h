// `orvo gen`: makes a level scene from the shipped templates and proves it before writing it:
// `orvo check`'s checks pass on it, the autopilot wins it in its finale, a greedy player loses
// it, and the autopilot's run keeps to a level's pace. A plan that fails is drawn again, a
// bounded number of times; nothing is written unless one is proven.
//   1. GenResult r = GenerateLevel(assets, {.seed = 7, .difficulty = 3}, stdout);
//   2. if (r.exitCode == 0) ...r.text...;   // the proven level's file
//   3. RunGen(options);                     // the command: the same, written to --out
#pragma once

#include "apps/orvo/gen_plan.h"
#include "apps/orvo/options.h"

#include <cstdio>
#include <functional>
#include <optional>
#include <string>

namespace Orvo::App {

// Plans drawn for one seed before gen gives up.
constexpr int kGenAttempts = 8;

// The pace a level keeps on the autopilot, s of game time.
constexpr double kShortestLevel = 25.0;  // from load to the verdict
constexpr double kLongestLevel = 50.0;
constexpr double kLongestOpening = 4.0;  // from load to the first touch the level takes
constexpr double kLongestFinale = 8.0;   // from the finale's start to its verdict

// One proving run, as its story told it.
struct ProofRun {
  std::optional<std::string> outcome;  // "win" or "fail"
  bool finale = false;                 // the End stage began
  double verdictAt = 0.0;              // s of game time from load
  double opening = 0.0;                // s from load to the Play stage
  double watching = 0.0;               // s from the End stage to the verdict
  int32_t crowdAtFinale = 0;           // chasers when the End stage began
};

struct GenResult {
  int exitCode = 1;  // 0 proven, 1 not proven or a template missing
  std::string text;  // the proven level
  int attempts = 0;  // plans drawn
};

// Plans, writes and proves levels of `settings` until one is proven, telling each run's line
// to `out` (nullptr: nothing told). `alter`, for tests, changes every plan before it is written.
GenResult GenerateLevel(const std::string& assets, const GenSettings& settings, std::FILE* out,
                        const std::function<void(LevelPlan&)>& alter = {});

// The command: 0 with the level written to --out, 1 when none was proven or a template is
// missing, kUsageError when --out can not be written.
int RunGen(const Options& options);

}  // namespace Orvo::App

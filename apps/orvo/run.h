// `orvo run`: plays headless and prints what happened.
#pragma once

#include "apps/orvo/options.h"

namespace Orvo::App {

constexpr int kUsageError = 2;

// 0 when the run played, 1 when the level data would not load, kUsageError for a bad input script.
int RunHeadless(const Options& options);

}  // namespace Orvo::App

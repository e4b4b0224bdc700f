// `orvo check`: loads every scene and every resource of a level data folder, looks for the
// source files its shaders name, and reports bad data.
#pragma once

#include <string>

namespace Orvo::App {

// 0 when everything loads, 1 when something is bad (each fault printed once).
int CheckLevelData(const std::string& assets);

}  // namespace Orvo::App

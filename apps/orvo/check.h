// `orvo check`: loads every scene and every resource of a level data folder, reads and checks
// the files they name as the game would (shader sources, sprite pictures, the catalogue's
// scenes), and reports bad data. It needs no display or GL: nothing is compiled or drawn.
#pragma once

#include <string>

namespace Orvo::App {

// 0 when everything loads, 1 when something is bad (each fault printed once).
int CheckLevelData(const std::string& assets);

}  // namespace Orvo::App

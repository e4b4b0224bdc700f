// `orvo check`: loads every scene and every resource of a level data folder, reads and checks
// the files they name as the game would (shader sources, sprite pictures, the catalogue's
// scenes), and reports bad data. It needs no display or GL: nothing is compiled or drawn.
#pragma once

#include <string>
#include <vector>

namespace Orvo::App {

// 0 when everything loads, 1 when something is bad (each fault printed once).
int CheckLevelData(const std::string& assets);

// The same checks on one scene's text from outside the folder (a level `orvo gen` is about to
// write), `fileName` naming it: every fault its load reports, none when it is good.
std::vector<std::string> CheckSceneText(const std::string& assets, const std::string& text,
                                        const std::string& fileName);

}  // namespace Orvo::App

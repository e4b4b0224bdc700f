// `orvo play`: the game in a window, steered with the mouse or a touch screen from a level on
// through the HUD's buttons.
//   Esc quits, R replays the level, F1 shows the frame time, draw calls and crowd in the title;
//   losing focus pauses. --input plays a script instead of the mouse; --autopilot steers for the
//   player, whose mouse still presses the HUD's buttons. Neither pauses.
#pragma once

#include "apps/orvo/options.h"

namespace Orvo::App {

// 0 when the player quits (Esc, closing the window) or --quit-after's game time has passed;
// 1 without a display (one line on stderr), when the window or the renderer can not start, the
// level does not load, the screenshot can not be written, or level data failed to load or draw
// on the way (an error logged: a shader that does not build, a sprite that does not decode; the
// game plays on past it first); kUsageError for a bad input script.
int RunPlay(const Options& options);

}  // namespace Orvo::App

// `orvo shot`: plays headless to a moment, as `orvo run` plays, and renders that frame
// offscreen (EGL, no display needed) to a PNG.
//   1. orvo shot --level 1 --at 12 --out level1.png --autopilot [--size 540x960]
#pragma once

#include "apps/orvo/options.h"

namespace Orvo::App {

// Plays options.level (or options.scene) with the autopilot or input script for options.shotAt
// seconds of game time, on past the outcome if it comes earlier, then draws one frame of
// options.width x options.height into options.out. 0 when the picture is written; 1 when the
// level does not load, there is no offscreen GL or the file can not be written (one line on
// stderr), and 1 too, with the picture written, when level data failed to load or draw on the
// way (an error logged: a shader that does not build, a sprite that does not decode);
// kUsageError for an input script that does not load.
int RunShot(const Options& options);

}  // namespace Orvo::App

// A finger that plays by itself for `orvo run --autopilot`: it goes down at the bottom middle of
// the screen a moment after the start and sways from side to side, so a level runs and steers
// without an input script. Deterministic: its path depends on game time only.
#pragma once

namespace Orvo::App {

class Autopilot {
 public:
  // Feeds the finger for the frame about to run.
  void BeforeFrame();

 private:
  bool down_ = false;
};

}  // namespace Orvo::App

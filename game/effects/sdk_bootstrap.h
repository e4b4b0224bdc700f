// Starts the advertising and analytics SDK when the game starts, and keeps its scene object
// through every later scene load.
//   1. a scene holds an object with {"type": "SdkBootstrap"}
//   2. on creation: Engine::Sdk::Setup() once per process, and the object survives loads
// A scene loaded again brings a second bootstrap; it removes itself, so there is one SDK
// setup and one surviving bootstrap however often the scene comes back. Both are forgotten with
// the rest of the process's state (Engine::ProcessState::ResetAll).
#pragma once

#include "engine/component.h"

class SdkBootstrap : public Engine::Component {
 public:
  void OnCreate() override;
};

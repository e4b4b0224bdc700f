// The advertising and analytics SDK's start-up layer. The SDK itself is outside the program;
// headless, its one setup call is only recorded, so tests and the run can see it happened.
//   1. Sdk::Setup();                            // from a start-up component's creation
//   2. world.GetSdk().SetupCount();             // how many times it was called
//   3. world.GetSdk().SetupCalls()[0].frame;    // when: 0 before the first frame
// Nothing guards against a second call: every one is recorded.
#pragma once

#include <cstdint>
#include <vector>

namespace Engine {

class World;

class Sdk {
 public:
  explicit Sdk(World& world);

  // The SDK's one-time setup, on the current world.
  static void Setup();

  struct SetupCall {
    int64_t frame;  // World::FrameCount() at the call; 0 before the first frame
    double time;    // game time, s
  };
  // In the order they were made.
  const std::vector<SetupCall>& SetupCalls() const { return calls_; }
  int SetupCount() const { return static_cast<int>(calls_.size()); }

 private:
  void Record();

  World& world_;
  std::vector<SetupCall> calls_;
};

}  // namespace Engine

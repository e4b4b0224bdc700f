// Every piece of process-wide state, each with its own reset, so a test or a fuzz run can put
// the process back to where a fresh one starts.
//   1. ProcessState::Register(&ResetMyState);   // once, where the state is first set
//   2. ProcessState::ResetAll();                // between tests
// A piece registers where it is first set rather than in one hand-kept list, so new state can
// not be forgotten by the reset.
#pragma once

namespace Engine {

class ProcessState {
 public:
  using ResetFunction = void (*)();

  ProcessState() = delete;

  // Registering the same function twice is harmless.
  static void Register(ResetFunction reset);
  // Runs every registered reset, in the order they were registered.
  static void ResetAll();
};

}  // namespace Engine

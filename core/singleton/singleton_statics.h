// Every class-level piece of singleton state in the process, so it can all go back to its start.
//   1. SingletonStatics::Register(&ResetMyStatics);   // once per template instantiation
//   2. SingletonStatics::ResetAll();                  // between tests
// The first registration enters ResetAll among the process's resets (Engine::ProcessState).
#pragma once

namespace Kest::Core::Singleton {

class SingletonStatics {
 public:
  using ResetFunction = void (*)();

  SingletonStatics() = delete;

  // Registering the same function twice is harmless.
  static void Register(ResetFunction reset);
  // Runs every registered reset and empties the instance registry.
  static void ResetAll();
};

}  // namespace Kest::Core::Singleton

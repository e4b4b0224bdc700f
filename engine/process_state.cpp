#include "engine/process_state.h"

#include <algorithm>
#include <vector>

namespace Engine {

namespace {
std::vector<ProcessState::ResetFunction>& Resets() {
  static std::vector<ProcessState::ResetFunction> resets;
  return resets;
}
}  // namespace

void ProcessState::Register(ResetFunction reset) {
  auto& resets = Resets();
  if (std::find(resets.begin(), resets.end(), reset) == resets.end()) resets.push_back(reset);
}

void ProcessState::ResetAll() {
  // By index: a reset may touch state that registers only then.
  auto& resets = Resets();
  for (size_t i = 0; i < resets.size(); ++i) resets[i]();
}

}  // namespace Engine

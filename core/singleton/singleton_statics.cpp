#include "core/singleton/singleton_statics.h"

#include "core/singleton/instance_container.h"
#include "engine/process_state.h"

#include <algorithm>
#include <vector>

namespace Kest::Core::Singleton {

namespace {
std::vector<SingletonStatics::ResetFunction>& Resets() {
  static std::vector<SingletonStatics::ResetFunction> resets;
  return resets;
}
}  // namespace

void SingletonStatics::Register(ResetFunction reset) {
  // The singletons go back with the rest of the process; only registered singletons bind
  // anything in the instance registry.
  Engine::ProcessState::Register(&SingletonStatics::ResetAll);
  auto& resets = Resets();
  if (std::find(resets.begin(), resets.end(), reset) == resets.end()) resets.push_back(reset);
}

void SingletonStatics::ResetAll() {
  for (ResetFunction reset : Resets()) reset();
  InstanceContainer::Reset();
}

}  // namespace Kest::Core::Singleton

#include "game/effects/sdk_bootstrap.h"

#include "engine/object.h"
#include "engine/process_state.h"
#include "engine/scene_object.h"
#include "engine/sdk.h"

namespace {
// Process-wide, like the SDK itself: a world torn down and built again still shares the SDK.
bool g_sdkIsSetUp = false;
Engine::Ref<SdkBootstrap> g_kept;  // the surviving bootstrap; empty once destroyed

// A fresh process has neither the setup nor a surviving bootstrap.
void ForgetSetup() {
  g_sdkIsSetUp = false;
  g_kept = nullptr;
}
}  // namespace

void SdkBootstrap::OnCreate() {
  Engine::ProcessState::Register(&ForgetSetup);
  if (g_kept && g_kept.Get() != this) {
    // Only the component goes: its object may carry other things of the scene.
    Engine::Destroy(*this);
    return;
  }
  g_kept = this;
  if (!g_sdkIsSetUp) {
    g_sdkIsSetUp = true;
    Engine::Sdk::Setup();
  }
  GetSceneObject().MarkSurviveLoads();
}

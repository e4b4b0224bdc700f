/*
 * One call ties five component classes to string names, each spelled exactly like its class.
 * RegisterGameComponents runs it with the other groups, and an effect that data should name needs
 * a line here.
 */
#include "game/effects/effect_components.h"

#include "engine/component_type.h"
#include "game/effects/crown_effects.h"
#include "game/effects/fog_with_depth_texture.h"
#include "game/effects/gradient_post_process.h"
#include "game/effects/post_effects_base.h"
#include "game/effects/sdk_bootstrap.h"

namespace Orvo {

void RegisterEffectComponents() {
  Engine::RegisterComponent<CrownEffects>("CrownEffects");
  Engine::RegisterComponent<PostEffectsBase>("PostEffectsBase");
  Engine::RegisterComponent<GradientPostProcess>("GradientPostProcess");
  Engine::RegisterComponent<FogWithDepthTexture>("FogWithDepthTexture");
  Engine::RegisterComponent<SdkBootstrap>("SdkBootstrap");
}

}  // namespace Orvo

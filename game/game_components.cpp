/*
 * Gathers the registrations of the whole game in one call: the framework's types first, then
 * assets, single components and the groups that have their own functions. Some entries also carry
 * an execution order or a method that can be reached by name. A second function resets
 * process-wide state through the hooks its owners registered.
 */
#include "game/game_components.h"

#include "core/core_components.h"
#include "engine/audio_clip.h"
#include "engine/component_type.h"
#include "engine/data_asset.h"
#include "engine/process_state.h"
#include "game/effects/effect_components.h"
#include "game/game_events.h"
#include "game/global/game_info.h"
#include "game/global/game_manager.h"
#include "game/global/level_settings.h"
#include "game/global/scene_level_info.h"
#include "game/level/element/element_components.h"
#include "game/level/level_scene.h"
#include "game/level/role/role_components.h"
#include "game/level/stage/end_line_stage.h"
#include "game/level/stage/end_platform.h"
#include "game/level/stage/end_stage.h"
#include "game/level/stage/end_stair.h"
#include "game/level/stage/end_stairs_stage.h"
#include "game/level/stage/guide_bee.h"
#include "game/level/stage/play_stage.h"
#include "game/level/stage/six_pyramid_constructor.h"
#include "game/level/stage/start_stage.h"
#include "game/sound/sound_cue.h"
#include "game/ui/ui_components.h"
#include "game/ui/ui_controller.h"

namespace Orvo {

void RegisterGameComponents() {
  Kest::Core::RegisterCoreComponents();
  Engine::RegisterAsset<Global::LevelSettings>("LevelSettings");
  Engine::RegisterAsset<Engine::AudioClip>("AudioClip");
  Engine::RegisterComponent<SoundCue>("SoundCue");
  Engine::RegisterComponent<GameManager>("GameManager");
  Engine::RegisterComponent<Level::LevelScene>("LevelScene")
      .Order(Level::LevelScene::kExecutionOrder);
  Engine::RegisterComponent<Global::SceneLevelInfo>("SceneLevelInfo")
      .Order(Global::SceneLevelInfo::kExecutionOrder);
  Level::Role::RegisterRoleComponents();
  Level::Element::RegisterElementComponents();
  RegisterUiAndInputComponents();
  RegisterEffectComponents();
  // All five stage types take their order from the one constant in Stage, so changing it moves
  // them together. The string "OnTimelineEnd" is the name under which the method is found, so it
  // must stay the same as in whatever refers to it.
  Engine::RegisterComponent<Level::Stage::StartStage>("StartStage")
      .Order(Level::Stage::Stage::kExecutionOrder)
      .Method("OnTimelineEnd", &Level::Stage::StartStage::OnTimelineEnd);
  Engine::RegisterComponent<Level::Stage::PlayStage>("PlayStage")
      .Order(Level::Stage::Stage::kExecutionOrder);
  Engine::RegisterComponent<EndLineStage>("EndLineStage")
      .Order(Level::Stage::Stage::kExecutionOrder);
  Engine::RegisterComponent<EndStairsStage>("EndStairsStage")
      .Order(Level::Stage::Stage::kExecutionOrder);
  Engine::RegisterComponent<SixPyramidConstructor>("SixPyramidConstructor");
  Engine::RegisterComponent<Level::Stage::EndStage>("EndStage")
      .Order(Level::Stage::Stage::kExecutionOrder)
      .Method("OnTimelineEnd", &Level::Stage::EndStage::OnTimelineEnd);
  // The leading :: is needed. Inside Orvo, a plain Level means Orvo::Level, while EndPlatform and
  // GuideBee live in the global Level::Stage namespace.
  Engine::RegisterComponent<::Level::Stage::EndPlatform>("EndPlatform");
  Engine::RegisterComponent<::Level::Stage::GuideBee>("GuideBee");
  Engine::RegisterComponent<EndStair>("EndStair");
}

// Only hooks registered so far can run. GameInfo, for example, adds its hook in SetCurrLevel;
// before that call its index still holds the initial 0.
void ResetProcessState() { Engine::ProcessState::ResetAll(); }

}  // namespace Orvo

/*
 * Connects the type and method names used in level data to C++ classes and member functions. The
 * names are plain strings, so renaming a class or method in C++ leaves them as they are, and
 * changing a string cuts off the level data that uses it.
 */
#include "game/ui/ui_components.h"

#include "engine/component_type.h"
#include "game/input/object_follower.h"
#include "game/input/screen_input.h"
#include "game/ui/level_progress_bar.h"
#include "game/ui/level_result_panel.h"
#include "game/ui/ui_controller.h"
#include "game/ui/ui_show_dis_count_effect.h"

namespace Orvo {

void RegisterUiAndInputComponents() {
  // Registers with the level scene in its creation step, so it runs after it.
  Engine::RegisterComponent<ScreenInput>("ScreenInput").Order(ScreenInput::kExecutionOrder);
  // Takes no explicit order, unlike the screen input above.
  Engine::RegisterComponent<ObjectFollower>("ObjectFollower");
  // Bound to buttons by name in level data.
  Engine::RegisterComponent<UI_Controller>("UI_Controller")
      .Method("OnNextLevelButtonClick", &UI_Controller::OnNextLevelButtonClick)
      .Method("OnReplayButtonClick", &UI_Controller::OnReplayButtonClick)
      .Method("ShowStartTips", &UI_Controller::ShowStartTips)
      .Method("HideStartTips", &UI_Controller::HideStartTips)
      .Method("ShowNextLevelButton", &UI_Controller::ShowNextLevelButton)
      .Method("ShowReplayButton", &UI_Controller::ShowReplayButton);
  Engine::RegisterComponent<LevelProgressBar>("LevelProgressBar");
  Engine::RegisterComponent<UI_ShowDisCountEffect>("UI_ShowDisCountEffect")
      .Method("AutoDestroy", &UI_ShowDisCountEffect::AutoDestroy);
  // Only the two click handlers can be bound by name; showing, hiding and setting the result
  // remain calls from C++.
  Engine::RegisterComponent<LevelResultPanel>("LevelResultPanel")
      .Method("OnReplayButtonClick", &LevelResultPanel::OnReplayButtonClick)
      .Method("OnNextButtonClick", &LevelResultPanel::OnNextButtonClick);
}

}  // namespace Orvo

/*
 * Runs the HUD: the level buttons and start tips begin hidden, are shown on request, and a click
 * becomes a game event followed by a call to the game manager. OnCreate hooks up and hides the
 * widgets, then OnStart writes the level number. Widgets are checked before use, so a HUD lacking
 * some still works with the rest.
 */
#include "game/ui/ui_controller.h"

#include "engine/field_visitor.h"
#include "engine/log.h"
#include "engine/process_state.h"
#include "engine/scene_object.h"
#include "engine/transform.h"
#include "engine/ui_widgets.h"
#include "engine/world.h"
#include "game/game_events.h"
#include "game/global/game_manager.h"
#include "game/ui/ui_show_dis_count_effect.h"

#include <string>

namespace {

// The level's number counted from 1, put into one of the title texts.
std::string WithLevelNumber(const char* format) {
  Orvo::GameManager* manager = Orvo::GameManager::Instance();
  // Without a manager the index counts as 0, so the text names level 1.
  const int32_t index = manager ? manager->GetCurrSceneLevelIndex() : 0;
  return Engine::Log::Format(format, index + 1);
}

}  // namespace

void UI_Controller::Fields(Engine::FieldVisitor& v) {
  v.Field("m_parent", m_parent);
  v.Field("m_center", m_center);
  v.Field("m_range", m_range);
  v.Field("m_discountEffect", m_discountEffect);
  v.Field("nextLevelButton", nextLevelButton);
  v.Field("nextLevelTitleText", nextLevelTitleText);
  v.Field("currenLevelButton", currenLevelButton);
  v.Field("currentLevelTitleText", currentLevelTitleText);
  v.Field("levelNumber", levelNumber);
  v.Field("startTops", startTops);
}

void UI_Controller::OnCreate() {
  Engine::ProcessState::Register(&UI_Controller::ResetInstance);
  // The HUD created last takes over the shared pointer.
  m_instance = this;

  // A HUD whose level data lacks a widget says so once and goes on without it.
  const char* missing[] = {!nextLevelButton ? "nextLevelButton" : nullptr,
                           !nextLevelTitleText ? "nextLevelTitleText" : nullptr,
                           !currenLevelButton ? "currenLevelButton" : nullptr,
                           !currentLevelTitleText ? "currentLevelTitleText" : nullptr,
                           !levelNumber ? "levelNumber" : nullptr,
                           !startTops ? "startTops" : nullptr};
  for (const char* field : missing)
    if (field)
      Engine::Log::Error(
          "UI_Controller->OnCreate: [{0}] has NO [{1}]; that part of the HUD stays hidden",
          GetSceneObject().Name(), field);
  // The buttons may outlive this HUD (they need not sit below it): the listeners go with it.
  if (nextLevelButton) {
    // Hooked up while the button is still to be hidden, so it is ready the moment it is shown.
    nextLevelButton->onClick.AddListener(*this, [this] { OnNextLevelButtonClick(); });
    nextLevelButton->GetSceneObject().SetActive(false);
  }
  if (currenLevelButton) {
    currenLevelButton->onClick.AddListener(*this, [this] { OnReplayButtonClick(); });
    currenLevelButton->GetSceneObject().SetActive(false);
  }
  if (startTops) startTops->SetActive(false);
}

void UI_Controller::OnStart() {
  if (levelNumber) levelNumber->text = WithLevelNumber(LevelNumber);
}

void UI_Controller::ShowStartTips() {
  if (startTops) startTops->SetActive(true);
}

void UI_Controller::HideStartTips() {
  if (startTops) startTops->SetActive(false);
}

// The event is told even when the button or its title is missing, so listeners can't take it as
// proof that a widget is visible.
void UI_Controller::ShowNextLevelButton() {
  if (nextLevelButton) nextLevelButton->GetSceneObject().SetActive(true);
  if (nextLevelTitleText) nextLevelTitleText->text = WithLevelNumber(NextLevelTitle);
  Orvo::GameEvents::Tell({.kind = Orvo::GameEventKind::ButtonShown, .name = "next level"});
}

void UI_Controller::ShowReplayButton() {
  if (currenLevelButton) currenLevelButton->GetSceneObject().SetActive(true);
  if (currentLevelTitleText) currentLevelTitleText->text = WithLevelNumber(CurrentLevelTitle);
  Orvo::GameEvents::Tell({.kind = Orvo::GameEventKind::ButtonShown, .name = "replay"});
}

void UI_Controller::OnNextLevelButtonClick() {
  // Told before the manager is asked for the next level, so listeners hear the press first.
  // Without a manager the press is still told, but no level is loaded.
  Orvo::GameEvents::Tell({.kind = Orvo::GameEventKind::ButtonPressed, .name = "next level"});
  if (Orvo::GameManager* manager = Orvo::GameManager::Instance()) manager->PlayNextLevel();
}

void UI_Controller::OnReplayButtonClick() {
  Orvo::GameEvents::Tell({.kind = Orvo::GameEventKind::ButtonPressed, .name = "replay"});
  if (Orvo::GameManager* manager = Orvo::GameManager::Instance()) manager->ReplayCurrLevel();
}

// Puts a fresh copy of the effect template at a random spot around m_center and gives it the
// count; without a template the call does nothing.
void UI_Controller::ShowDisCountEffect(float count) {
  // Placed under m_parent by its local values; the template itself may stay inactive.
  if (!m_discountEffect) return;
  UI_ShowDisCountEffect* effect = Engine::Instantiate(*m_discountEffect, m_parent.Get(), false);
  Engine::Transform& trans = effect->GetTransform();
  // Drawn in this order (x, then y) so a seed always gives the same spot.
  const float rx = Engine::Random::Range(m_range.x, m_range.y);
  // m_range packs two intervals: x and y bound the horizontal offset, z and w the vertical one.
  // With a centre of (0, 100) and a range of (-50, 50, -20, 20), the spot falls within x -50 to 50
  // and y 80 to 120.
  const float ry = Engine::Random::Range(m_range.z, m_range.w);
  trans.SetLocalPosition({m_center.x + rx, m_center.y + ry, m_center.z});
  // Overrides whatever scale the template carries.
  trans.SetLocalScale({1.0f, 1.0f, 1.0f});
  effect->SetText(count);
  // Comes last, so the effect turns active with its place, scale and text already set.
  effect->GetSceneObject().SetActive(true);
}

#include "game/ui/level_result_panel.h"

#include "engine/log.h"

#include "engine/field_visitor.h"
#include "engine/tween.h"
#include "engine/ui_widgets.h"
#include "game/global/game_manager.h"

namespace Orvo {

namespace {
constexpr float kFadeTime = 0.5f;  // seconds, each way
}

void LevelResultPanel::Fields(Engine::FieldVisitor& v) {
  v.Field("canvasGroup", canvasGroup);
  v.Field("titleText", titleText);
}

void LevelResultPanel::OnStart() {
  if (!canvasGroup) {
    // Without its canvas group the panel cannot fade; it shows at once so its buttons still work.
    Engine::Log::Error("LevelResultPanel->OnStart: [{0}] has NO [canvasGroup]",
                       GetSceneObject().Name());
    _isShowed = true;
    return;
  }
  canvasGroup->SetAlpha(0.0f);
  Show();
}

void LevelResultPanel::SetResult(bool victory) {
  if (titleText) titleText->text = victory ? "VICTORY" : "LOSE";
}

void LevelResultPanel::Show() {
  if (!canvasGroup) return;
  // The fade is tied to the canvas group, which may sit on another object than the panel.
  Engine::Ref<LevelResultPanel> self = this;
  Engine::Tween::Fade(*canvasGroup, 1.0f, kFadeTime, {.onComplete = [self] {
    if (self) self->_isShowed = true;
  }});
}

void LevelResultPanel::Hide(std::function<void()> endAction) {
  // A request while fading either way is dropped, not queued: one click, one scene load.
  if (!_isShowed) return;
  _isShowed = false;
  if (!canvasGroup) {
    if (endAction) endAction();
    return;
  }
  Engine::Ref<LevelResultPanel> self = this;
  Engine::Tween::Fade(*canvasGroup, 0.0f, kFadeTime,
                      {.onComplete = [self, endAction = std::move(endAction)] {
                        if (self && endAction) endAction();
                      }});
}

void LevelResultPanel::OnReplayButtonClick() {
  Hide([] {
    if (GameManager* manager = GameManager::Instance()) manager->ReplayCurrLevel();
  });
}

void LevelResultPanel::OnNextButtonClick() {
  Hide([] {
    if (GameManager* manager = GameManager::Instance()) manager->PlayNextLevel();
  });
}

}  // namespace Orvo

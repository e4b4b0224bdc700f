// The heads-up display of a level scene: the level number, the start hint, and the next-level
// and replay buttons with their titles; it also pops up praise texts.
//   1. UI_Controller::Instance()->ShowStartTips();
//   2. UI_Controller::Instance()->ShowNextLevelButton();   // 3 s after a win
//   3. UI_Controller::Instance()->ShowDisCountEffect(removed);
#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"

namespace Engine {
class Button;
class RichText;
class Transform;
class SceneObject;
}  // namespace Engine

class UI_ShowDisCountEffect;

class UI_Controller : public Engine::Component {
 public:
  static constexpr const char* NextLevelTitle = "LEVEL {0}\nSUCCESSED";
  static constexpr const char* CurrentLevelTitle = "LEVEL {0}\nFAILED";
  static constexpr const char* LevelNumber = "LEVEL {0}";

  // The HUD registered last, or nullptr.
  static UI_Controller* Instance() { return m_instance.Get(); }
  // Forgets the instance, for tests.
  static void ResetInstance() { m_instance = nullptr; }

  Engine::Ref<Engine::Transform> m_parent;
  Engine::Vec3 m_center{0.0f};
  Engine::Vec4 m_range{0.0f};  // x between x and y, y between z and w
  Engine::Ref<UI_ShowDisCountEffect> m_discountEffect;
  Engine::Ref<Engine::Button> nextLevelButton;
  Engine::Ref<Engine::RichText> nextLevelTitleText;
  Engine::Ref<Engine::Button> currenLevelButton;
  Engine::Ref<Engine::RichText> currentLevelTitleText;
  Engine::Ref<Engine::RichText> levelNumber;
  Engine::Ref<Engine::SceneObject> startTops;

  void ShowStartTips();
  void HideStartTips();
  void ShowNextLevelButton();
  void ShowReplayButton();
  void OnNextLevelButtonClick();
  void OnReplayButtonClick();
  void ShowDisCountEffect(float count);

  void Fields(Engine::FieldVisitor& v) override;
  void OnCreate() override;
  void OnStart() override;

 private:
  inline static Engine::Ref<UI_Controller> m_instance;
};

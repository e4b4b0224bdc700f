// A full-screen result panel: fades in, names the outcome, and on a button click fades out and
// loads the next or the same level.
#pragma once

#include "engine/component.h"
#include "engine/object.h"

#include <functional>

namespace Engine {
class CanvasGroup;
class Text;
}  // namespace Engine

namespace Orvo {

class LevelResultPanel : public Engine::Component {
 public:
  Engine::Ref<Engine::CanvasGroup> canvasGroup;
  Engine::Ref<Engine::Text> titleText;

  void SetResult(bool victory);
  void Show();
  // Fades out, then calls endAction; dropped unless the panel is fully shown.
  void Hide(std::function<void()> endAction);
  void OnReplayButtonClick();
  void OnNextButtonClick();
  bool IsShowed() const { return _isShowed; }

  void Fields(Engine::FieldVisitor& v) override;
  void OnStart() override;

 private:
  bool _isShowed = false;
};

}  // namespace Orvo

// The user interface: which widget a screen point hits, and the pressing and clicking of
// buttons by fingers. The widgets themselves are in ui_widgets.h.
//   1. RegisterUiComponents();                        // once, before level data names them
//   2. Widget* w = world.Ui().Raycast({540, 900});    // the topmost widget there, or nullptr
//   3. if (world.Ui().IsOverGui(finger.screenPosition)) return;
//   4. Touch::Down(0, buttonCentre); ... Touch::Up(0);  // clicks the button (see TouchSystem)
// Hit test: among the widgets that are enabled on active objects, have raycastTarget set and
// contain the point, the one last in hierarchy order wins (roots in scene order, each before
// its children, siblings in order, then component order), as it is drawn on top. A widget
// under an enabled canvas group (on its object or above) that passes fingers - blocksRaycasts
// false or alpha 0 - is not hit, so whatever is beneath it is.
// A button is clicked when a finger goes down on it (or on a child widget) while it is
// interactable and comes up on the same button; where the finger went in between is free.
// The UiSystem needs no per-frame call: the TouchSystem hands it each down and up.
#pragma once

#include "engine/math.h"
#include "engine/object.h"
#include "engine/ui_widgets.h"

#include <utility>
#include <vector>

namespace Engine {

class World;
struct Finger;

class UiSystem {
 public:
  explicit UiSystem(World& world);
  ~UiSystem();

  // The topmost widget at `screenPosition` (px), or nullptr.
  Widget* Raycast(Vec2 screenPosition) const;
  bool IsOverGui(Vec2 screenPosition) const { return Raycast(screenPosition) != nullptr; }
  // The button a hit on `widget` presses: on its object or the nearest above, or nullptr.
  static Button* ButtonOf(Widget& widget);
  // The widgets enabled on active objects, in no particular order (for a renderer).
  const std::vector<Widget*>& Widgets() const { return widgets_; }

 private:
  friend class Widget;
  friend class TouchSystem;
  void OnFingerDown(const Finger& finger);
  void OnFingerUp(const Finger& finger);

  World& world_;
  std::vector<Widget*> widgets_;                      // enabled on active objects
  std::vector<std::pair<int, Ref<Button>>> pressed_;  // finger index, button it went down on
};

// Registers Button, Text, RichText, Image, CanvasGroup and Canvas components and the Sprite asset.
void RegisterUiComponents();

}  // namespace Engine

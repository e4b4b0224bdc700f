/*
 * Finds the topmost widget under a screen point and turns finger presses into button clicks.
 * Raycast filters the list that enabled widgets keep themselves in, and picks the one whose path
 * through the hierarchy compares highest. OnFingerDown remembers the button hit for each finger,
 * and OnFingerUp clicks it only if the same button is hit again.
 */
#include "engine/ui.h"

#include "engine/component_type.h"
#include "engine/data_asset.h"
#include "engine/scene_object.h"
#include "engine/touch.h"
#include "engine/transform.h"
#include "engine/world.h"

#include <algorithm>

namespace Engine {
namespace {

// Where a widget stands in drawing order: the sibling indices from its root (the root's place
// among the scene's roots first), then its place among its object's components. An ancestor's
// path is a prefix of its descendants', so it compares lower: parents are drawn first.
struct DrawOrder {
  std::vector<size_t> path;
  size_t component = 0;
  bool operator<(const DrawOrder& o) const {
    // Paths compare index by index: {0, 1} comes before {0, 1, 0}, and both come before {0, 2}.
    return path != o.path ? path < o.path : component < o.component;
  }
};

DrawOrder DrawOrderOf(World& world, const Widget& w) {
  DrawOrder d;
  const Transform* t = &w.GetTransform();
  // Climbing collects the indices leaf first, so they are reversed below: child 2 of root 1 gives
  // {2, 1}, then {1, 2}. The loop leaves t at the root transform, which the lookup among the roots
  // needs.
  for (; t->Parent(); t = t->Parent()) {
    const auto& siblings = t->Parent()->Children();
    d.path.push_back(
        static_cast<size_t>(std::find(siblings.begin(), siblings.end(), t) - siblings.begin()));
  }
  const auto& roots = world.Objects().Roots();
  d.path.push_back(static_cast<size_t>(std::find(roots.begin(), roots.end(), &t->GetSceneObject()) -
                                       roots.begin()));
  std::reverse(d.path.begin(), d.path.end());
  const auto& components = w.GetSceneObject().Components();
  for (size_t i = 0; i < components.size(); ++i)
    if (components[i].get() == &w) d.component = i;
  return d;
}

bool PassedByGroupAbove(const Widget& w) {
  for (const Transform* t = &w.GetTransform(); t; t = t->Parent())
    for (CanvasGroup* g : t->GetSceneObject().GetComponents<CanvasGroup>())
      if (g->IsActiveAndEnabled() && g->PassesFingers()) return true;
  return false;
}

}  // namespace

UiSystem::UiSystem(World& world) : world_(world) {}

UiSystem::~UiSystem() = default;

Widget* UiSystem::Raycast(Vec2 p) const {
  Widget* best = nullptr;
  DrawOrder bestOrder;
  for (Widget* w : widgets_) {
    if (!w->raycastTarget || !w->IsActiveAndEnabled() || !w->Rect().Contains(p)) continue;
    if (PassedByGroupAbove(*w)) continue;
    DrawOrder order = DrawOrderOf(world_, *w);
    if (!best || bestOrder < order) {
      best = w;
      bestOrder = std::move(order);
    }
  }
  return best;
}

Button* UiSystem::ButtonOf(Widget& widget) {
  return widget.GetSceneObject().GetComponentInParent<Button>();
}

void UiSystem::OnFingerDown(const Finger& finger) {
  // Drops a press left over from this finger, so an index has at most one entry even if its last
  // up never came.
  std::erase_if(pressed_, [&](const auto& p) { return p.first == finger.index; });
  Widget* hit = Raycast(finger.screenPosition);
  Button* button = hit ? ButtonOf(*hit) : nullptr;
  if (button && button->IsInteractable()) pressed_.emplace_back(finger.index, button);
}

void UiSystem::OnFingerUp(const Finger& finger) {
  Ref<Button> pressed;
  for (auto it = pressed_.begin(); it != pressed_.end(); ++it)
    if (it->first == finger.index) {
      pressed = it->second;
      // The press is used up before the click runs any handlers.
      pressed_.erase(it);
      break;
    }
  // Empty when the finger went down on no interactable button, or when that button has died since.
  if (!pressed) return;
  Widget* hit = Raycast(finger.screenPosition);
  if (hit && ButtonOf(*hit) == pressed.Get()) pressed->Click();
}

void RegisterUiComponents() {
  RegisterComponent<Button>("Button");
  RegisterComponent<Text>("Text");
  RegisterComponent<RichText>("RichText");
  RegisterComponent<Image>("Image");
  RegisterComponent<CanvasGroup>("CanvasGroup");
  RegisterComponent<Canvas>("Canvas");
  RegisterAsset<Sprite>("Sprite");
}

}  // namespace Engine

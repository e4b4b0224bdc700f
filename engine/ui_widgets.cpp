/*
 * Gives the widgets their behaviour: the screen rectangle they cover, how canvas groups above dim
 * or block them, and what a button click runs. Widgets add themselves to the UiSystem's list when
 * enabled and leave it when disabled, and hit tests walk that list. The effect of groups is not
 * stored in the widgets but gathered by climbing the transforms at each query, so a changed group
 * takes effect at the next one.
 */
#include "engine/ui_widgets.h"

#include "engine/component_type.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/scene_object.h"
#include "engine/transform.h"
#include "engine/type_name.h"
#include "engine/ui.h"
#include "engine/world.h"

#include <algorithm>
#include <cmath>

namespace Engine {
namespace {

namespace fs = std::filesystem;

// Why a picture path can not be read from inside the asset folder, or empty.
std::string PicturePathProblem(const std::string& path) {
  if (path.empty()) return "a sprite needs a picture file";
  return AssetFilePathProblem(path);
}

// Calls `visit` for each enabled canvas group on `object` and above, nearest first, until it
// returns false.
template <class F>
void ForEachGroupAbove(const SceneObject& object, F visit) {
  for (const Transform* t = &object.GetTransform(); t; t = t->Parent())
    for (CanvasGroup* g : t->GetSceneObject().GetComponents<CanvasGroup>())
      if (g->IsActiveAndEnabled() && !visit(*g)) return;
}

}  // namespace

void Sprite::Fields(FieldVisitor& v) {
  v.Field("texture", texture);
  v.Field("size", size);
}

bool Sprite::Validate(std::string& problem) const {
  const std::string why = PicturePathProblem(texture);
  if (why.empty()) return true;
  problem = "field 'texture': " + why;
  return false;
}

std::string Sprite::TextureFileProblem(const fs::path& assetRoot) const {
  // An empty path gets the same message as in Validate; only a named file is looked up under
  // assetRoot.
  const std::string why =
      texture.empty() ? PicturePathProblem(texture) : AssetFileProblem(assetRoot, texture);
  return why.empty() ? why : "field 'texture': " + why;
}

void Canvas::Fields(FieldVisitor& v) {
  v.Field("renderMode", renderMode);
  v.Field("worldUnit", worldUnit);
  v.Field("keepOnScreen", keepOnScreen);
}

Canvas* CanvasOf(const SceneObject& object) {
  // A disabled canvas is passed over, and the search goes on to the ones above it.
  for (const Transform* t = &object.GetTransform(); t; t = t->Parent())
    for (Canvas* c : t->GetSceneObject().GetComponents<Canvas>())
      if (c->IsActiveAndEnabled()) return c;
  return nullptr;
}

// ---- widget ----

ScreenRect Widget::Rect() const {
  const Transform& t = GetTransform();
  const Vec3 p = t.Position();
  const Vec3 s = t.LossyScale();
  // A negative size counts as 0 and a mirrored scale by its magnitude, so min never lies beyond
  // max. At x 500 with size 100, scale 2 and pivot 0.25, the extent is 200 and the rectangle runs
  // from 450 to 650.
  const Vec2 extent = glm::max(size, Vec2(0.0f)) * Vec2(std::abs(s.x), std::abs(s.y));
  ScreenRect r;
  r.min = Vec2(p.x, p.y) - pivot * extent;
  r.max = r.min + extent;
  return r;
}

float Widget::EffectiveAlpha() const {
  float alpha = 1.0f;
  // Returning true keeps the walk going to the root, so nested groups multiply: two at 0.5 give
  // 0.25.
  ForEachGroupAbove(GetSceneObject(), [&](const CanvasGroup& g) {
    alpha *= g.Alpha();
    return true;
  });
  return alpha;
}

void Widget::Fields(FieldVisitor& v) {
  v.Field("size", size);
  v.Field("pivot", pivot);
  v.Field("raycastTarget", raycastTarget);
}

void Widget::OnEnabled() {
  if (World* w = GetWorld()) w->Ui().widgets_.push_back(this);
}

void Widget::OnDisabled() {
  // The list holds bare pointers, so an entry left behind would dangle in Raycast once the widget
  // is destroyed.
  if (World* w = GetWorld()) std::erase(w->Ui().widgets_, this);
}

// ---- button ----

bool Button::IsInteractable() const {
  if (!interactable || !IsActiveAndEnabled()) return false;
  bool allowed = true;
  ForEachGroupAbove(GetSceneObject(), [&](const CanvasGroup& g) {
    // The walk stops at the first group that refuses; going on would let a group higher up
    // overwrite the false.
    allowed = g.interactable;
    return allowed;
  });
  return allowed;
}

void Button::Click() {
  if (!IsInteractable()) return;
  const Ref<Button> self(this);
  for (size_t i = 0; i < calls.size() && self; ++i) {
    Component* target = calls[i].target.Get();
    // A call that can not be made is logged and skipped, and the ones after it still run.
    if (!target) {
      Log::Error("Button->Click: call [{0}] of button [{1}] has NO target", calls[i].method,
                 GetSceneObject().Name());
      continue;
    }
    const auto& methods = target->Type().methods;
    const auto m = methods.find(calls[i].method);
    if (m == methods.end()) {
      Log::Error("Button->Click: method [{0}] is NOT registered for calls by name on [{1}]",
                 calls[i].method, SimpleNameOf(*target));
      continue;
    }
    m->second(*target);
  }
  // One of the calls may have destroyed this button, and then its listeners are not invoked.
  if (self) onClick.Invoke();
}

void Button::Fields(FieldVisitor& v) {
  Widget::Fields(v);
  v.Field("interactable", interactable);
  // The data name "onClick" fills `calls`; the onClick event itself is filled by code alone.
  v.Field("onClick", calls);
}

// Checks only calls whose target is there; a missing target is reported by Click instead.
void Button::OnCreate() {
  // Caught when the scene starts rather than at the first click, which may never come in a test.
  for (const ButtonCall& c : calls)
    if (Component* target = c.target.Get(); target && !target->Type().methods.count(c.method))
      Log::Error("Button->OnCreate: method [{0}] is NOT registered for calls by name on [{1}]",
                 c.method, SimpleNameOf(*target));
}

// ---- labels, images, groups ----

void TextLabel::Fields(FieldVisitor& v) {
  Widget::Fields(v);
  v.Field("text", text);
  v.Field("color", color);
  v.Field("fontSize", fontSize);
}

void Image::Fields(FieldVisitor& v) {
  Widget::Fields(v);
  v.Field("sprite", sprite);
  v.Field("color", color);
}

void CanvasGroup::SetAlpha(float alpha) { alpha_ = Clamp01(alpha); }

void CanvasGroup::Fields(FieldVisitor& v) {
  v.Field("alpha", alpha_);
  v.Field("blocksRaycasts", blocksRaycasts);
  v.Field("interactable", interactable);
}

// Fields hands alpha_ to the visitor directly, past the clamp in SetAlpha, so a loaded value such
// as 1.5 is brought down to 1 here.
void CanvasGroup::OnCreate() { alpha_ = Clamp01(alpha_); }

}  // namespace Engine

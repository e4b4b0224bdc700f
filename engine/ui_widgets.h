// User-interface widgets: buttons, plain and rich text labels, images with a sprite, and canvas
// groups that fade and gate a whole subtree.
//   1. level data: {"type": "Button", "size": [300, 120], "onClick": [{"target": {"ref": "hud",
//      "component": "UI_Controller"}, "method": "OnReplayButtonClick"}]}
//   2. button->onClick.AddListener([this] { OnNextLevelButtonClick(); });
//   3. label->text = "LEVEL 1";  image->sprite = Resources::Load<Sprite>("chaser_icon");
//   4. group->SetAlpha(0.0f);  Tween::Fade(*group, 1.0f, 0.5f);
// Every widget covers a screen rectangle used for hit tests: the transform's world x and y are
// screen pixels (origin at the bottom-left corner, y upwards, as for fingers), `pivot` says
// which point of the rectangle sits there, and `size` is scaled by the transform's world scale.
// Rotation is ignored. Headless there is no drawing; the fields are what a renderer would use.
// Under a world canvas (a Canvas with renderMode World on the object or above) the position is
// a world position in metres instead, drawn where the live camera sees it, facing the viewer.
#pragma once

#include "engine/component.h"
#include "engine/data_asset.h"
#include "engine/event.h"
#include "engine/field_visitor.h"
#include "engine/math.h"

#include <filesystem>
#include <string>
#include <vector>

namespace Engine {

// Where a canvas puts the widgets on its object and below.
enum class CanvasRenderMode {
  Screen,  // screen pixels, as every widget outside a world canvas
  World,   // world positions in metres, projected through the live camera
};

}  // namespace Engine

ENGINE_ENUM_NAMES(Engine::CanvasRenderMode, {"Screen", Screen}, {"World", World});

namespace Engine {

// A screen rectangle in pixels; contains its min edges but not its max edges, so two widgets
// side by side never both contain a point.
struct ScreenRect {
  Vec2 min{0.0f};
  Vec2 max{0.0f};
  bool Contains(Vec2 p) const { return p.x >= min.x && p.y >= min.y && p.x < max.x && p.y < max.y; }
};

// An image's picture: a data asset ({"type": "Sprite", ...}) under the resource folder.
class Sprite final : public DataAsset {
 public:
  std::string
      texture;      // the picture file, relative to the asset folder ("sprites/chaser_icon.png")
  Vec2 size{0.0f};  // px, its natural size
  void Fields(FieldVisitor& v) override;
  // A picture file named by a relative path that stays inside the asset folder.
  bool Validate(std::string& problem) const override;
  // What is wrong with the picture file on disk under `assetRoot` (missing, or reached through
  // a link out of the folder) as "field 'texture': ..."; headless nothing reads it, so
  // `orvo check` asks. Empty when it is fine.
  std::string TextureFileProblem(const std::filesystem::path& assetRoot) const;
};

// Marks a subtree of widgets as placed in the world (a label over the crowd, a door's sign)
// rather than on the screen. Their Rect() is not a screen rectangle then, so such widgets
// should leave raycastTarget off.
class Canvas final : public Component {
 public:
  CanvasRenderMode renderMode = CanvasRenderMode::Screen;
  float worldUnit = 0.01f;  // m per widget pixel under a world canvas, > 0
  // A world label that must stay readable (the crowd's count) is moved onto the screen where
  // its place would put part of it past an edge; one that lies behind the view stays hidden.
  bool keepOnScreen = false;
  void Fields(FieldVisitor& v) override;
};

// The nearest enabled canvas on `object` or above, or nullptr: the widgets there are on the
// screen.
Canvas* CanvasOf(const SceneObject& object);

// Base of the widgets with a rectangle. Registers itself with the UiSystem while it is enabled
// on an active object.
class Widget : public Component {
 public:
  Vec2 size{100.0f, 100.0f};  // px before the transform's scale, >= 0
  Vec2 pivot{0.5f, 0.5f};     // 0..1 of size: the point placed at the transform's position
  bool raycastTarget;         // catches fingers: hit tests and over-UI tests see it

  ScreenRect Rect() const;
  // The product of the alphas of the enabled canvas groups on this object and above, 0..1.
  float EffectiveAlpha() const;

  void Fields(FieldVisitor& v) override;
  void OnEnabled() override;
  void OnDisabled() override;

 protected:
  explicit Widget(bool catchesFingers) : raycastTarget(catchesFingers) {}
};

// One method called by name when a button is clicked, as level data binds it.
struct ButtonCall {
  Ref<Component> target;
  std::string method;  // registered with RegisterComponent<T>(..).Method(name, ...)
  void Fields(FieldVisitor& v) {
    v.Field("target", target);
    v.Field("method", method);
  }
};

// Clicked by a finger that goes down and comes up on it (anywhere in between is fine), or by
// Click(). A finger on a child widget (its label, its icon) presses the button too.
class Button final : public Widget {
 public:
  Button() : Widget(true) {}

  bool interactable = true;
  std::vector<ButtonCall> calls;  // level data "onClick"; called before onClick's listeners
  Event<> onClick;                // code's listeners

  // Calls `calls`, then onClick, when the button is interactable; otherwise nothing.
  void Click();
  // interactable, enabled on an active object, and no canvas group above says otherwise.
  bool IsInteractable() const;

  void Fields(FieldVisitor& v) override;
  void OnCreate() override;
};

// What the two text labels share. Labels let fingers through unless raycastTarget is set, so a
// caption over the playing field never swallows a drag.
class TextLabel : public Widget {
 public:
  std::string text;
  Rgba color{1, 1, 1, 1};
  float fontSize = 36.0f;  // px, > 0
  void Fields(FieldVisitor& v) override;

 protected:
  TextLabel() : Widget(false) {}
};

// A plain text label: the text shows as it is.
class Text final : public TextLabel {};

// A text label whose text may carry markup tags (<b>, <color=#ff0000>, <size=40>).
class RichText final : public TextLabel {};

class Image final : public Widget {
 public:
  Image() : Widget(true) {}
  Ref<Sprite> sprite;      // nothing shows the colour alone
  Rgba color{1, 1, 1, 1};  // multiplies the sprite
  void Fields(FieldVisitor& v) override;
};

// Fades and gates everything on its object and below. Has no rectangle of its own.
class CanvasGroup final : public Component {
 public:
  bool blocksRaycasts = true;  // false: the widgets below let fingers through
  bool interactable = true;    // false: the buttons below can not be clicked

  float Alpha() const { return alpha_; }
  // Clamped to 0..1. At 0 the widgets below let fingers through as well.
  void SetAlpha(float alpha);
  // Whether the group lets fingers through to what lies beneath its widgets.
  bool PassesFingers() const { return !blocksRaycasts || alpha_ <= 0.0f; }

  void Fields(FieldVisitor& v) override;
  void OnCreate() override;

 private:
  float alpha_ = 1.0f;  // 0..1
};

}  // namespace Engine

// Where a world point shows on the screen, for labels placed in the world and for checks of
// what a player sees without drawing: the camera's view-projection (its transform's inverse
// pose, +z forward, x right, y up), the projection of a point to pixels with its distance along
// the view, and the rectangle a widget under a world canvas covers.
//   1. const Engine::Mat4 vp = Engine::ViewProjectionOf(camera, 540.0f / 960.0f);
//   2. if (auto p = Engine::ProjectToFramebuffer(vp, worldPos, 540, 960)) ... p->pixel, p->depth
//   3. float pxPerMetre = Engine::PixelsPerMetre(camera, p->depth, 960);
//   4. if (auto r = Engine::ProjectWorldWidget(vp, camera, label, 540, 960)) ... r->min, r->max
#pragma once

#include "engine/math.h"

#include <optional>

namespace Engine {

class Camera;
class Widget;

// The camera's projection (fieldOfView, nearClip, farClip, and its aspect or, when that is 0,
// the framebuffer's `framebufferAspect`, as the 3D view is drawn) times its view.
Mat4 ViewProjectionOf(const Camera& camera, float framebufferAspect);

struct ProjectedPoint {
  Vec2 pixel;       // framebuffer pixels, origin at the bottom-left corner
  float depth = 0;  // m along the view direction, > 0
};

// Nothing when the point lies behind the near plane or past the far one.
std::optional<ProjectedPoint> ProjectToFramebuffer(const Mat4& viewProjection, Vec3 world,
                                                   int width, int height);

// How many framebuffer pixels one metre spans, facing the camera at `depth` m.
float PixelsPerMetre(const Camera& camera, float depth, int height);

struct ProjectedWidget {
  Vec2 min{0.0f}, max{0.0f};  // framebuffer pixels, y up
  float pxPerUnit = 0;        // framebuffer pixels per widget pixel
  float depth = 0;            // m along the view direction to the widget's own place
};

// The rectangle `widget`, under a world canvas, covers facing the camera (its size and scale at
// its canvas's worldUnit, about its pivot), moved inside the framebuffer when its canvas keeps it
// on screen; nothing when its place is out of the view's depth.
std::optional<ProjectedWidget> ProjectWorldWidget(const Mat4& viewProjection, const Camera& camera,
                                                  const Widget& widget, int width, int height);

}  // namespace Engine

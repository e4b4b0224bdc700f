// Where a world point shows on the framebuffer, for labels placed in the world: the camera's
// view-projection (its transform's inverse pose, +z forward, x right, y up) and the projection
// of a point to framebuffer pixels with its distance along the view.
//   1. const Engine::Mat4 vp = RenderGl::ViewProjectionOf(camera, 540.0f / 960.0f);
//   2. if (auto p = RenderGl::ProjectToFramebuffer(vp, worldPos, 540, 960)) ... p->pixel, p->depth
//   3. float pxPerMetre = RenderGl::PixelsPerMetre(camera, p->depth, 960);
#pragma once

#include "engine/math.h"

#include <optional>

namespace Engine {
class Camera;
}

namespace RenderGl {

// The camera's projection (fieldOfView, nearClip, farClip, and its aspect or, when that is 0,
// the framebuffer's `framebufferAspect`, as the 3D view is drawn) times its view.
Engine::Mat4 ViewProjectionOf(const Engine::Camera& camera, float framebufferAspect);

struct ProjectedPoint {
  Engine::Vec2 pixel;  // framebuffer pixels, origin at the bottom-left corner
  float depth = 0;     // m along the view direction, > 0
};

// Nothing when the point lies behind the near plane or past the far one.
std::optional<ProjectedPoint> ProjectToFramebuffer(const Engine::Mat4& viewProjection,
                                                   Engine::Vec3 world, int width, int height);

// How many framebuffer pixels one metre spans, facing the camera at `depth` m.
float PixelsPerMetre(const Engine::Camera& camera, float depth, int height);

}  // namespace RenderGl

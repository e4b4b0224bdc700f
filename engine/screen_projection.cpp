/*
 * Maps world points and widgets placed in the world to framebuffer pixels. A camera yields a
 * view-projection matrix, the matrix turns a point into a pixel and a depth, and the depth gives
 * the scale that sizes a widget's rectangle. ProjectWorldWidget takes its position from the matrix
 * and its size from the camera, so the two must belong together.
 */
#include "engine/screen_projection.h"

#include "engine/render.h"
#include "engine/transform.h"
#include "engine/ui_widgets.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace Engine {

Mat4 ViewProjectionOf(const Camera& camera, float framebufferAspect) {
  const Transform& t = camera.GetTransform();
  // The view ignores the camera's scale: a scaled camera object sees the same picture.
  const Mat4 pose = glm::translate(Mat4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
  const float fov = std::clamp(camera.fieldOfView, 1e-3f, 179.0f) * kDegToRad;
  const float nearClip = std::max(camera.nearClip, 1e-4f);
  // Keeps far beyond near, since the projection divides by their difference: a near of 10 forces a
  // far of at least 10.01.
  const float farClip = std::max(camera.farClip, nearClip * 1.001f);
  const float aspect = camera.aspect > 0.0f       ? camera.aspect
                       : framebufferAspect > 0.0f ? framebufferAspect
                                                  : 1.0f;
  return glm::perspectiveLH_NO(fov, aspect, nearClip, farClip) * glm::inverse(pose);
}

std::optional<ProjectedPoint> ProjectToFramebuffer(const Mat4& viewProjection, Vec3 world,
                                                   int width, int height) {
  const Vec4 clip = viewProjection * Vec4(world, 1.0f);
  // In a left-handed perspective the clip w is the distance along the view.
  if (clip.w <= 1e-6f || clip.z < -clip.w || clip.z > clip.w) return std::nullopt;
  // Only depth was tested above; points beyond the sides still get a pixel, outside the
  // framebuffer. The centre, ndc (0, 0), lands at (400, 300) of 800 by 600.
  const Vec2 ndc = Vec2(clip.x, clip.y) / clip.w;
  return ProjectedPoint{{(ndc.x * 0.5f + 0.5f) * static_cast<float>(width),
                         (ndc.y * 0.5f + 0.5f) * static_cast<float>(height)},
                        clip.w};
}

float PixelsPerMetre(const Camera& camera, float depth, int height) {
  const float fov = std::clamp(camera.fieldOfView, 1e-3f, 179.0f) * kDegToRad;
  // The view is 2 * depth * tan(fov / 2) metres high: at 90 degrees and depth 5 that is 10 metres,
  // so 1000 pixels give 100 per metre. The fov clamp must match ViewProjectionOf's.
  return static_cast<float>(height) / (2.0f * std::tan(fov * 0.5f) * std::max(depth, 1e-4f));
}

std::optional<ProjectedWidget> ProjectWorldWidget(const Mat4& viewProjection, const Camera& camera,
                                                  const Widget& widget, int width, int height) {
  const Transform& t = widget.GetTransform();
  const auto at = ProjectToFramebuffer(viewProjection, t.Position(), width, height);
  if (!at) return std::nullopt;
  const Canvas* canvas = CanvasOf(widget.GetSceneObject());
  const float unit = canvas && canvas->worldUnit > 0.0f ? canvas->worldUnit : 0.01f;
  ProjectedWidget r;
  r.pxPerUnit = unit * PixelsPerMetre(camera, at->depth, height);
  r.depth = at->depth;
  const Vec3 s = t.LossyScale();
  // Negative sizes count as zero and mirrored scales by their magnitude, so max never falls below
  // min.
  const Vec2 extent =
      glm::max(widget.size, Vec2(0.0f)) * Vec2(std::abs(s.x), std::abs(s.y)) * r.pxPerUnit;
  // The pivot is a fraction of the extent: 0.5 of 200 pixels around 400 starts at 300.
  r.min = at->pixel - widget.pivot * extent;
  if (canvas && canvas->keepOnScreen) {
    // Pushed in from the far edge first, so a label wider than the screen keeps its start.
    const Vec2 screen(static_cast<float>(width), static_cast<float>(height));
    r.min = glm::max(glm::min(r.min, screen - extent), Vec2(0.0f));
  }
  r.max = r.min + extent;
  return r;
}

}  // namespace Engine

/*
 * Maps world points to framebuffer pixels. ViewProjectionOf builds the matrix,
 * ProjectToFramebuffer applies it to a point, and the depth that gives is what PixelsPerMetre
 * takes to size things there. Both functions that read the camera must clamp the field of view
 * alike, or sizes stop matching positions.
 */
#include "render_gl/ui_camera.h"

#include "engine/render.h"
#include "engine/transform.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cmath>

namespace RenderGl {

Engine::Mat4 ViewProjectionOf(const Engine::Camera& camera, float framebufferAspect) {
  const Engine::Transform& t = camera.GetTransform();
  // The view ignores the camera's scale: a scaled camera object sees the same picture.
  const Engine::Mat4 pose =
      glm::translate(Engine::Mat4(1.0f), t.Position()) * glm::mat4_cast(t.Rotation());
  const float fov = std::clamp(camera.fieldOfView, 1e-3f, 179.0f) * Engine::kDegToRad;
  const float nearClip = std::max(camera.nearClip, 1e-4f);
  // The projection divides by far minus near, so far is kept larger: near 0.3 with far 0.1 gives
  // far 0.3003.
  const float farClip = std::max(camera.farClip, nearClip * 1.001f);
  const float aspect = camera.aspect > 0.0f       ? camera.aspect
                       : framebufferAspect > 0.0f ? framebufferAspect
                                                  : 1.0f;
  return glm::perspectiveLH_NO(fov, aspect, nearClip, farClip) * glm::inverse(pose);
}

std::optional<ProjectedPoint> ProjectToFramebuffer(const Engine::Mat4& viewProjection,
                                                   Engine::Vec3 world, int width, int height) {
  const Engine::Vec4 clip = viewProjection * Engine::Vec4(world, 1.0f);
  // In a left-handed perspective the clip w is the distance along the view.
  if (clip.w <= 1e-6f || clip.z < -clip.w || clip.z > clip.w) return std::nullopt;
  // x and y are not limited, so a point off to the side yields a pixel outside the framebuffer.
  const Engine::Vec2 ndc = Engine::Vec2(clip.x, clip.y) / clip.w;
  return ProjectedPoint{{(ndc.x * 0.5f + 0.5f) * static_cast<float>(width),
                         (ndc.y * 0.5f + 0.5f) * static_cast<float>(height)},
                        clip.w};
}

float PixelsPerMetre(const Engine::Camera& camera, float depth, int height) {
  const float fov = std::clamp(camera.fieldOfView, 1e-3f, 179.0f) * Engine::kDegToRad;
  // The divisor is the height in metres seen at that depth: 90 degrees at 10 m shows 20 m, so 960
  // px give 48 per metre.
  return static_cast<float>(height) / (2.0f * std::tan(fov * 0.5f) * std::max(depth, 1e-4f));
}

}  // namespace RenderGl

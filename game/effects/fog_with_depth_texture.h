// A depth-based fog pass on a camera's object. It asks the camera for a depth texture and
// hands the fog shader the rays from the camera through the near plane's corners, scaled so
// that a ray times a pixel's linear depth is that pixel's offset from the camera.
//   1. on the camera's object: {"type": "FogWithDepthTexture", "fogShader": {"resource":
//      "render/fog_shader"}, "fogDensity": ..., "fogColor": [...], "fogStart": ..., "fogEnd": ...}
//   2. when enabled it adds the depth flag to what the camera renders
//   3. after each render: "_FrustumCornersRay", "_FogDensity", "_FogColor", "_FogStart",
//      "_FogEnd" on its material, then the image through it
// Without a usable shader the image passes through unchanged; without a camera too, said once.
#pragma once

#include "engine/math.h"
#include "engine/object.h"
#include "game/effects/post_effects_base.h"

namespace Engine {
class Camera;
class Transform;
}  // namespace Engine

class FogWithDepthTexture : public PostEffectsBase {
 public:
  Engine::Ref<Engine::Shader> fogShader;
  Engine::Ref<Engine::Material> fogMaterial;  // made from fogShader on first use, then reused
  Engine::Ref<Engine::Camera> myCamera;       // the camera of this object, found on first use
  Engine::Ref<Engine::Transform> myCameraTransform;  // that camera's, found on first use
  float fogDensity = 1.0f;                           // "_FogDensity"
  Engine::Rgba fogColor{1.0f, 1.0f, 1.0f, 1.0f};     // "_FogColor"
  float fogStart = 0.0f;                             // "_FogStart", m
  float fogEnd = 2.0f;                               // "_FogEnd", m

  // fogMaterial, made or replaced for fogShader when needed; nullptr when the shader is
  // missing or does not run here.
  Engine::Material* material();
  Engine::Camera* camera();
  Engine::Transform* cameraTransform();

  // The rows bottom left, bottom right, top right, top left of the corner rays, each
  // (x, y, z, 0), for a camera of vertical field of view `fieldOfView` (degrees), near clip
  // `nearClip` (m, > 0) and `aspect` (width / height) facing along its axes.
  static Engine::Mat4 FrustumCornersRay(float fieldOfView, float nearClip, float aspect,
                                        Engine::Vec3 right, Engine::Vec3 up, Engine::Vec3 forward);

  void Fields(Engine::FieldVisitor& v) override;
  void OnEnabled() override;
  void OnCameraRendered(Engine::RenderTexture& source, Engine::RenderTexture& destination) override;

 private:
  // camera(), or nullptr after saying once that there is none.
  Engine::Camera* CameraOrReport(const char* operation);
  bool _reportedNoCamera = false;
};

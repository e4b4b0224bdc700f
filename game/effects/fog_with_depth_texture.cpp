/*
 * Draws fog as a full-screen pass. Each pass fetches the material, the camera and its transform
 * through accessors that look them up only when needed, then passes fresh corner rays and the fog
 * fields to the shader and draws the image through it. The camera must also deliver depth, which
 * OnEnabled requests.
 */
#include "game/effects/fog_with_depth_texture.h"

#include "engine/field_visitor.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/scene_object.h"
#include "engine/transform.h"

#include <glm/geometric.hpp>

#include <cmath>
#include <numbers>

void FogWithDepthTexture::Fields(Engine::FieldVisitor& v) {
  v.Field("fogShader", fogShader);
  v.Field("fogMaterial", fogMaterial);
  v.Field("myCamera", myCamera);
  v.Field("myCameraTransform", myCameraTransform);
  v.Field("fogDensity", fogDensity);
  v.Field("fogColor", fogColor);
  v.Field("fogStart", fogStart);
  v.Field("fogEnd", fogEnd);
}

Engine::Material* FogWithDepthTexture::material() {
  // The answer has to overwrite fogMaterial, since the base class destroys a material it made once
  // another answer replaces it.
  fogMaterial = CheckShaderAndCreateMaterial(fogShader.Get(), fogMaterial.Get());
  return fogMaterial.Get();
}

Engine::Camera* FogWithDepthTexture::camera() {
  if (!myCamera) myCamera = GetComponent<Engine::Camera>();
  return myCamera.Get();
}

Engine::Transform* FogWithDepthTexture::cameraTransform() {
  if (!myCameraTransform) {
    Engine::Camera* c = camera();
    myCameraTransform = c ? &c->GetTransform() : nullptr;
  }
  return myCameraTransform.Get();
}

Engine::Camera* FogWithDepthTexture::CameraOrReport(const char* operation) {
  Engine::Camera* c = camera();
  // OnEnabled and OnCameraRendered share this flag, so whichever fails first is the one named in
  // the message.
  if (!c && !_reportedNoCamera) {
    _reportedNoCamera = true;
    Engine::Log::Error(
        "FogWithDepthTexture->{0}: NO camera on [{1}], the image passes through unchanged",
        operation, GetSceneObject().Name());
  }
  return c;
}

void FogWithDepthTexture::OnEnabled() {
  // The flag is added with |= so that modes already set on the camera stay on.
  if (Engine::Camera* c = CameraOrReport("OnEnabled"))
    c->depthTextureMode |= Engine::DepthTextureMode::Depth;
}

Engine::Mat4 FogWithDepthTexture::FrustumCornersRay(float fieldOfView, float nearClip, float aspect,
                                                    Engine::Vec3 right, Engine::Vec3 up,
                                                    Engine::Vec3 forward) {
  // The tangent takes half the angle, in radians: 90 degrees with a near clip of 2 gives 2 *
  // tan(45 degrees) = 2.
  const float halfHeight =
      nearClip * std::tan(fieldOfView * 0.5f * std::numbers::pi_v<float> / 180.0f);
  const Engine::Vec3 toRight = right * halfHeight * aspect;
  const Engine::Vec3 toTop = up * halfHeight;
  const Engine::Vec3 centre = forward * nearClip;
  Engine::Vec3 topLeft = centre + toTop - toRight;
  // By symmetry all four corners are equally far away, so one scale serves them all. It makes each
  // ray advance exactly 1 along forward. With 90 degrees, aspect 1 and near clip 2, the top left
  // corner is (-2, 2, 2) in camera axes, its length 3.46 and the scale 1.73, so the ray is (-1, 1,
  // 1) and a pixel at depth 10 lies at (-10, 10, 10).
  const float scale = glm::length(topLeft) / nearClip;
  topLeft = glm::normalize(topLeft) * scale;
  const Engine::Vec3 topRight = glm::normalize(centre + toRight + toTop) * scale;
  const Engine::Vec3 bottomLeft = glm::normalize(centre - toTop - toRight) * scale;
  const Engine::Vec3 bottomRight = glm::normalize(centre + toRight - toTop) * scale;
  // The matrix is stored by columns: row r of the shader's matrix is element r of each column.
  Engine::Mat4 rays(1.0f);
  const Engine::Vec3 rows[4] = {bottomLeft, bottomRight, topRight, topLeft};
  for (int r = 0; r < 4; ++r) {
    rays[0][r] = rows[r].x;
    rays[1][r] = rows[r].y;
    rays[2][r] = rows[r].z;
    rays[3][r] = 0.0f;
  }
  return rays;
}

void FogWithDepthTexture::OnCameraRendered(Engine::RenderTexture& source,
                                           Engine::RenderTexture& destination) {
  Engine::Material* m = material();
  Engine::Camera* c = m ? CameraOrReport("OnCameraRendered") : nullptr;
  Engine::Transform* t = c ? cameraTransform() : nullptr;
  // A transform is only fetched once a camera was found, so this test also covers c, which is used
  // below.
  if (!m || !t) {
    Engine::Graphics::Blit(source, destination, nullptr);
    return;
  }
  m->SetMatrix("_FrustumCornersRay", FrustumCornersRay(c->fieldOfView, c->nearClip, c->Aspect(),
                                                       t->Right(), t->Up(), t->Forward()));
  m->SetFloat("_FogDensity", fogDensity);
  m->SetColor("_FogColor", fogColor);
  m->SetFloat("_FogStart", fogStart);
  m->SetFloat("_FogEnd", fogEnd);
  Engine::Graphics::Blit(source, destination, m);
}

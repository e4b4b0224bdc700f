// A full-screen colour-gradient pass on a camera's object: its shader gets the colour "_Color"
// and the distances "_Distance" and "_DistancePow".
//   1. on the camera's object: {"type": "GradientPostProcess", "m_shader": {"resource":
//      "render/gradient_shader"}, "m_color": [...], "m_distance": ..., "m_distancePow": ...}
//   2. before its first frame it makes its material; after each render it draws through it
// Without a shader it says so once and lets the image through unchanged.
#pragma once

#include "engine/component.h"
#include "engine/math.h"
#include "engine/object.h"

namespace Engine {
class Material;
class Shader;
}  // namespace Engine

class GradientPostProcess : public Engine::Component {
 public:
  Engine::Ref<Engine::Shader> m_shader;
  Engine::Ref<Engine::Material> m_material;  // made from m_shader before the first frame
  Engine::Rgba m_color;                      // "_Color"
  float m_distance = 0.0f;                   // "_Distance"
  float m_distancePow = 0.0f;                // "_DistancePow"

  // Every field but m_material, which is made at run time.
  void Fields(Engine::FieldVisitor& v) override;
  void OnStart() override;
  void OnCameraRendered(Engine::RenderTexture& source, Engine::RenderTexture& destination) override;
  void OnDestroyed() override;
};

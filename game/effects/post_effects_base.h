// The base of full-screen passes: checks once before the first frame that the device can run
// image effects into render textures (switching itself off for good when not), and makes the
// run-time materials of its shaders.
//   1. class MyPass : public PostEffectsBase { void OnCameraRendered(...) override; };
//   2. myMaterial = CheckShaderAndCreateMaterial(myShader, myMaterial);  // each pass; made once
//   3. a device lacking support: "平台不支持" once, and the component stays disabled
// Materials it made go when it goes, or when a new one replaces them.
#pragma once

#include "engine/component.h"
#include "engine/object.h"

#include <vector>

namespace Engine {
class Material;
class Shader;
}  // namespace Engine

class PostEffectsBase : public Engine::Component {
 public:
  // True when the device runs image effects and render textures; otherwise logs "平台不支持"
  // (once for this component) and returns false.
  bool CheckSupport();
  // Disables this component.
  void NotSupported();

  void OnStart() override;
  void OnDestroyed() override;

 protected:
  // Disables this component when the device lacks support.
  void CheckSuppprt();
  // `material` when it already uses `shader` and the shader runs here; a new run-time material
  // of `shader` when the shader runs here; otherwise nothing. A material this component made
  // that the answer replaces is destroyed, since the caller keeps only the answer.
  Engine::Material* CheckShaderAndCreateMaterial(Engine::Shader* shader,
                                                 Engine::Material* material);

 private:
  std::vector<Engine::Ref<Engine::Material>> _createdMaterials;
  bool _reportedUnsupported = false;
};

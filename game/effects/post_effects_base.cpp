/*
 * Ties a pass to device support and manages its run-time materials. OnStart disables the component
 * on an unsupported device, while CheckShaderAndCreateMaterial reuses, creates or refuses a
 * material. Those it creates are listed in _createdMaterials, and that list decides what may be
 * destroyed.
 */
#include "game/effects/post_effects_base.h"

#include "engine/log.h"
#include "engine/render.h"
#include "engine/world.h"

#include <algorithm>

bool PostEffectsBase::CheckSupport() {
  const Engine::DeviceSupport& device = GetWorld()->Render().Device();
  if (device.imageEffects && device.renderTextures) return true;
  if (!_reportedUnsupported) {
    _reportedUnsupported = true;
    Engine::Log::Warning("平台不支持");
  }
  return false;
}

void PostEffectsBase::NotSupported() { SetEnabled(false); }

void PostEffectsBase::OnStart() { CheckSuppprt(); }

void PostEffectsBase::CheckSuppprt() {
  if (!CheckSupport()) SetEnabled(false);
}

Engine::Material* PostEffectsBase::CheckShaderAndCreateMaterial(Engine::Shader* shader,
                                                                Engine::Material* material) {
  Engine::Material* answer = nullptr;
  // Reuse needs the very same shader object, so assigning another supported shader to a pass leads
  // to a new material on the next call.
  if (shader && shader->isSupported && material && material->shader.Get() == shader) {
    answer = material;
  } else if (shader && shader->isSupported) {
    answer = Engine::Material::Create(*GetWorld(), shader);
    if (answer) {
      answer->MarkNeverSaved();
      // References whose material is already gone are dropped first, so the list does not fill up
      // with empty entries.
      std::erase_if(_createdMaterials, [](const auto& m) { return !m; });
      _createdMaterials.emplace_back(answer);
    }
  }
  // Only what this component made is its to release; a material of the level data is shared.
  if (material && material != answer) {
    const auto made = std::find_if(_createdMaterials.begin(), _createdMaterials.end(),
                                   [material](const auto& m) { return m.Get() == material; });
    if (made != _createdMaterials.end()) {
      _createdMaterials.erase(made);
      Engine::Destroy(*material);
    }
  }
  return answer;
}

void PostEffectsBase::OnDestroyed() {
  for (const auto& m : _createdMaterials)
    if (m) Engine::Destroy(*m);
  _createdMaterials.clear();
}

/*
 * Makes one material in OnStart, then copies the current field values into it before each draw, so
 * a colour or distance changed at run time shows in the next pass. OnDestroyed releases the
 * material.
 */
#include "game/effects/gradient_post_process.h"

#include "engine/field_visitor.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/scene_object.h"
#include "engine/world.h"

void GradientPostProcess::Fields(Engine::FieldVisitor& v) {
  v.Field("m_shader", m_shader);
  v.Field("m_color", m_color);
  v.Field("m_distance", m_distance);
  v.Field("m_distancePow", m_distancePow);
}

void GradientPostProcess::OnStart() {
  if (!m_shader) {
    Engine::Log::Error(
        "GradientPostProcess->OnStart: NO shader on [{0}], the image passes through unchanged",
        GetSceneObject().Name());
    return;
  }
  m_material = Engine::Material::Create(*GetWorld(), m_shader.Get());
  if (m_material) m_material->MarkNeverSaved();
}

void GradientPostProcess::OnCameraRendered(Engine::RenderTexture& source,
                                           Engine::RenderTexture& destination) {
  Engine::Material* material = m_material.Get();
  if (material) {
    material->SetFloat("_Distance", m_distance);
    material->SetColor("_Color", m_color);
    material->SetFloat("_DistancePow", m_distancePow);
  }
  // The material is null when OnStart could not make one. The blit still has to run then, because
  // it is what carries the image from source to destination.
  Engine::Graphics::Blit(source, destination, material);
}

// The material is this pass's own; nothing unloads run-time materials by itself.
void GradientPostProcess::OnDestroyed() {
  if (m_material) Engine::Destroy(*m_material);
}

/*
 * Picks the praise for a count and, once started, schedules the destruction of its whole scene
 * object by name, so the string must match AutoDestroy.
 */
#include "game/ui/ui_show_dis_count_effect.h"

#include "engine/field_visitor.h"
#include "engine/scene_object.h"
#include "engine/ui_widgets.h"

namespace {
constexpr float kPerfectCount = 20.0f;  // counts from here on earn the higher praise
}

void UI_ShowDisCountEffect::Fields(Engine::FieldVisitor& v) { v.Field("m_text", m_text); }

void UI_ShowDisCountEffect::OnStart() { Invoke("AutoDestroy", kLifeTime); }

void UI_ShowDisCountEffect::SetText(float count) {
  if (m_text) m_text->text = count < kPerfectCount ? "Excellent" : "Perfect";
}

void UI_ShowDisCountEffect::AutoDestroy() { Engine::Destroy(GetSceneObject()); }

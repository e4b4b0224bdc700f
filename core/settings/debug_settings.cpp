/*
 * Visits the inherited module list first, then the switch and editor-only list.
 */
#include "core/settings/debug_settings.h"

namespace Kest::Core {

void DebugSettings::Fields(Engine::FieldVisitor& v) {
  SettingsGroup::Fields(v);
  v.Field("isEnabled", isEnabled);
  v.Field("editorOnlyDatas", editorOnlyDatas);
}

}  // namespace Kest::Core

// The debug settings group: a master switch, debug modules and editor-only debug modules,
// loaded from "debug/debug_settings" (a default, empty group when that asset is missing).
//   1. DebugSettings::Instance()->IsEnabled();
//   2. DebugSettings::Instance()->GetModule<CheatModule>();
//   3. DebugSettings::Instance()->GetEditorData<ToolModule>();
#pragma once

#include "core/settings/debug_settings_singleton_provider.h"
#include "core/settings/settings_group.h"
#include "engine/field_visitor.h"
#include "engine/type_name.h"

#include <optional>

namespace Kest::Core {

class DebugSettings : public SettingsGroup<DebugSettings, DebugSettingsSingletonProvider> {
 public:
  static constexpr const char* RESOURCE_PATH = "debug/debug_settings";

  bool isEnabled = false;      // level data
  ModuleList editorOnlyDatas;  // level data

  bool IsEnabled() const { return isEnabled; }
  void SetIsEnabled(bool value) { isEnabled = value; }
  const ModuleList& EditorOnlyDatas() const { return editorOnlyDatas; }

  // As GetModule, in the editor-only modules.
  template <class T>
  T* GetEditorData() {
    return dynamic_cast<T*>(
        DictionaryUtil::GetValue(EditorDataDic(), Engine::SimpleName<T>()).Get());
  }
  const ModuleIndex* EditorDataDic() { return IndexModules(_editorDataDic, editorOnlyDatas); }

  void Fields(Engine::FieldVisitor& v) override;

 private:
  std::optional<ModuleIndex> _editorDataDic;
};

}  // namespace Kest::Core

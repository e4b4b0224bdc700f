// Base of an editor-only debug module: a settings module that lives in DebugSettings'
// editor-only modules.
//   class ToolModule : public EditorOnlyDebugData<ToolModule, ToolSettings> {};
#pragma once

#include "core/settings/editor_only_debug_data_provider.h"
#include "core/settings/settings_module.h"

namespace Kest::Core {

template <class TData, class TSettings>
class EditorOnlyDebugData
    : public SettingsModule<TData, EditorOnlyDebugDataProvider<TData>, TSettings> {
 protected:
  EditorOnlyDebugData() = default;
};

}  // namespace Kest::Core

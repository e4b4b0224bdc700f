/*
 * Caches a name-to-module index in the caller's optional, so later lookups skip the list.
 */
#include "core/settings/i_settings_group.h"

namespace Kest::Core {

const ISettingsGroup::ModuleIndex* ISettingsGroup::IndexModules(std::optional<ModuleIndex>& index,
                                                                const ModuleList& list) {
  if (!index) {
    // Null entries are filtered out before indexing because the key function below dereferences
    // each module it gets.
    ModuleList present;
    present.reserve(list.size());
    for (const auto& module : list)
      if (module) present.push_back(module);
    index = DictionaryUtil::Create<std::string>(
        &present,
        [](const Engine::Ref<SettingsModule<>>& module) { return Engine::SimpleNameOf(*module); });
  }
  return index ? &*index : nullptr;
}

}  // namespace Kest::Core

// Contract of a settings group: a list of modules, looked up by the simple name of a module's
// class.
#pragma once

#include "core/settings/settings_module.h"
#include "core/util/dictionary_util.h"
#include "engine/object.h"
#include "engine/type_name.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace Kest::Core {

class ISettingsGroup {
 public:
  using ModuleList = std::vector<Engine::Ref<SettingsModule<>>>;
  using ModuleIndex = std::unordered_map<std::string, Engine::Ref<SettingsModule<>>>;

  virtual ~ISettingsGroup() = default;

  // The group's module whose class has T's simple name, if it is a T; nullptr otherwise.
  template <class T>
  T* GetModule() {
    return dynamic_cast<T*>(DictionaryUtil::GetValue(ModuleDic(), Engine::SimpleName<T>()).Get());
  }

  // The index GetModule reads (a member template cannot be virtual); nullptr while unbuilt.
  virtual const ModuleIndex* ModuleDic() = 0;

 protected:
  // `index`, built from `list` on first use. Of two modules with one class name the earlier
  // wins; empty entries are left out, since they have no class to be found by.
  static const ModuleIndex* IndexModules(std::optional<ModuleIndex>& index, const ModuleList& list);
};

}  // namespace Kest::Core

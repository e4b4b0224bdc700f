// A settings group: a data-asset singleton holding a list of settings modules, indexed by the
// simple name of each module's class the first time a module is looked up. Later changes to the
// list are not seen by the index.
#pragma once

#include "core/settings/i_settings_group.h"
#include "core/singleton/scriptable_singleton.h"
#include "engine/field_visitor.h"

#include <optional>

namespace Kest::Core {

template <class TSingleton, class TProvider>
class SettingsGroup : public Singleton::ScriptableSingleton<TSingleton, TProvider>,
                      public ISettingsGroup {
 public:
  ModuleList moduleDatas;  // level data

  const ModuleList& ModuleDatas() const { return moduleDatas; }
  const ModuleIndex* ModuleDic() final { return IndexModules(_moduleDic, moduleDatas); }

  void Fields(Engine::FieldVisitor& v) override { v.Field("moduleDatas", moduleDatas); }

 protected:
  SettingsGroup() = default;

 private:
  std::optional<ModuleIndex> _moduleDic;
};

}  // namespace Kest::Core

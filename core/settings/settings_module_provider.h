// Provides a settings module by looking it up in its group; the group is loaded on first use.
#pragma once

#include "core/settings/i_settings_group.h"
#include "core/singleton/i_singleton_provider.h"

namespace Kest::Core {

template <class TModule>
class SettingsModuleProvider : public Singleton::ISingletonProvider<TModule> {
 public:
  TModule* ProvideSingleton() override {
    ISettingsGroup* group = Group();
    return group ? group->template GetModule<TModule>() : nullptr;
  }

 protected:
  // The group TModule lives in.
  virtual ISettingsGroup* Group() = 0;
};

}  // namespace Kest::Core

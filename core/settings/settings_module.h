// Settings modules: data assets that each carry one settings record, found in their group by the
// simple name of the module's class.
//   1. struct CheatSettings : SettingsModule<>::SettingsBase { bool godMode; void Fields(...); };
//   2. class CheatModule : public ModuleDebugData<CheatModule, CheatSettings> {};
//      RegisterAsset<CheatModule>("CheatModule");
//   3. CheatModule::SettingsInstance()->godMode;   // nullptr while the group has no CheatModule
// SettingsModule<> is the base every group lists; SettingsModule<TModule, TProvider, TSettings>
// ties a module class (which derives from it) to the provider that finds it and to its record.
#pragma once

#include "core/singleton/singleton_statics.h"
#include "core/singleton/singleton_util.h"
#include "engine/data_asset.h"
#include "engine/field_visitor.h"
#include "engine/object.h"

#include <type_traits>

namespace Kest::Core {

template <class... T>
class SettingsModule;

template <>
class SettingsModule<> : public Engine::DataAsset {
 public:
  // Base of every module's settings record, a plain record of level data.
  class SettingsBase {
   public:
    virtual ~SettingsBase() = default;
    virtual void Fields(Engine::FieldVisitor& v) { (void)v; }
  };

 protected:
  SettingsModule() = default;
};

template <class TModule, class TProvider, class TSettings>
class SettingsModule<TModule, TProvider, TSettings> : public SettingsModule<> {
 public:
  TSettings settings;

  // The record of the module the group holds for TModule; nullptr (and the creation error
  // logged) while it holds none, so the next access tries again.
  static TSettings* SettingsInstance();

  void Fields(Engine::FieldVisitor& v) override { v.Field("settings", settings); }

 protected:
  SettingsModule() = default;

 private:
  static void RegisterStatics() {
    static const bool registered = (Singleton::SingletonStatics::Register([] {
                                      _settingsInstance = nullptr;
                                      _settingsOwner = {};
                                    }),
                                    true);
    (void)registered;
  }

  inline static TSettings* _settingsInstance = nullptr;
  // The record lives inside its module asset, so the cache is only good while that asset is.
  inline static Engine::Ref<Engine::Object> _settingsOwner;
};

template <class TModule, class TProvider, class TSettings>
TSettings* SettingsModule<TModule, TProvider, TSettings>::SettingsInstance() {
  static_assert(std::is_base_of_v<SettingsModule, TModule>,
                "TModule is the module class that derives from SettingsModule");
  static_assert(std::is_base_of_v<SettingsBase, TSettings>, "TSettings derives from SettingsBase");
  RegisterStatics();
  if (_settingsInstance && _settingsOwner) return _settingsInstance;
  _settingsInstance = nullptr;
  if (TModule* module = Singleton::SingletonUtil::Create<TModule, TProvider>()) {
    _settingsInstance = &module->settings;
    _settingsOwner = module;
  }
  return _settingsInstance;
}

}  // namespace Kest::Core

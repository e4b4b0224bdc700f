// Data-asset singleton base: one asset per class, reached through Instance and created on first
// access by TProvider. It is made again only if the engine destroys the asset.
//   1. class LevelSettings : public ScriptableSingleton<LevelSettings, LevelSettingsProvider> {};
//   2. RegisterAsset<LevelSettings>("LevelSettings");
//   3. LevelSettings::Instance();
#pragma once

#include "core/singleton/singleton_statics.h"
#include "core/singleton/singleton_util.h"
#include "engine/data_asset.h"
#include "engine/object.h"

namespace Kest::Core::Singleton {

template <class TSingleton, class TProvider>
class ScriptableSingleton : public Engine::DataAsset {
 public:
  static TSingleton* Instance() {
    static const bool registered = (SingletonStatics::Register([] { instance = {}; }), true);
    (void)registered;
    if (!instance) instance = SingletonUtil::Create<TSingleton, TProvider>();
    return instance.Get();
  }

 protected:
  ScriptableSingleton() = default;

 private:
  inline static Engine::Ref<TSingleton> instance;
};

}  // namespace Kest::Core::Singleton

// Creates singletons through their providers and raises the optional callbacks.
//   1. SingletonUtil::Create<GameManager, ComponentSingletonProvider<GameManager>>();
//   2. SingletonUtil::Get<GameManager>();   // what the registry holds, without creating
//   3. SingletonUtil::DefaultResourcePath<LevelSettings>();   // "singleton/LevelSettings"
#pragma once

#include "core/singleton/instance_container.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/type_name.h"

#include <string>
#include <type_traits>

namespace Kest::Core::Singleton {

class SingletonUtil {
 public:
  SingletonUtil() = delete;

  // The registered instance, or one made by a fresh TProvider, registered and told it was
  // created. Logs an error and gives nullptr when the provider yields nothing.
  template <class TSingleton, class TProvider>
  static TSingleton* Create();

  template <class TSingleton>
  static TSingleton* Get() {
    return InstanceContainer::Get<TSingleton>();
  }
  static void Bind(Engine::Object* singleton) { InstanceContainer::Bind(singleton); }
  static void Unbind(Engine::Object* singleton) { InstanceContainer::UnbindAll(singleton); }

  // Each raises its callback when `singleton` is not nullptr and implements the contract.
  static void CallOnCreateIfPossible(Engine::Object* singleton);
  static void CallOnAwakeIfPossible(Engine::Object* singleton);
  static void CallOnDestroyIfPossible(Engine::Object* singleton);
  static void CallOnQuitIfPossible(Engine::Object* singleton);

  // "singleton/" followed by the class name without namespaces.
  template <class TSingleton>
  static std::string DefaultResourcePath() {
    return Engine::Log::Format("singleton/{0}", Engine::SimpleName<TSingleton>());
  }
};

template <class TSingleton, class TProvider>
TSingleton* SingletonUtil::Create() {
  static_assert(std::is_default_constructible_v<TProvider>,
                "a provider needs a public constructor without arguments");
  if (TSingleton* existing = Get<TSingleton>()) return existing;
  TProvider provider;
  TSingleton* result = provider.ProvideSingleton();
  if (result) {
    Bind(result);
    CallOnCreateIfPossible(result);
    return result;
  }
  Engine::Log::Error("SingletonUtil->Create: can NOT create singleton [{0}] by provider [{1}]",
                     Engine::SimpleName<TSingleton>(), Engine::SimpleName<TProvider>());
  return nullptr;
}

}  // namespace Kest::Core::Singleton

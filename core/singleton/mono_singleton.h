// Component singleton base: one instance per class, reached through Instance, created on first
// access by TProvider or taken from the first component of the class the engine creates.
//   1. class GameManager : public MonoDefaultSingleton<GameManager> {...};
//   2. GameManager::Instance();    // nullptr after the instance is destroyed or quit began
//   3. Overrides of OnCreate, OnDestroyed and OnQuit call the base first.
// A later component of the class is a duplicate: it is destroyed (with its scene object unless
// DestroyGameObjectIfDuplicate says otherwise) at the end of the frame.
#pragma once

#include "core/singleton/singleton_statics.h"
#include "core/singleton/singleton_util.h"
#include "engine/component.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/scene_object.h"
#include "engine/type_name.h"

namespace Kest::Core::Singleton {

template <class TSingleton, class TProvider>
class MonoSingleton : public Engine::Component {
 public:
  // The instance, created on first use; nullptr while IsOnDestroying.
  static TSingleton* Instance();
  static bool IsOnDestroying() { return isOnDestroying; }
  static bool IsCreatedByProvider() { return isCreatedByProvider; }

  void OnCreate() override;
  void OnDestroyed() override;
  void OnQuit() override;

 protected:
  MonoSingleton() = default;

  // Whether the instance's scene object survives scene loads.
  virtual bool IsGlobal() const { return true; }
  // Whether a duplicate takes its whole scene object with it, or goes alone.
  virtual bool DestroyGameObjectIfDuplicate() const { return true; }

  void DestroyDuplicate();

 private:
  static void ResetStatics() {
    instance = {};
    isOnDestroying = false;
    isCreatedByProvider = false;
  }
  static void RegisterStatics() {
    static const bool registered = (SingletonStatics::Register(&ResetStatics), true);
    (void)registered;
  }
  TSingleton* Self() { return static_cast<TSingleton*>(this); }

  inline static Engine::Ref<TSingleton> instance;
  // The instance was destroyed or quit began.
  inline static bool isOnDestroying = false;
  // A creation through the provider is under way or happened; the component's own creation step
  // then leaves registering and the created callback to SingletonUtil::Create.
  inline static bool isCreatedByProvider = false;
};

template <class TSingleton, class TProvider>
TSingleton* MonoSingleton<TSingleton, TProvider>::Instance() {
  RegisterStatics();
  if (isOnDestroying) return nullptr;
  if (!instance) {
    isCreatedByProvider = true;  // stays set when the creation fails
    instance = SingletonUtil::Create<TSingleton, TProvider>();
  }
  return instance.Get();
}

template <class TSingleton, class TProvider>
void MonoSingleton<TSingleton, TProvider>::OnCreate() {
  static_assert(std::is_base_of_v<MonoSingleton, TSingleton>,
                "TSingleton is the component class that derives from MonoSingleton");
  RegisterStatics();
  if (!instance) instance = SingletonUtil::Get<TSingleton>();
  if (!instance) {
    instance = Self();
    if (!isCreatedByProvider) {
      SingletonUtil::Bind(Self());
      SingletonUtil::CallOnCreateIfPossible(Self());
    }
  } else if (instance.Get() != Self()) {
    DestroyDuplicate();
    return;
  }
  isOnDestroying = false;
  if (IsGlobal()) GetSceneObject().MarkSurviveLoads();
  SingletonUtil::CallOnAwakeIfPossible(instance.Get());
}

template <class TSingleton, class TProvider>
void MonoSingleton<TSingleton, TProvider>::DestroyDuplicate() {
  Engine::Log::Warning(
      "{0}->DestroyDuplicate: destroy self [{1}] because instance [{2}] ALREADY exists.",
      Engine::SimpleNameOf(*this), GetSceneObject().Name(), instance->GetSceneObject().Name());
  if (DestroyGameObjectIfDuplicate())
    Engine::Destroy(GetSceneObject());
  else
    Engine::Destroy(*this);
}

template <class TSingleton, class TProvider>
void MonoSingleton<TSingleton, TProvider>::OnDestroyed() {
  if (instance.Get() != Self()) return;  // a destroyed duplicate
  SingletonUtil::CallOnDestroyIfPossible(Self());
  SingletonUtil::Unbind(Self());
  instance = {};
  isOnDestroying = true;
  isCreatedByProvider = false;
}

template <class TSingleton, class TProvider>
void MonoSingleton<TSingleton, TProvider>::OnQuit() {
  SingletonUtil::CallOnQuitIfPossible(instance.Get());
  isOnDestroying = true;
}

}  // namespace Kest::Core::Singleton

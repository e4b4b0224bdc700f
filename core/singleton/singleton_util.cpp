/*
 * Asks at run time, by a dynamic_cast from Engine::Object to a handler interface, whether a
 * singleton wants a callback, so a class opts in just by inheriting that interface.
 */
#include "core/singleton/singleton_util.h"

#include "core/singleton/i_mono_singleton_awake_handler.h"
#include "core/singleton/i_mono_singleton_destroy_handler.h"
#include "core/singleton/i_mono_singleton_quit_handler.h"
#include "core/singleton/i_singleton_create_handler.h"

namespace Kest::Core::Singleton {

// Create calls this after Bind, and only for an instance it has just made, not for one already
// registered.
void SingletonUtil::CallOnCreateIfPossible(Engine::Object* singleton) {
  if (auto* handler = dynamic_cast<ISingletonCreateHandler*>(singleton))
    handler->OnSingletonCreated();
}

void SingletonUtil::CallOnAwakeIfPossible(Engine::Object* singleton) {
  // The cast gives nullptr for a null singleton too, so this test covers both cases.
  if (auto* handler = dynamic_cast<IMonoSingletonAwakeHandler*>(singleton))
    handler->OnSingletonAwake();
}

void SingletonUtil::CallOnDestroyIfPossible(Engine::Object* singleton) {
  if (auto* handler = dynamic_cast<IMonoSingletonDestroyHandler*>(singleton))
    handler->OnSingletonDestroy();
}

void SingletonUtil::CallOnQuitIfPossible(Engine::Object* singleton) {
  if (auto* handler = dynamic_cast<IMonoSingletonQuitHandler*>(singleton))
    handler->OnSingletonQuit();
}

}  // namespace Kest::Core::Singleton

// Optional singleton callback: raised when the engine creates a component singleton's instance.
#pragma once

namespace Kest::Core::Singleton {

class IMonoSingletonAwakeHandler {
 public:
  virtual ~IMonoSingletonAwakeHandler() = default;
  virtual void OnSingletonAwake() = 0;
};

}  // namespace Kest::Core::Singleton

// Optional singleton callback: raised when a component singleton's instance is destroyed, before
// it leaves the registry.
#pragma once

namespace Kest::Core::Singleton {

class IMonoSingletonDestroyHandler {
 public:
  virtual ~IMonoSingletonDestroyHandler() = default;
  virtual void OnSingletonDestroy() = 0;
};

}  // namespace Kest::Core::Singleton

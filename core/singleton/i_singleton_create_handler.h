// Optional singleton callback: raised once, when the instance has been created and registered
// (component and data-asset singletons alike).
#pragma once

namespace Kest::Core::Singleton {

class ISingletonCreateHandler {
 public:
  virtual ~ISingletonCreateHandler() = default;
  virtual void OnSingletonCreated() = 0;
};

}  // namespace Kest::Core::Singleton

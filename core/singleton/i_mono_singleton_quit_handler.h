// Optional singleton callback: raised on a component singleton's instance at application quit.
#pragma once

namespace Kest::Core::Singleton {

class IMonoSingletonQuitHandler {
 public:
  virtual ~IMonoSingletonQuitHandler() = default;
  virtual void OnSingletonQuit() = 0;
};

}  // namespace Kest::Core::Singleton

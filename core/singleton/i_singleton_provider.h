// Contract of a singleton provider: makes the instance the first access asks for. A fresh
// provider is made for each creation and dropped after it, so providers hold no state and have
// a public constructor without arguments.
#pragma once

namespace Kest::Core::Singleton {

template <class TSingleton>
class ISingletonProvider {
 public:
  virtual ~ISingletonProvider() = default;
  // The new instance, or nullptr when none can be made.
  virtual TSingleton* ProvideSingleton() = 0;
};

}  // namespace Kest::Core::Singleton

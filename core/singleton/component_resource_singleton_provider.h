// Provides a component singleton by copying the template scene object at a resource path to the
// scene root, so the singleton comes with the template's children, components and values.
// Nothing is copied when there is no template or it lacks the component; there is no fallback.
#pragma once

#include "core/singleton/i_singleton_provider.h"
#include "core/singleton/singleton_util.h"
#include "core/util/object_util.h"
#include "core/util/transform_util.h"

#include <string>

namespace Kest::Core::Singleton {

template <class TSingleton>
class ComponentResourceSingletonProvider : public ISingletonProvider<TSingleton> {
 public:
  TSingleton* ProvideSingleton() final {
    return ObjectUtil::Instantiate<TSingleton>(SingletonResourcePath(), nullptr,
                                               TransformUtil::StayOption::Local);
  }

  // "singleton/" followed by the class name; a subclass points elsewhere.
  virtual std::string SingletonResourcePath() const {
    return SingletonUtil::DefaultResourcePath<TSingleton>();
  }
};

}  // namespace Kest::Core::Singleton

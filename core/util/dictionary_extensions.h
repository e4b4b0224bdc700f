// Lookups on a map that give a default instead of failing.
//   DictionaryExtensions::GetValue(names, id);   // {} when id is not there
#pragma once

#include "core/util/dictionary_util.h"

#include <type_traits>
#include <unordered_map>

namespace Kest::Core {

class DictionaryExtensions {
 public:
  DictionaryExtensions() = delete;

  template <class TKey, class TValue>
  static TValue GetValue(const std::unordered_map<TKey, TValue>& dict,
                         const std::type_identity_t<TKey>& key) {
    return DictionaryUtil::GetValue(&dict, key);
  }
};

}  // namespace Kest::Core

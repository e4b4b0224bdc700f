// Maps built from lists and lookups that give a default instead of failing.
//   1. auto index = DictionaryUtil::Create<std::string>(&modules, keyOf);  // nullopt: no list
//   2. DictionaryUtil::GetValue(index ? &*index : nullptr, key);           // {} when absent
#pragma once

#include <optional>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

namespace Kest::Core {

class DictionaryUtil {
 public:
  DictionaryUtil() = delete;

  // Nothing when `values` is nullptr; otherwise keyFunc(value) -> value in list order, a key
  // already present keeping its first value.
  template <class TKey, class TValue, class KeyFunc>
  static std::optional<std::unordered_map<TKey, TValue>> Create(const std::vector<TValue>* values,
                                                                KeyFunc&& keyFunc) {
    if (!values) return std::nullopt;
    std::unordered_map<TKey, TValue> map;
    map.reserve(values->size());
    for (const TValue& value : *values) map.try_emplace(keyFunc(value), value);
    return map;
  }

  // The value under `key`, or TValue{} when `dict` is nullptr or lacks the key.
  template <class TKey, class TValue>
  static TValue GetValue(const std::unordered_map<TKey, TValue>* dict,
                         const std::type_identity_t<TKey>& key) {
    if (!dict) return TValue{};
    auto it = dict->find(key);
    return it != dict->end() ? it->second : TValue{};
  }
};

}  // namespace Kest::Core

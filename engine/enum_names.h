// One table of names per enumeration, for level data that spells values out, messages and the
// story.
//   1. ENGINE_ENUM_NAMES(Orvo::CountOperator, {"Non", Non}, {"Add", Add}, ...);  // global scope
//   2. Engine::EnumName(CountOperator::Add)                  // "Add"
//   3. Engine::EnumValue<CountOperator>("Add")               // CountOperator::Add, or nullopt
// The rows see the enumeration's values unqualified. A value the table leaves out has an empty
// name, so a number cast to the enumeration never reads past the table.
#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace Engine {

template <class E>
struct EnumEntry {
  std::string_view name;
  E value;
};

template <class E>
struct EnumTraits;  // ENGINE_ENUM_NAMES specialises it: static constexpr EnumEntry<E> entries[]

namespace detail {

// True when no two rows share a name or a value: a copied row would make one lookup lie.
template <class E, size_t N>
constexpr bool EachOnce(const EnumEntry<E> (&entries)[N]) {
  for (size_t i = 0; i < N; ++i)
    for (size_t j = i + 1; j < N; ++j)
      if (entries[i].name == entries[j].name || entries[i].value == entries[j].value) return false;
  return true;
}

}  // namespace detail

#define ENGINE_ENUM_NAMES(E, ...)                                         \
  template <>                                                             \
  struct Engine::EnumTraits<E> {                                          \
    using enum E;                                                         \
    static constexpr Engine::EnumEntry<E> entries[] = {__VA_ARGS__};      \
  };                                                                      \
  static_assert(Engine::detail::EachOnce(Engine::EnumTraits<E>::entries), \
                "each name and each value once in the table of " #E)

// The name of `value`; empty when the table leaves the value out.
template <class E>
constexpr std::string_view EnumName(E value) {
  for (const EnumEntry<E>& e : EnumTraits<E>::entries)
    if (e.value == value) return e.name;
  return {};
}

// The value named `name` (exactly, case included), or nullopt.
template <class E>
constexpr std::optional<E> EnumValue(std::string_view name) {
  for (const EnumEntry<E>& e : EnumTraits<E>::entries)
    if (e.name == name) return e.value;
  return std::nullopt;
}

}  // namespace Engine

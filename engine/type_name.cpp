/*
 * Demangles a type's run-time name through the C++ ABI and strips its namespaces, falling back to
 * the raw name when demangling fails.
 */
#include "engine/type_name.h"

#include <cxxabi.h>

#include <cstdlib>
#include <memory>

namespace Engine {

std::string SimpleName(const std::type_info& type) {
  int status = 0;
  // The returned buffer comes from malloc, so it has to be released with std::free.
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(type.name(), nullptr, nullptr, &status), std::free);
  std::string full = status == 0 && demangled ? demangled.get() : type.name();
  // Cut at the last "::" outside template brackets.
  int depth = 0;
  size_t start = 0;
  for (size_t i = 0; i < full.size(); ++i) {
    const char c = full[i];
    if (c == '<') ++depth;
    if (c == '>') --depth;
    // For A::B<C::D> the result is B<C::D>, as the inner "::" is met at depth 1.
    if (depth == 0 && c == ':' && i + 1 < full.size() && full[i + 1] == ':') start = i + 2;
  }
  return full.substr(start);
}

}  // namespace Engine

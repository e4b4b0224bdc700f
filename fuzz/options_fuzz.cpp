// Parses a command line: one argument per line of the input.
#include "apps/orvo/options.h"
#include "fuzz/fuzz_support.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<std::string> args;
  std::string arg;
  for (const char c : OrvoFuzz::Text(data, size)) {
    if (c == '\n') {
      args.push_back(arg);
      arg.clear();
    } else {
      arg += c;
    }
  }
  if (!arg.empty()) args.push_back(arg);
  std::string error;
  const auto o = Orvo::App::ParseOptions(args, error);
  // What the parser lets through is safe to act on.
  if (o && (!(o->seconds > 0) || (o->level && *o->level < 1))) __builtin_trap();
  if (o && (o->difficulty < 1 || o->difficulty > 5)) __builtin_trap();
  if (!o && error.empty()) __builtin_trap();
  return 0;
}

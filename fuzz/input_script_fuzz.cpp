// Parses an input script's text.
#include "engine/input_script.h"
#include "fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string error;
  const auto script = Engine::InputScript::Parse(OrvoFuzz::Text(data, size), "fuzz.json", error);
  // A script that loads plays as written: times never go backwards.
  if (script)
    for (size_t i = 1; i < script->Events().size(); ++i)
      if (script->Events()[i].time < script->Events()[i - 1].time) __builtin_trap();
  return 0;
}

// Reads a GLSL compiler's info log, as the window does when a shader does not compile.
#include "fuzz/fuzz_support.h"
#include "render_gl/compile_log.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The description always names the file it was given.
  if (RenderGl::DescribeCompileLog("fuzz.frag", OrvoFuzz::Text(data, size)).rfind("fuzz.frag", 0) !=
      0)
    __builtin_trap();
  return 0;
}

// Marks memory the engine's own pools hold but nobody may touch (a freed block, a chunk's unused
// rest), so the address sanitizer stops a use of it as it would a use of freed heap memory.
// Nothing without the sanitizer.
//   1. ORVO_POISON(block, bytes);  ...  ORVO_UNPOISON(block, bytes);  // handed out again
#pragma once

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define ORVO_POISON(p, n) ASAN_POISON_MEMORY_REGION((p), (n))
#define ORVO_UNPOISON(p, n) ASAN_UNPOISON_MEMORY_REGION((p), (n))
#else
#define ORVO_POISON(p, n) ((void)(p), (void)(n))
#define ORVO_UNPOISON(p, n) ((void)(p), (void)(n))
#endif

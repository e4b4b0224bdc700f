// level_01 loaded, played for a second and loaded again, many times in one process: what one
// play leaves behind (objects, routines, listeners, cached resources) would add up here.
// 1,000 loads (about ten seconds under the sanitizers); ORVO_SOAK_LOADS=N runs N instead.
#include "engine/log.h"
#include "engine/world.h"
#include "game/game_components.h"
#include "game/global/game_manager.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#if defined(__SANITIZE_ADDRESS__)
// From the AddressSanitizer runtime (GCC ships no header for it): malloc statistics are empty
// under it, since it brings its own allocator.
extern "C" size_t __sanitizer_get_current_allocated_bytes();
#else
#include <malloc.h>
#endif

namespace {

// Bytes the program holds on the heap now (not what the allocator keeps in reserve).
size_t HeapInUse() {
#if defined(__SANITIZE_ADDRESS__)
  return __sanitizer_get_current_allocated_bytes();
#else
  return mallinfo2().uordblks;
#endif
}

int SoakLoads() {
  const char* env = std::getenv("ORVO_SOAK_LOADS");
  const int n = env ? std::atoi(env) : 1000;
  return n >= 200 ? n : 200;  // 100 to settle and 100 to compare, at least
}

TEST(Soak, ReloadingLevel01KeepsTheHeapFlat) {
  const int loads = SoakLoads();
  Engine::LogCapture log;
  Orvo::RegisterGameComponents();
  size_t afterFirst100 = 0;
  {
    Engine::World world({.assetRoot = ORVO_ASSET_DIR, .seed = 1});
    Orvo::GameManager::Instance()->StartGame();
    world.RunFrame();  // the catalogue's first level is loaded at the end of this frame
    ASSERT_EQ(world.SceneName(), "level_01");
    for (int i = 1; i <= loads; ++i) {
      world.RunSeconds(1.0f);
      ASSERT_TRUE(world.LoadSceneNow("level_01")) << "load " << i;
      if (i == 100) afterFirst100 = HeapInUse();
    }
    const size_t afterLast = HeapInUse();  // after the last 100 loads
    std::printf(
        "soak: %d loads of level_01 (%zu objects each, %.0f s played); heap in use after load "
        "100: %zu bytes, after load %d: %zu bytes (%+.2f%%)\n",
        loads, world.Objects().Size(), world.Now(), afterFirst100, loads, afterLast,
        100.0 * (static_cast<double>(afterLast) - static_cast<double>(afterFirst100)) /
            static_cast<double>(afterFirst100));
    EXPECT_LE(static_cast<double>(afterLast), 1.05 * static_cast<double>(afterFirst100));
    EXPECT_GE(static_cast<double>(afterLast), 0.95 * static_cast<double>(afterFirst100));
  }
  EXPECT_EQ(log.Count(Engine::LogLevel::Error), 0)
      << (log.Entries().empty() ? "" : log.Entries()[0].text);
}

}  // namespace

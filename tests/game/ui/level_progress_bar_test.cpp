/*
 * Checks the filled share of the level's way as a pure function of start, finish and position, one
 * row per case.
 */
#include "game/ui/level_progress_bar.h"

#include <gtest/gtest.h>

namespace {

TEST(LevelProgressBarTest, TheShareOfTheWayRunIsClampedAndSafeAtDegenerateEnds) {
  struct Row {
    float startZ, finishZ, z;
    float progress;
    const char* why;
  };
  // The share is (z - startZ) / (finishZ - startZ), held to 0..1: 50 / 200 = 0.25. The last row's
  // quotient would be 0.5, so its 0 takes more than a clamp.
  const Row rows[] = {
      {0, 200, 0, 0.0f, "at the start: empty"},
      {0, 200, 50, 0.25f, "a quarter of the way"},
      {-3, 197, 197, 1.0f, "at the finish: full, from a start behind the origin"},
      {0, 200, 230, 1.0f, "past the finish, on the stairs: stays full"},
      {10, 200, 5, 0.0f, "pushed back behind the start: stays empty"},
      {50, 50, 50, 0.0f, "a finish on the start: no way to share, no division by zero"},
      {80, 20, 50, 0.0f, "a finish behind the start: empty, not negative"},
  };
  for (const Row& r : rows)
    EXPECT_FLOAT_EQ(Orvo::LevelProgressBar::Progress(r.startZ, r.finishZ, r.z), r.progress)
        << r.why;
}

}  // namespace

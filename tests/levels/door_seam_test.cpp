// The seams of every shipped level's doors: a post stands between neighbouring sides and their
// volumes lie apart by more than the master is wide, so a master run straight from his start
// makes at most one choice at each door.
#include "game/game_events.h"
#include "tests/support/level_run.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using Orvo::GameEventKind;

class DoorSeam : public TestSupport::LevelRun, public ::testing::WithParamInterface<int> {};

TEST_P(DoorSeam, AStraightRunPassesAtMostOneSideOfEachDoor) {
  const int level = GetParam();
  // The finger goes down and never moves: the master keeps the line he starts on.
  const Orvo::App::RunResult r = Play(level, "straight.json", 90);
  ASSERT_EQ(r.exitCode, 0) << r.story;
  std::map<std::string, int> passes;
  for (const auto* told : Of(r, GameEventKind::DoorPassed)) ++passes[told->event.name];
  for (const auto& [door, count] : passes)
    EXPECT_EQ(count, 1) << "level " << level << ": door " << door << " passed " << count
                        << " times in one straight run\n"
                        << r.story;
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, DoorSeam, ::testing::Values(1, 2, 3, 4));

}  // namespace

// Every shipped level as the program plays it: the autopilot wins it, a script that grows the
// crowd loses it in the finale, and a script that keeps a small crowd wins it there.
#include "apps/orvo/run.h"
#include "game/game_components.h"
#include "tests/support/level_run.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Orvo::GameEventKind;
using Orvo::App::RunResult;

enum class Finale { None, Climb, Stairs };

struct LevelCase {
  int level;
  const char* input;  // under tests/fixtures/levels; empty for the autopilot
  const char* outcome;
  Finale finale;  // the finale played, if the run reached one
  bool struck;    // the pyramid's apex chaser struck the master
  const char* why;
  friend void PrintTo(const LevelCase& c, std::ostream* os) {
    *os << "level " << c.level << ": " << c.why;
  }
};

class ShippedLevel : public TestSupport::LevelRun,
                     public ::testing::WithParamInterface<LevelCase> {};

TEST_P(ShippedLevel, PlaysToItsOutcome) {
  const LevelCase& c = GetParam();
  const RunResult r = Play(c.level, c.input, 90);
  ASSERT_EQ(r.exitCode, 0) << r.story;
  EXPECT_EQ(r.outcome, c.outcome) << c.why << "\n" << r.story;
  const bool climbed = Count(r, GameEventKind::PyramidRowStacked) > 0;
  const bool stairs = Count(r, GameEventKind::MasterPlaced) > 0;
  EXPECT_EQ(climbed, c.finale == Finale::Climb) << c.why << "\n" << r.story;
  EXPECT_EQ(stairs, c.finale == Finale::Stairs) << c.why << "\n" << r.story;
  EXPECT_EQ(Count(r, GameEventKind::ChaserStruck), c.struck ? 1 : 0) << c.why << "\n" << r.story;
  EXPECT_EQ(Count(r, GameEventKind::ButtonShown), 1) << "the run ends on the HUD's offer";
}

INSTANTIATE_TEST_SUITE_P(
    Levels, ShippedLevel,
    ::testing::Values(
        LevelCase{1, "", "win", Finale::Climb, false,
                  "the autopilot brings eight chasers to the stairs"},
        LevelCase{1, "level_01_grow.json", "fail", Finale::Climb, true,
                  "a grown crowd tops the stairs"},
        LevelCase{2, "", "win", Finale::Climb, false,
                  "the autopilot can not empty the lane of chasers: the stairs decide"},
        LevelCase{2, "level_02_grow.json", "fail", Finale::Climb, true,
                  "a grown crowd tops the stairs"},
        LevelCase{2, "level_02_finale_win.json", "win", Finale::Climb, false,
                  "twenty-seven chasers build six rows"},
        LevelCase{3, "", "win", Finale::Stairs, false,
                  "the autopilot brings seven chasers past the end line to the stairs"},
        LevelCase{3, "level_03_grow.json", "fail", Finale::Stairs, false,
                  "no pyramid is left for the master"},
        LevelCase{3, "level_03_finale_win.json", "win", Finale::Stairs, false,
                  "seventeen chasers leave pyramid 4 free"},
        LevelCase{4, "", "win", Finale::Stairs, false,
                  "the autopilot brings six chasers to the stairs"},
        LevelCase{4, "level_04_grow.json", "fail", Finale::Stairs, false,
                  "the master is left the top pyramid"},
        LevelCase{4, "level_04_finale_win.json", "win", Finale::Stairs, false,
                  "eight chasers leave pyramid 3 free"}));

struct GreedyCase {
  int level;
  const char* outcome;
  bool finale;  // the run reached the finale
  const char* why;
  friend void PrintTo(const GreedyCase& c, std::ostream* os) {
    *os << "level " << c.level << ": " << c.why;
  }
};

class GreedyOnShippedLevel : public TestSupport::LevelRun,
                             public ::testing::WithParamInterface<GreedyCase> {};

// What a player who takes the side leaving the largest crowd reaches on each shipped level, as
// the levels stand: the record of where the levels can be lost, not a goal forced on them.
TEST_P(GreedyOnShippedLevel, ReachesTheOutcomeItReachesToday) {
  const GreedyCase& c = GetParam();
  Orvo::App::Options o = RunOptions(ORVO_ASSET_DIR, c.level, "", 90);
  o.autopilot = false;
  o.greedy = true;
  const RunResult r = Orvo::App::PlayHeadless(o, nullptr);
  ASSERT_EQ(r.exitCode, 0) << r.story;
  EXPECT_EQ(r.outcome, c.outcome) << c.why << "\n" << r.story;
  bool finale = false;
  for (const auto* t : Of(r, GameEventKind::StageStarted)) finale |= t->event.name == "End";
  EXPECT_EQ(finale, c.finale) << c.why << "\n" << r.story;
}

INSTANTIATE_TEST_SUITE_P(
    Levels, GreedyOnShippedLevel,
    ::testing::Values(GreedyCase{1, "fail", true, "the grown crowd tops the stairs"},
                      GreedyCase{2, "fail", true, "the grown crowd tops the stairs"},
                      GreedyCase{3, "fail", true, "no pyramid is left for the master"},
                      GreedyCase{4, "fail", true, "the master is left the top pyramid"}));

struct PaceCase {
  int level;
  const char* why;
  friend void PrintTo(const PaceCase& c, std::ostream* os) {
    *os << "level " << c.level << ": " << c.why;
  }
};

class PaceOfShippedLevel : public TestSupport::LevelRun,
                           public ::testing::WithParamInterface<PaceCase> {};

// The autopilot's run, timed from the scene's load: an opening short enough to reach the first
// touch soon, a run long enough to be a level, and a finale that decides without a long watch.
TEST_P(PaceOfShippedLevel, TheAutopilotsRunKeepsTheLevelsPace) {
  const PaceCase& c = GetParam();
  const RunResult r = Play(c.level, "", 90);
  ASSERT_EQ(r.exitCode, 0) << r.story;
  const auto loaded = Of(r, GameEventKind::SceneLoaded);
  const auto outcome = Of(r, GameEventKind::Outcome);
  ASSERT_FALSE(loaded.empty()) << r.story;
  ASSERT_EQ(outcome.size(), 1u) << r.story;
  double play = -1, end = -1;
  for (const auto* t : Of(r, GameEventKind::StageStarted)) {
    if (t->event.name == "Play" && play < 0) play = t->time;
    if (t->event.name == "End" && end < 0) end = t->time;
  }
  ASSERT_GE(play, 0) << r.story;
  ASSERT_GE(end, 0) << c.why << ": the finale decides\n" << r.story;
  const double verdict = outcome[0]->time - loaded[0]->time;
  EXPECT_LE(play - loaded[0]->time, 4.0) << c.why << ": the opening\n" << r.story;
  EXPECT_GE(verdict, 25.0) << c.why << "\n" << r.story;
  EXPECT_LE(verdict, 50.0) << c.why << "\n" << r.story;
  EXPECT_LE(outcome[0]->time - end, 8.0) << c.why << ": the finale's watching\n" << r.story;
}

INSTANTIATE_TEST_SUITE_P(
    Levels, PaceOfShippedLevel,
    ::testing::Values(PaceCase{1, "the climb at the brisk pace, past a dead line and a hammer"},
                      PaceCase{2, "the climb at the brisk pace after six doors"},
                      PaceCase{3, "the stairs reached through the end line"},
                      PaceCase{4, "the stairs at the end of the longest lane"}));

}  // namespace

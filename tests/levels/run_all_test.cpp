// `orvo run --all`: one game from a level through level 6, the HUD's buttons pressed by taps.
// The shipped catalogue with the autopilot, and a small catalogue (tests/fixtures/levels/all)
// whose level 2 can not be won and whose level 4 names a scene that is not there.
#include "apps/orvo/run.h"
#include "engine/log.h"
#include "game/game_components.h"
#include "tests/support/level_run.h"

#include <gtest/gtest.h>

#include <regex>
#include <string>
#include <vector>

namespace {

using Orvo::GameEventKind;
using Orvo::App::Options;
using Orvo::App::RunResult;

const std::string kFixture = std::string(ORVO_FIXTURE_DIR) + "/levels/all";

class RunAll : public TestSupport::LevelRun {
 protected:
  static RunResult Play(const std::string& assets, int level, bool autopilot, float seconds = 60) {
    Options o = RunOptions(assets, level, autopilot ? "" : "all/input.json", seconds);
    o.all = true;
    return Orvo::App::PlayAll(o, nullptr);
  }
  static int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
  // Where `lines` appear in `story` one after the other; "" when they all do, else the first
  // missing.
  static std::string MissingInOrder(const std::string& story,
                                    const std::vector<std::string>& lines) {
    size_t at = 0;
    for (const std::string& line : lines) {
      at = story.find("] " + line + "\n", at);
      if (at == std::string::npos) return line;
    }
    return "";
  }
};

TEST_F(RunAll, TheAutopilotWinsEveryLevelFromOneThroughSixOnTheShippedData) {
  const RunResult r = Play(ORVO_ASSET_DIR, 1, true);
  ASSERT_EQ(r.exitCode, 0) << r.story;
  EXPECT_EQ(r.levelsWon, 6);
  // Levels begin in order, each from attempt 1 (a replay may follow), each in the scene a button
  // just loaded for it, whatever the catalogue names.
  const std::regex loaded(R"(\] scene (\S+) loaded\n)");
  const std::regex begins(R"(\] level (\d+) \(scene (\S+)\) begins, attempt (\d+)\n)");
  const std::sregex_iterator end;
  std::vector<std::string> scenes;
  for (auto it = std::sregex_iterator(r.story.begin(), r.story.end(), loaded); it != end; ++it)
    scenes.push_back((*it)[1]);
  size_t begun = 0;
  int level = 0, attempt = 0, replays = 0;
  for (auto it = std::sregex_iterator(r.story.begin(), r.story.end(), begins); it != end;
       ++it, ++begun) {
    const int l = std::stoi((*it)[1]), a = std::stoi((*it)[3]);
    EXPECT_TRUE(a == 1 ? l == level + 1 : l == level && a == attempt + 1) << (*it)[0] << r.story;
    replays += a > 1;
    level = l, attempt = a;
    ASSERT_LT(begun, scenes.size()) << r.story;
    EXPECT_EQ((*it)[2], scenes[begun]) << "the line names the scene loaded for it";
  }
  EXPECT_EQ(level, 6) << r.story;
  EXPECT_EQ(r.replays, replays);
  int wins = 0;
  for (const auto& t : r.events)
    wins += t.event.kind == GameEventKind::Outcome && t.event.name == "win";
  EXPECT_EQ(wins, 6);
  EXPECT_EQ(Count(r.story, "the next level button is pressed"), 5) << "none after level 6\n"
                                                                   << r.story;
  const std::string summary = "summary: 6 of 6 levels won, " + std::to_string(replays) +
                              (replays == 1 ? " replay" : " replays");
  EXPECT_EQ(MissingInOrder(r.story, {"level 6 won: the run is complete", summary}), "") << r.story;
}

struct StopRow {
  const char* why;
  int level;
  float seconds;
  int levelsWon, replays;
  std::vector<std::string> lines;  // told in this order
  const char* error = nullptr;     // the one error logged, if any
};

TEST_F(RunAll, ARunThatCanNotReachLevelSixStopsWith1AndSaysWhy) {
  const StopRow rows[] = {
      {"level 2 fails, is replayed twice, and its third failure stops the run",
       1,
       60,
       1,
       2,
       {"level 1 (scene all_win) begins, attempt 1", "the next level button is pressed",
        "level 2 (scene all_dead_line) begins, attempt 1", "the master dies",
        "the replay button is pressed", "level 2 (scene all_dead_line) begins, attempt 2",
        "the master dies", "the replay button is pressed",
        "level 2 (scene all_dead_line) begins, attempt 3", "the master dies",
        "the HUD shows the replay button", "level 2 failed 3 times: the run stops",
        "summary: 1 of 6 levels won, 2 replays, stopped in level 2"}},
      {"the next-level button of level 3 asks for a scene that is not there",
       3,
       60,
       1,
       0,
       {"level 3 (scene all_win) begins, attempt 1", "the next level button is pressed",
        "the next level button loaded no level 4: the run stops",
        "summary: 1 of 4 levels won, 0 replays, stopped in level 4"},
       "scene 'all_missing' not found"},
      {"an attempt still undecided when its seconds are up",
       1,
       2,
       0,
       0,
       {"level 1 (scene all_win) begins, attempt 1",
        "time ran out after 2 seconds of game time in attempt 1 of level 1, before the level was "
        "decided: "
        "the run stops",
        "summary: 0 of 6 levels won, 0 replays, stopped in level 1"}},
  };
  for (const StopRow& row : rows) {
    SCOPED_TRACE(row.why);
    Engine::LogCapture log;
    const RunResult r = Play(kFixture, row.level, false, row.seconds);
    EXPECT_EQ(r.exitCode, 1) << r.story;
    EXPECT_EQ(r.levelsWon, row.levelsWon);
    EXPECT_EQ(r.replays, row.replays);
    EXPECT_EQ(MissingInOrder(r.story, row.lines), "") << r.story;
    EXPECT_EQ(Count(r.story, "attempt 4"), 0) << r.story;
    EXPECT_EQ(log.Count(Engine::LogLevel::Error), row.error ? 1 : 0);
    if (row.error) {
      EXPECT_TRUE(log.Contains(Engine::LogLevel::Error, row.error));
    }
    Orvo::ResetProcessState();
  }
}

TEST_F(RunAll, EachAttemptIsPlayedFromItsOwnStart) {
  // Level 2 of the fixture kills the master on its dead line at the same moment of every attempt
  // only if the fingers start again with each one: the script from its time 0, the autopilot
  // surveying the new scene with its finger up (otherwise the master never sets off again).
  const struct {
    const char* why;
    bool autopilot;
  } rows[] = {{"the input script", false}, {"the autopilot", true}};
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    Engine::LogCapture log;
    const RunResult r = Play(kFixture, 2, row.autopilot);
    std::vector<double> loads, deaths;
    for (const auto& t : r.events) {
      if (t.event.kind == GameEventKind::SceneLoaded) loads.push_back(t.time);
      if (t.event.kind == GameEventKind::MasterDied) deaths.push_back(t.time);
    }
    ASSERT_EQ(loads.size(), 3u) << r.story;
    ASSERT_EQ(deaths.size(), 3u) << r.story;
    // The game's fixed physics steps fall at other moments of each attempt, so the contact may
    // come a frame sooner or later.
    constexpr double kFrame = 1.0 / 60.0 + 1e-6;
    for (size_t i = 1; i < 3; ++i)
      EXPECT_NEAR(deaths[i] - loads[i], deaths[0] - loads[0], kFrame) << r.story;
    EXPECT_EQ(log.Count(Engine::LogLevel::Warning), 0) << "no finger event dropped";
    Orvo::ResetProcessState();
  }
}

}  // namespace

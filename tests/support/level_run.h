// A fixture for playing levels as `orvo run` plays them, for the level suites: the options of a
// run, and the events of its story by kind. The process state is reset around each test by the
// suite's main (ProcessStateReset).
//   1. class Level01 : public TestSupport::LevelRun {};
//   2. const RunResult r = PlayHeadless(RunOptions(ORVO_ASSET_DIR, 1, "level_01_shrink.json", 60),
//   nullptr);
//   3. Of(r, GameEventKind::DoorPassed);  Count(r, GameEventKind::ButtonShown);
#pragma once

#include "apps/orvo/options.h"
#include "apps/orvo/run.h"
#include "apps/orvo/story.h"
#include "game/game_events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace TestSupport {

class LevelRun : public ::testing::Test {
 protected:
  // `orvo run` of level `level` (from 1) in `assets` for at most `seconds` of game time: with the
  // input script `input` under tests/fixtures/levels, or with the autopilot when it is empty.
  static Orvo::App::Options RunOptions(const std::string& assets, int level,
                                       const std::string& input, float seconds) {
    Orvo::App::Options o;
    o.command = Orvo::App::Options::Command::Run;
    o.assets = assets;
    o.level = level;
    o.seconds = seconds;
    if (input.empty())
      o.autopilot = true;
    else
      o.input = std::string(ORVO_FIXTURE_DIR) + "/levels/" + input;
    return o;
  }
  // A shipped level played with the story only collected.
  static Orvo::App::RunResult Play(int level, const std::string& input, float seconds,
                                   bool json = false) {
    Orvo::App::Options o = RunOptions(ORVO_ASSET_DIR, level, input, seconds);
    o.json = json;
    return Orvo::App::PlayHeadless(o, nullptr);
  }

  // The story's events of `kind`, in the order told.
  static std::vector<const Orvo::App::StoryPrinter::Told*> Of(const Orvo::App::RunResult& r,
                                                              Orvo::GameEventKind kind) {
    std::vector<const Orvo::App::StoryPrinter::Told*> out;
    for (const Orvo::App::StoryPrinter::Told& t : r.events)
      if (t.event.kind == kind) out.push_back(&t);
    return out;
  }
  static int Count(const Orvo::App::RunResult& r, Orvo::GameEventKind kind) {
    int n = 0;
    for (const Orvo::App::StoryPrinter::Told& t : r.events) n += t.event.kind == kind;
    return n;
  }
};

}  // namespace TestSupport

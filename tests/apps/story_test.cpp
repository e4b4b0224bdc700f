/*
 * Feeds game events to a StoryPrinter through GameEvents::Tell and Orvo::App::Tell, compares the
 * text it gathers in Lines(), and then plays one headless run for its exit code and story. The
 * events go to no printer by name, so each test builds its world and printer before it tells
 * anything. Kills are merged within a frame, which is why that test closes each frame with
 * EndFrame before it reads the lines.
 */
#include "apps/orvo/options.h"
#include "apps/orvo/run.h"
#include "apps/orvo/story.h"
#include "engine/world.h"
#include "game/game_events.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using Orvo::GameEvent;
using Orvo::GameEventKind;
using Orvo::GameEvents;
using Orvo::App::StoryPrinter;

// The search resumes one character after each hit, so overlapping matches count too: "aaa" holds
// "aa" twice.
int Count(const std::string& text, const std::string& part) {
  int n = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
  return n;
}

// One event stands for one kill: Killed("hammer", 7) says that the chasers went from 8 to 7.
GameEvent Killed(const char* cause, int32_t after) {
  return {.kind = GameEventKind::ChasersKilled,
          .name = cause,
          .before = after + 1,
          .after = after,
          .count = 1};
}

TEST(StoryPrinter, DeathsOfOneCauseInOneFrameMakeOneLine) {
  Engine::World world({.assetRoot = ORVO_ASSET_DIR});
  StoryPrinter story(world, false, nullptr);
  world.RunFrame();
  GameEvents::Tell(Killed("dead line", 9));
  GameEvents::Tell(Killed("dead line", 8));
  GameEvents::Tell(Killed("hammer", 7));  // another cause: a line of its own
  // The hammer's kill came in between, so this one starts a line of its own instead of joining the
  // first, which stays at 2 chasers and 8 left.
  GameEvents::Tell(Killed("dead line", 6));
  story.EndFrame();
  world.RunFrame();
  GameEvents::Tell(Killed("dead line", 5));  // the next frame: a new line
  story.EndFrame();
  const std::string& lines = story.Lines();
  // Five kills make four lines: 9 and 8 are merged, while 7, 6 and 5 stand alone. The merged line
  // shows the count after its last kill.
  EXPECT_EQ(Count(lines, "\n"), 4) << lines;
  EXPECT_NE(lines.find("2 chasers killed by the dead line, 8 left"), std::string::npos) << lines;
  EXPECT_NE(lines.find("1 chaser killed by the hammer, 7 left"), std::string::npos) << lines;
  EXPECT_NE(lines.find("1 chaser killed by the dead line, 5 left"), std::string::npos) << lines;
}

TEST(StoryPrinter, JsonLinesCarryTheEventsNumbersAndTheOutcomeEndsTheRunAtTheButton) {
  Engine::World world({.assetRoot = ORVO_ASSET_DIR});
  // With true the printer writes JSON; the tests of plain text pass false.
  StoryPrinter story(world, true, nullptr);
  GameEvents::Tell({.kind = GameEventKind::ButtonShown, .name = "replay"});
  EXPECT_FALSE(story.IsOver()) << "a button before any outcome ends nothing";
  GameEvents::Tell({.kind = GameEventKind::DoorPassed,
                    .name = "Door1",
                    .countOperator = Orvo::CountOperator::Mul,
                    .value = 2,
                    .before = 5,
                    .after = 10});
  // The outcome is stored at once, but the run is over only when a button is shown after it.
  GameEvents::Tell({.kind = GameEventKind::Outcome, .name = "win", .after = 0});
  EXPECT_EQ(story.Outcome(), "win");
  EXPECT_FALSE(story.IsOver());
  GameEvents::Tell({.kind = GameEventKind::ButtonShown, .name = "next level"});
  EXPECT_TRUE(story.IsOver());
  // No frame has run, hence frame 0 and time 0.0. The keys are in alphabetical order, and the
  // match goes from brace to brace, so an additional key would break it.
  EXPECT_NE(
      story.Lines().find(R"({"after":10,"before":5,"event":"door_passed","frame":0,"name":"Door1",)"
                         R"("operator":"Mul","time":0.0,"value":2})"),
      std::string::npos)
      << story.Lines();
}

// Code that holds no printer (the demo scene's components) tells every printer alive, and a
// printer gone hears nothing more.
TEST(StoryPrinter, LinesToldWithoutAPrinterAtHandReachEveryPrinterAliveAndNoneGone) {
  Engine::World world({.assetRoot = ORVO_ASSET_DIR});
  StoryPrinter story(world, false, nullptr);
  {
    StoryPrinter inner(world, false, nullptr);
    world.RunFrame();
    Orvo::App::Tell("gate {0} opens", 1);
    EXPECT_EQ(inner.Lines(), "[  0.017s] gate 1 opens\n");
  }
  // The inner printer is destroyed by now, and the outer one still gets the line. No frame ran in
  // between, so the time stamp is the same.
  Orvo::App::Tell("gate {0} opens", 2);
  EXPECT_EQ(story.Lines(), "[  0.017s] gate 1 opens\n[  0.017s] gate 2 opens\n");
}

TEST(RunHeadless, ALevelStillUndecidedWhenTheTimeRunsOutExitsWith1) {
  Orvo::App::Options o;
  o.command = Orvo::App::Options::Command::Run;
  o.assets = ORVO_ASSET_DIR;
  o.seconds = 3;  // still in the opening
  const Orvo::App::RunResult r = Orvo::App::PlayHeadless(o, nullptr);
  EXPECT_EQ(r.exitCode, 1);
  EXPECT_FALSE(r.outcome);
  EXPECT_NE(r.story.find("time ran out after 3 seconds of game time, before the level was decided"),
            std::string::npos)
      << r.story;
  EXPECT_NE(r.story.find("scene level_01 loaded"), std::string::npos) << "level 1 without --scene";
}

}  // namespace

/*
 * Plays a level up to its end line with EndLineStage as the End stage and checks that everything
 * then rests: the level has stopped, no outcome is decided and nothing is logged as a warning or
 * error. Control passes from the level scene to the running stage, and on to the finale once the
 * end line is reported.
 */
#include "game/level/stage/end_line_stage.h"

#include "tests/game/level/role/roles_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace RoleTest;
using Orvo::Level::Stage::PlayStage;
using Orvo::Level::Stage::StageId;

class EndLineStageTest : public RolesFixture {};

TEST_F(EndLineStageTest, AsTheFinaleItLeavesTheLevelStandingInItsEndStage) {
  UseLevel(Level(3));
  LevelScene& level = *world().CreateObject("LevelScene").AddComponent<LevelScene>();
  PlayStage& running = *world().CreateObject("PlayStage").AddComponent<PlayStage>();
  EndLineStage& finale = *world().CreateObject("EndLineStage").AddComponent<EndLineStage>();
  Master& master = MakeMaster();
  MakeGroup();
  world().RunFrame();  // no opening: the run starts at once
  ASSERT_TRUE(level.IsPlaying());
  EXPECT_EQ(level.GetStage(StageId::End), static_cast<Orvo::Level::Stage::IStage*>(&finale));

  running.StartRoleMotion();
  world().RunSeconds(0.5f);
  // Taken before the end line is reported, so the exact comparison five seconds later catches even
  // a small drift.
  const Engine::Vec3 reached = master.GetTransform().Position();
  ASSERT_GT(reached.z, 0.0f) << "the master ran";
  level.OnMaserReachedEndLine();  // chasers left: the End stage plays
  EXPECT_FALSE(level.IsPlaying());

  world().RunSeconds(5.0f);
  EXPECT_EQ(master.GetTransform().Position(), reached) << "nothing moves the master on";
  EXPECT_FALSE(master.IsForward());
  EXPECT_FALSE(level.IsPlaying());
  EXPECT_FALSE(level.IsOutcomeDecided()) << "no win or failure follows";
  EXPECT_EQ(log_.Count(Engine::LogLevel::Error), 0);
  EXPECT_EQ(log_.Count(Engine::LogLevel::Warning), 0);
}

}  // namespace

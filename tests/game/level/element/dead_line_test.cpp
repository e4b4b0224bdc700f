/*
 * Checks that a dead line kills crowd members and the master on entry, and that the deaths reach
 * the crowd count, the story and the level scene.
 */
#include "game/level/element/dead_line.h"

#include "tests/game/level/element/element_fixture.h"

#include <gtest/gtest.h>

namespace ElementTest {
namespace {

class DeadLineTest : public ElementFixture {};

TEST_F(DeadLineTest, KillsEveryChaserAndTheMasterThatEnters) {
  MakeLevel(3, "roles/chaser");
  Place<DeadLine>("elements/dead_line", Vec3(0, 0, 10));
  ChaserEntity& first = *group_->Entities()[1];
  ChaserEntity& second = *group_->Entities()[2];
  // Crowd members start with physics off, so without these calls the line would not notice them.
  first.EnablePhysics();
  second.EnablePhysics();
  world().RunFrame(0.02f);

  MoveTo(first, Vec3(1, 0, 10));
  EXPECT_FALSE(first.IsAlive());
  EXPECT_EQ(group_->AliveCount(), 2);
  MoveTo(second, Vec3(-1, 0, 10));
  EXPECT_FALSE(second.IsAlive());
  EXPECT_EQ(group_->AliveCount(), 1);
  const std::vector<GameEvent> kills = told_.EventsOf(GameEventKind::ChasersKilled);
  ASSERT_EQ(kills.size(), 2u) << "one story line per death";
  EXPECT_EQ(kills[0].name, "dead line");
  EXPECT_EQ(kills[0].count, 1);
  // The first death had already taken the crowd from 3 to 2.
  EXPECT_EQ(kills[1].before, 2);

  MoveMaster(Vec3(0, 0, 10));
  EXPECT_FALSE(body_->IsAlive());
  EXPECT_EQ(play_->stops, 1) << "the level scene heard of the master's death";
  EXPECT_EQ(told_.EventsOf(GameEventKind::ChasersKilled).size(), 2u)
      << "the master is not counted among the chasers";
}

}  // namespace
}  // namespace ElementTest

/*
 * Sends a runner and then the master into an end line at z = 10, counting stopped runs and started
 * finales, to show that the master's first arrival is the one that counts.
 */
#include "game/level/element/end_line.h"

#include "tests/game/level/element/element_fixture.h"

#include <gtest/gtest.h>

namespace ElementTest {
namespace {

class EndLineTest : public ElementFixture {};

TEST_F(EndLineTest, ChasersPassUnnoticedAndTheMasterReachesTheEndOnce) {
  MakeLevel(10);
  Place<EndLine>("elements/end_line", Vec3(0, 0, 10));
  ChaserEntity& runner = MakeRunner(Vec3(3, 0, 0));
  world().RunFrame(0.02f);

  MoveTo(runner, Vec3(1, 0, 10));
  EXPECT_EQ(play_->stops, 0) << "a chaser is no finisher";
  EXPECT_TRUE(runner.IsAlive());

  MoveMaster(Vec3(0, 0, 10));
  EXPECT_EQ(play_->stops, 1);
  EXPECT_EQ(end_->starts, 1) << "the finale follows the end line";
  body_->EnablePhysics();  // as if something let the body touch volumes again
  // Going out to z = 14 and back gives the volume a second entry to ignore.
  MoveMaster(Vec3(0, 0, 14));
  MoveMaster(Vec3(0, 0, 10));
  EXPECT_EQ(play_->stops, 1) << "the end is reached once";
  EXPECT_EQ(group_->AliveCount(), 10);
}

}  // namespace
}  // namespace ElementTest

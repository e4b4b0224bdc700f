#include "game/global/scene_level_info.h"

#include "engine/world.h"
#include "game/global/game_manager.h"
#include "tests/game/game_fixture.h"

#include <gtest/gtest.h>

namespace {

using GameTest::GameFixture;

class SceneLevelInfoTest : public GameFixture {};

// A level played from a file outside the catalogue (a generated one) brings its own lane, speed
// and crowd; the catalogue's records come back with the next level.
TEST_F(SceneLevelInfoTest, AScenesOwnRecordStandsInForTheCataloguesUntilTheLevelChanges) {
  Orvo::GameManager* gm = Orvo::GameManager::Instance();
  gm->StartGame();
  world().RunFrame();
  ASSERT_EQ(world().SceneName(), "flow_a");
  ASSERT_FLOAT_EQ(Orvo::CurrentLevelInfo()->groundWidth, 6);
  ASSERT_TRUE(world().LoadSceneTextNow(
      R"({"objects": [ {"id": "level_info", "components": [ {"type": "SceneLevelInfo",
          "levelInfo": {"groundWidth": 9, "masterSpeed": 12, "chaserCount": 18}} ]} ]})",
      "made", "/elsewhere/made.json"));
  const Orvo::Global::LevelInfo* info = Orvo::CurrentLevelInfo();
  ASSERT_NE(info, nullptr);
  EXPECT_FLOAT_EQ(info->groundWidth, 9);
  EXPECT_EQ(info->masterSpeed, 12);
  EXPECT_EQ(info->chaserCount, 18);
  EXPECT_FLOAT_EQ(info->chaserSpacing, 1) << "what the scene leaves out is a new record's";
  EXPECT_EQ(info->sceneName, "made") << "the replay button reloads the scene that runs";
  EXPECT_EQ(gm->GetCurrSceneLevelIndex(), 0) << "the progress is the catalogue's still";
  gm->PlayNextLevel();
  world().RunFrame();
  EXPECT_EQ(world().SceneName(), "flow_b");
  EXPECT_FLOAT_EQ(Orvo::CurrentLevelInfo()->groundWidth, 8);
}

}  // namespace

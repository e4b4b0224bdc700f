/*
 * Follows the level progress from the catalogue to the loaded scene. The settings turn an index
 * into a record, and the manager keeps the index and loads the scene that the record names at the
 * end of the frame. The fixtures differ only in their asset root: a catalogue of four levels, one
 * of two, and none at all. The last two show what callers get when there is no record: null and a
 * logged error.
 */
#include "core/singleton/instance_container.h"
#include "engine/world.h"
#include "game/global/game_manager.h"
#include "game/global/level_info.h"
#include "game/global/level_settings.h"
#include "tests/game/game_fixture.h"

#include <gmock/gmock.h>

namespace {

using namespace Orvo;
using Orvo::Global::LevelInfo;
using Orvo::Global::LevelSettings;
using GameTest::GameFixture;

class GameManagerTest : public GameFixture {};

TEST_F(GameManagerTest, NewLevelRecordTakesItsDefaults) {
  const LevelInfo info;
  EXPECT_EQ(info.sceneName, "level_01");
  EXPECT_FLOAT_EQ(info.groundWidth, 10);
  EXPECT_EQ(info.masterSpeed, 10);
  EXPECT_EQ(info.chaserCount, 10);
  EXPECT_FLOAT_EQ(info.chaserSpacing, 1);
}

TEST_F(GameManagerTest, IndicesPlayTheFirstFourThenAlternateTheLastTwo) {
  LevelSettings* settings = LevelSettings::Instance();
  ASSERT_NE(settings, nullptr);
  // index -> scene of the record it selects
  const std::pair<int, const char*> rows[] = {{0, "flow_a"}, {1, "flow_b"}, {2, "flow_c"},
                                              {3, "flow_d"}, {4, "flow_c"}, {5, "flow_d"},
                                              {6, "flow_c"}, {7, "flow_d"}};
  // With four records, an index from 4 on selects record 2 + (index - 4) % 2: index 6 gives 2,
  // which is flow_c, and index 7 gives 3, which is flow_d.
  for (const auto& [index, scene] : rows) {
    const LevelInfo* info = settings->GetLevelInfo(index);
    ASSERT_NE(info, nullptr) << index;
    EXPECT_EQ(info->sceneName, scene) << index;
  }
  EXPECT_EQ(settings->LevelCount(), 4);
  EXPECT_EQ(settings->GetLevelInfo(0)->masterSpeed, 8) << "values come from the asset";
  // The 10 is the default checked in the first test, so this record does not set its own speed.
  EXPECT_EQ(settings->GetLevelInfo(1)->masterSpeed, 10) << "and defaults fill what it leaves out";
}

TEST_F(GameManagerTest, TheManagerIsMadeOnFirstUseAndSurvivesLoads) {
  GameManager* gm = GameManager::Instance();
  ASSERT_NE(gm, nullptr);
  EXPECT_EQ(gm->GetSceneObject().Name(), "_Singleton_GameManager");
  gm->StartGame();
  // StartGame only asks for the load; the scene's name changes once a frame has run.
  world().RunFrame();
  EXPECT_EQ(world().SceneName(), "flow_a");
  // The same pointer after a load means that the manager was kept, not made anew.
  EXPECT_EQ(GameManager::Instance(), gm);
}

TEST_F(GameManagerTest, NextLevelRaisesTheIndexAndReplayKeepsIt) {
  GameManager* gm = GameManager::Instance();
  gm->StartGame();
  world().RunFrame();
  gm->PlayNextLevel();
  EXPECT_EQ(gm->GetCurrSceneLevelIndex(), 1);
  ASSERT_NE(gm->CurrLevelInfo(), nullptr);
  EXPECT_EQ(gm->CurrLevelInfo()->sceneName, "flow_b") << "known before the scene has loaded";
  world().RunFrame();
  EXPECT_EQ(world().SceneName(), "flow_b");
  gm->ReplayCurrLevel();
  world().RunFrame();
  EXPECT_EQ(gm->GetCurrSceneLevelIndex(), 1);
  EXPECT_EQ(world().SceneName(), "flow_b");
  // No frame runs between these calls, so the index rises at each call without waiting for a load:
  // 1 + 4 = 5, which selects record 3.
  for (int i = 0; i < 4; ++i) gm->PlayNextLevel();
  EXPECT_EQ(gm->GetCurrSceneLevelIndex(), 5);
  EXPECT_EQ(gm->CurrLevelInfo()->sceneName, "flow_d");
}

TEST_F(GameManagerTest, AFreshProcessStartsAtTheFirstLevel) {
  // Raises the index to 2 first, so the 0 below can only come from the restart.
  GameManager::Instance()->PlayNextLevel();
  GameManager::Instance()->PlayNextLevel();
  RestartWorld();
  EXPECT_EQ(GameManager::Instance()->GetCurrSceneLevelIndex(), 0);
}

TEST_F(GameManagerTest, InstanceYieldsNothingOnceQuitHasBegun) {
  ASSERT_NE(GameManager::Instance(), nullptr);
  world().Quit();
  // Code that runs during shutdown has to expect null here, even though the manager existed a
  // moment ago.
  EXPECT_EQ(GameManager::Instance(), nullptr);
}

class ShortCatalogueTest : public GameFixture {
 protected:
  ShortCatalogueTest() : GameFixture(std::string(ORVO_FIXTURE_DIR) + "/game_short") {}
};

// The alternation of the last two levels does not rescue a short catalogue: index 2 is still among
// the first four and is looked up directly, and two records end at index 1.
TEST_F(ShortCatalogueTest, AnIndexPastTheEndIsAMissingLevelAndLoadsNothing) {
  GameManager* gm = GameManager::Instance();
  gm->StartGame();
  world().RunFrame();
  ASSERT_EQ(world().SceneName(), "only_a");
  gm->PlayNextLevel();
  world().RunFrame();
  ASSERT_EQ(world().SceneName(), "only_b");
  // Drops earlier messages, so the errors checked below come from this step.
  log_.Clear();
  gm->PlayNextLevel();  // index 2 of a two-record catalogue
  world().RunFrame();
  EXPECT_EQ(world().SceneName(), "only_b") << "nothing is loaded";
  EXPECT_EQ(gm->CurrLevelInfo(), nullptr);
  EXPECT_TRUE(
      log_.Contains(Engine::LogLevel::Error,
                    "LevelSettings->GetLevelInfo: level index [2] has NO record, the catalogue "
                    "holds [2] levels"));
  // The second of two errors: the lookup reports the missing record, then the manager reports that
  // it loads nothing.
  EXPECT_TRUE(
      log_.Contains(Engine::LogLevel::Error, "level index [2] has NO record, nothing is loaded"));
}

class NoCatalogueTest : public GameFixture {
 protected:
  NoCatalogueTest() : GameFixture(std::string(ORVO_FIXTURE_DIR) + "/engine") {}
};

TEST_F(NoCatalogueTest, AMissingCatalogueHasNoFallback) {
  EXPECT_EQ(LevelSettings::Instance(), nullptr);
  EXPECT_TRUE(
      log_.Contains(Engine::LogLevel::Error,
                    "SingletonUtil->Create: can NOT create singleton [LevelSettings] by provider "
                    "[LevelSettingsProvider]"));
  // The manager itself is still made without a catalogue; only its level record is null.
  EXPECT_EQ(GameManager::Instance()->CurrLevelInfo(), nullptr);
}

}  // namespace

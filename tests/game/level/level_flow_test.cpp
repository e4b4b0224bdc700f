#include "engine/touch.h"
#include "engine/ui_widgets.h"
#include "engine/world.h"
#include "game/global/game_manager.h"
#include "game/level/level_scene.h"
#include "game/level/role/chaser_group.h"
#include "game/level/role/master.h"
#include "game/ui/ui_controller.h"
#include "tests/game/game_fixture.h"
#include "tests/support/digest.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

namespace {

using namespace Orvo;

// A level scene loaded from level data plays from the first swipe to the master's win: the
// crowd (its leader alone, without an opening to spawn the rest) dies in the end-trigger volume.
class LevelFlowTest : public GameTest::GameFixture {};

TEST_F(LevelFlowTest, AScriptedSwipeRunsTheLevelToAWinAndTheNextLevelButton) {
  ASSERT_TRUE(world().LoadSceneNow("flow_run"))
      << (log_.Entries().empty() ? "" : log_.Entries()[0].text);
  std::string error;
  ASSERT_TRUE(
      world().Touch().PlayScriptFile(GameTest::FixtureDir() + "/flow_run_input.json", error))
      << error;
  Level::LevelScene* scene = CurrentLevelScene();
  ASSERT_NE(scene, nullptr);
  Level::Role::Master* master = scene->Master();
  Level::Role::ChaserGroup* group = scene->ChaserGroup();
  ASSERT_NE(master, nullptr);
  ASSERT_NE(group, nullptr);
  UI_Controller* hud = UI_Controller::Instance();
  ASSERT_NE(hud, nullptr);

  world().RunSeconds(0.1f);
  EXPECT_TRUE(scene->IsPlaying()) << "no opening: the running stage starts at once";
  EXPECT_TRUE(hud->startTops->IsActiveSelf());
  EXPECT_FALSE(master->IsForward());

  world().RunSeconds(0.6f);  // the finger went down at 0.2 s and moved 100 px at 0.5 s
  EXPECT_TRUE(master->IsForward());
  EXPECT_FALSE(hud->startTops->IsActiveSelf());
  // 100 px of a 1080 px screen at the default scale, times the 6 m lane of the first level.
  EXPECT_NEAR(master->EntityTrans()->Position().x, 6.0f * 100.0f / (0.9f * 1080.0f), 1e-4f);
  EXPECT_TRUE(group->IsFollowing());

  // At 8 m/s the body reaches the volume at z = 20 a little after 2.5 s; the crowd dies there.
  world().RunSeconds(2.5f);
  EXPECT_EQ(group->AliveCount(), 0);
  EXPECT_FALSE(scene->IsPlaying());
  EXPECT_FALSE(master->IsForward()) << "the run stopped";
  EXPECT_FALSE(hud->nextLevelButton->GetSceneObject().IsActiveSelf());

  world().RunSeconds(3.1f);  // three seconds after the win
  EXPECT_TRUE(hud->nextLevelButton->GetSceneObject().IsActiveSelf());
  EXPECT_EQ(hud->nextLevelTitleText->text, "LEVEL 1\nSUCCESSED");
  EXPECT_FALSE(hud->currenLevelButton->GetSceneObject().IsActiveSelf());

  hud->nextLevelButton->Click();
  world().RunFrame();
  EXPECT_EQ(world().SceneName(), "flow_b") << "the next record of the catalogue";
  EXPECT_EQ(GameManager::Instance()->GetCurrSceneLevelIndex(), 1);
  EXPECT_EQ(log_.Count(Engine::LogLevel::Error), 0);
}

// Every object's name and world pose, in scene order, folded into one number.
uint64_t Digest(Engine::World& world) {
  std::vector<Engine::SceneObject*> all;
  Engine::detail::CollectInOrder(world.Objects(), false, all);
  TestSupport::Fnv1a h;
  for (Engine::SceneObject* o : all) {
    h.Mix(o->Name());
    const Engine::Vec3 p = o->GetTransform().Position();
    const Engine::Quat q = o->GetTransform().Rotation();
    h.Mix(&p, sizeof p);
    h.Mix(&q, sizeof q);
    const bool active = o->IsActiveSelf();
    h.Mix(&active, sizeof active);
  }
  return h.value;
}

TEST_F(LevelFlowTest, TheSameSeedAndInputGiveTheSameGame) {
  uint64_t digests[2] = {};
  for (uint64_t& digest : digests) {
    RestartWorld(11);
    ASSERT_TRUE(world().LoadSceneNow("flow_run"));
    std::string error;
    ASSERT_TRUE(
        world().Touch().PlayScriptFile(GameTest::FixtureDir() + "/flow_run_input.json", error));
    world().RunFrames(240);
    digest = Digest(world());
  }
  EXPECT_EQ(digests[0], digests[1]);
}

}  // namespace

/*
 * Drives the running stage through the swipe input and watches the roles, the camera and the hint.
 * The stage begins in the first frame but holds everything still until a move arrives; that first
 * move starts the run and each later one only shifts the master sideways. Stopping ends this, and
 * moves are then ignored.
 */
#include "engine/camera_rig.h"
#include "game/global/preferences.h"
#include "game/input/screen_input.h"
#include "tests/game/level/role/roles_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace RoleTest;
using Orvo::Level::Stage::PlayStage;

// A level with the real running stage, the master, the crowd, the swipe input and a HUD.
class PlayStageTest : public RolesFixture {
 protected:
  // The stage is activated only once its camera is set. The master, crowd, input and HUD follow,
  // and all must exist before the closing frame, in which the stage starts.
  PlayStageTest() {
    UseLevel(Level(4, /*groundWidth=*/6));
    Engine::SceneObject& level = world().CreateObject("LevelScene");
    scene_ = level.AddComponent<LevelScene>();
    Engine::SceneObject& stageObject = world().CreateObject("PlayStage");
    stageObject.SetActive(false);
    stage_ = stageObject.AddComponent<PlayStage>();
    camera_ = world().CreateObject("RunCamera").AddComponent<Engine::VirtualCamera>();
    // Switched off beforehand, so finding it enabled later proves that the stage did it.
    camera_->SetEnabled(false);
    stage_->mainVirtualCamera = camera_;
    stageObject.SetActive(true);
    master_ = &MakeMaster();
    group_ = &MakeGroupWithPanel(panel_, label_);
    input_ = world().CreateObject("Input").AddComponent<Orvo::ScreenInput>();
    hud_ = &MakeHud();
    world().RunFrame();  // no opening: the running stage starts in the first frame
  }
  bool TipsShown() const { return hud_->startTops->IsActiveSelf(); }

  PlayStage* stage_ = nullptr;
  Engine::VirtualCamera* camera_ = nullptr;
  Master* master_ = nullptr;
  ChaserGroup* group_ = nullptr;
  Engine::SceneObject* panel_ = nullptr;
  Engine::Text* label_ = nullptr;
  Orvo::ScreenInput* input_ = nullptr;
  UI_Controller* hud_ = nullptr;
};

TEST_F(PlayStageTest, BeforeTheFirstSwipeEverythingWaitsWithTheCountAndTheHintShown) {
  EXPECT_TRUE(camera_->IsEnabled());
  EXPECT_EQ(camera_->priority, Orvo::Global::Preferences::VIRTUAL_CAMERA_PRIORITY_ACTIVE);
  EXPECT_TRUE(panel_->IsActiveSelf());
  EXPECT_TRUE(TipsShown());
  EXPECT_FALSE(stage_->IsMasterMoving());
  const float z = master_->GetTransform().Position().z;
  world().RunSeconds(0.5f);
  EXPECT_FLOAT_EQ(master_->GetTransform().Position().z, z) << "nothing runs yet";
}

TEST_F(PlayStageTest, TheFirstSwipeStartsTheRunAndLaterOnesOnlySteer) {
  input_->onMove.Invoke(0.0f);  // a resting finger's first delta still starts the run
  EXPECT_TRUE(stage_->IsMasterMoving());
  EXPECT_TRUE(master_->IsForward());
  EXPECT_TRUE(group_->IsFollowing());
  EXPECT_FALSE(TipsShown());
  const float x = master_->EntityTrans()->Position().x;
  EXPECT_FLOAT_EQ(x, 0.0f) << "a delta of 0 does not move the master";
  // A delta is a share of the lane's width: 0.25 of 6 m moves the master 1.5 m.
  input_->onMove.Invoke(0.25f);  // a quarter of the 6 m lane
  EXPECT_FLOAT_EQ(master_->EntityTrans()->Position().x, 1.5f);
  // Brought back by hand, because a second start would hide the hint again and so give itself
  // away.
  hud_->ShowStartTips();
  input_->onMove.Invoke(0.0f);
  EXPECT_TRUE(TipsShown()) << "a second start changes nothing: the hint is not hidden again";
  world().RunSeconds(1.0f);
  EXPECT_GT(master_->GetTransform().Position().z, 9.0f) << "runs at the level's speed";
}

TEST_F(PlayStageTest, StoppingIdlesBothRolesAndMovesAreIgnoredAfterwards) {
  input_->onMove.Invoke(0.0f);
  stage_->StopRoleMotion();
  EXPECT_FALSE(stage_->IsMasterMoving());
  EXPECT_FALSE(master_->IsForward());
  EXPECT_FALSE(group_->IsFollowing());
  // Called on the stage directly, so it is the stage itself that must refuse the move while the
  // roles stand.
  stage_->MoveRole(0.5f);
  EXPECT_FLOAT_EQ(master_->EntityTrans()->Position().x, 0.0f);
  stage_->StopRoleMotion();  // on roles that stand already: harmless
}

TEST_F(PlayStageTest, TheMastersWinCallsTheEndActionFourSecondsLater) {
  int ended = 0;
  stage_->MasterWin([&] { ++ended; });
  // The two waits enclose the four seconds: nothing at 3.98 s, one call by 4.02 s.
  world().RunSeconds(3.98f);
  EXPECT_EQ(ended, 0);
  world().RunSeconds(0.04f);
  EXPECT_EQ(ended, 1);
  stage_->MasterWin(nullptr);  // no end action: nothing after the four seconds
  world().RunSeconds(4.5f);
  EXPECT_EQ(ended, 1);
}

}  // namespace

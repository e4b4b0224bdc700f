#include "engine/ui_widgets.h"
#include "engine/world.h"
#include "game/game_events.h"
#include "game/global/game_manager.h"
#include "game/input/screen_input.h"
#include "game/level/level_scene.h"
#include "game/level/stage/play_stage.h"
#include "game/level/stage/stage.h"
#include "game/ui/level_result_panel.h"
#include "game/ui/ui_controller.h"
#include "tests/game/game_fixture.h"
#include "tests/support/event_recorder.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace {

using namespace Orvo;
using Orvo::Level::LevelScene;
using Orvo::Level::Stage::StageId;
using ::testing::ElementsAre;

std::vector<std::string> g_calls;

// A stage that only records being played.
class ProbeStage : public Level::Stage::Stage {
 public:
  ::Orvo::Level::Stage::StageId id = ::Orvo::Level::Stage::StageId::End;
  std::string label = "stage";
  ::Orvo::Level::Stage::StageId StageId() const override { return id; }
  void PlayStart() override { g_calls.push_back(label + ".PlayStart"); }
};

// A running stage whose role operations are recorded instead of moving roles.
class ProbePlayStage : public Level::Stage::PlayStage {
 public:
  void PlayStart() override { g_calls.push_back("play.PlayStart"); }
  void StartRoleMotion() override { g_calls.push_back("play.StartRoleMotion"); }
  void StopRoleMotion() override { g_calls.push_back("play.StopRoleMotion"); }
  void MoveRole(float delta) override {
    g_calls.push_back("play.MoveRole " + std::to_string(delta));
  }
  void MasterWin(std::function<void()> endAction) override {
    g_calls.push_back("play.MasterWin");
    if (endAction) endAction();
  }
};

class LevelSceneTest : public GameTest::GameFixture {
 protected:
  LevelSceneTest() {
    g_calls.clear();
    scene_ = CreateObject("level").AddComponent<LevelScene>();
  }
  // Objects created in code go live in the order they are made, so the level scene comes first.
  ProbeStage& AddStage(StageId id, std::string label) {
    // Set up while inactive, so it registers under its id when it comes alive.
    Engine::SceneObject& o = CreateObject(label);
    o.SetActive(false);
    auto* s = o.AddComponent<ProbeStage>();
    s->id = id;
    s->label = std::move(label);
    o.SetActive(true);
    return *s;
  }
  ProbePlayStage& AddPlayStage() { return *CreateObject("play").AddComponent<ProbePlayStage>(); }
  // The HUD's other widgets, which these tests do not look at.
  static void WireTheRest(UI_Controller& hud) {
    hud.nextLevelButton = Engine::CreateObject("next").AddComponent<Engine::Button>();
    hud.nextLevelTitleText = Engine::CreateObject("next title").AddComponent<Engine::RichText>();
    hud.levelNumber = Engine::CreateObject("number").AddComponent<Engine::RichText>();
    hud.startTops = &Engine::CreateObject("tips");
  }
  ScreenInput& AddInput() { return *CreateObject("input").AddComponent<ScreenInput>(); }
  Engine::SceneObject& CreateObject(const std::string& name) { return Engine::CreateObject(name); }

  LevelScene* scene_ = nullptr;
};

TEST_F(LevelSceneTest, RegistersWithTheManagerAndUnregistersWhenDestroyed) {
  EXPECT_EQ(GameManager::Instance()->CurrLevelScene(), scene_);
  Engine::Destroy(scene_->GetSceneObject());
  world().RunFrame();
  EXPECT_EQ(GameManager::Instance()->CurrLevelScene(), nullptr);
}

TEST_F(LevelSceneTest, MissingStagesCountAsEndedAtOnce) {
  // No Start stage: the Play stage starts in the same step; no End stage: nothing after it.
  AddPlayStage();
  world().RunFrame();
  EXPECT_THAT(g_calls, ElementsAre("play.PlayStart"));
  EXPECT_TRUE(scene_->IsPlaying());
}

TEST_F(LevelSceneTest, TheFirstStageRegisteredForAnIdIsTheOneStarted) {
  AddStage(StageId::End, "first end");
  AddStage(StageId::End, "second end");
  world().RunFrame();  // no Start, no Play: straight to End
  EXPECT_THAT(g_calls, ElementsAre("first end.PlayStart"));
}

TEST_F(LevelSceneTest, MovesReachTheRunningStageOnlyWhileItRuns) {
  ProbeStage& start = AddStage(StageId::Start, "start");
  AddPlayStage();
  ScreenInput& input = AddInput();
  world().RunFrame();
  input.onMove.Invoke(0.5f);  // during the opening: dropped
  start.OnPlayEnd();          // the opening reports its end: Play begins
  input.onMove.Invoke(0.0f);  // the first delta starts the run even when it is 0
  input.onMove.Invoke(0.25f);
  scene_->OnMaserReachedEndLine();  // the run ends (no End stage here)
  input.onMove.Invoke(0.5f);        // after the run: dropped
  EXPECT_THAT(g_calls, ElementsAre("start.PlayStart", "play.PlayStart", "play.StartRoleMotion",
                                   "play.MoveRole 0.000000", "play.StartRoleMotion",
                                   "play.MoveRole 0.250000", "play.StopRoleMotion"));
}

TEST_F(LevelSceneTest, ReachingTheEndWithChasersLeftStartsTheFinale) {
  AddPlayStage();
  AddStage(StageId::End, "finale");
  world().RunFrame();
  scene_->OnMaserReachedEndLine();
  EXPECT_THAT(g_calls, ElementsAre("play.PlayStart", "play.StopRoleMotion", "finale.PlayStart"));
  EXPECT_FALSE(scene_->IsPlaying());
}

TEST_F(LevelSceneTest, ACrowdThatDiesOutMakesTheMasterWinWithoutAFinale) {
  AddPlayStage();
  AddStage(StageId::End, "finale");
  world().RunFrame();
  scene_->OnChaserGroupDead();
  scene_->OnChaserGroupDead();  // a second report finds no running stage
  EXPECT_THAT(g_calls, ElementsAre("play.PlayStart", "play.StopRoleMotion", "play.MasterWin"));
}

TEST_F(LevelSceneTest, CrowdDeathDuringTheFinaleChangesNothing) {
  AddPlayStage();
  AddStage(StageId::End, "finale");
  world().RunFrame();
  scene_->OnStageEnd(StageId::Play);  // the master's body entered the finale trigger
  scene_->OnChaserGroupDead();
  scene_->OnMaserReachedEndLine();  // a late end-line report: no running stage any more
  EXPECT_THAT(g_calls, ElementsAre("play.PlayStart", "finale.PlayStart"));
}

TEST_F(LevelSceneTest, EachStageStartsOncePerLevel) {
  AddPlayStage();
  AddStage(StageId::End, "finale");
  world().RunFrame();
  scene_->OnStageEnd(StageId::Play);  // the master's body entered the finale volume
  scene_->OnStageEnd(StageId::Play);  // and a second one of them
  scene_->OnMaserReachedEndLine();    // then the end line, during the finale
  EXPECT_THAT(g_calls, ElementsAre("play.PlayStart", "finale.PlayStart"));
}

TEST_F(LevelSceneTest, AnEndLineWithoutAFinaleStartsNoStageTwice) {
  // No End stage: a finale volume leaves the running stage set, and the end line then ends it;
  // the End slot, already counted as played, is not asked for again.
  AddPlayStage();
  world().RunFrame();
  scene_->OnStageEnd(StageId::Play);
  scene_->OnMaserReachedEndLine();
  scene_->OnMaserReachedEndLine();
  EXPECT_THAT(g_calls, ElementsAre("play.PlayStart", "play.StopRoleMotion"));
}

TEST_F(LevelSceneTest, ASwipeAfterTheLevelSceneIsGoneReachesNothing) {
  ScreenInput& input = AddInput();
  AddPlayStage();
  world().RunFrame();
  ASSERT_TRUE(input.onMove.HasListeners());
  Engine::Destroy(scene_->GetSceneObject());
  world().RunFrame();
  EXPECT_FALSE(input.onMove.HasListeners()) << "the level scene's listener went with it";
  input.onMove.Invoke(0.5f);  // used freed memory before
  EXPECT_THAT(g_calls, ElementsAre("play.PlayStart"));
}

TEST_F(LevelSceneTest, TellsStagesDeathsAndTheOutcomeOnceEach) {
  TestSupport::EventRecorder told;
  AddPlayStage();
  world().RunFrame();
  scene_->OnMasterDead();
  scene_->TellOutcome(true);  // decided already: a late win changes nothing
  EXPECT_THAT(told.Lines(), ElementsAre("stage_started Play", "master_died ", "outcome fail"));
}

TEST_F(LevelSceneTest, MasterDeathStopsEverythingAndOffersAReplayOneSecondLater) {
  Engine::SceneObject& replay = Engine::CreateObject("replay");
  auto* replayButton = replay.AddComponent<Engine::Button>();
  auto* replayTitle = Engine::CreateObject("replay title").AddComponent<Engine::RichText>();
  Engine::SceneObject& hudObject = Engine::CreateObject("hud");
  hudObject.SetActive(false);  // wired up before it comes alive, as level data would be
  auto* hud = hudObject.AddComponent<UI_Controller>();
  hud->currenLevelButton = replayButton;
  hud->currentLevelTitleText = replayTitle;
  WireTheRest(*hud);
  hudObject.SetActive(true);
  AddPlayStage();
  AddStage(StageId::End, "finale");
  world().RunFrame();
  replay.SetActive(false);  // hidden until the replay is offered
  scene_->OnMasterDead();
  EXPECT_THAT(g_calls, ElementsAre("play.PlayStart", "play.StopRoleMotion"))
      << "no finale after a death";
  scene_->OnMaserReachedEndLine();  // a later end-line report changes nothing
  EXPECT_THAT(g_calls, ElementsAre("play.PlayStart", "play.StopRoleMotion"));
  world().RunSeconds(0.98f);
  EXPECT_FALSE(replay.IsActiveSelf());
  world().RunSeconds(0.04f);
  EXPECT_TRUE(replay.IsActiveSelf()) << "shown one second after the death";
  EXPECT_EQ(replayTitle->text, "LEVEL 1\nFAILED");
}

TEST_F(LevelSceneTest, ReplayOfferIsDroppedWhenTheSceneIsUnloadedFirst) {
  Engine::SceneObject& replay = Engine::CreateObject("replay");
  Engine::SceneObject& hudObject = Engine::CreateObject("hud");
  hudObject.SetActive(false);
  auto* hud = hudObject.AddComponent<UI_Controller>();
  hud->currenLevelButton = replay.AddComponent<Engine::Button>();
  hud->currentLevelTitleText = Engine::CreateObject("title").AddComponent<Engine::RichText>();
  WireTheRest(*hud);
  hudObject.SetActive(true);
  replay.MarkSurviveLoads();  // stands for the next scene's HUD
  AddPlayStage();
  world().RunFrame();
  replay.SetActive(false);
  scene_->OnMasterDead();
  Engine::Destroy(scene_->GetSceneObject());
  world().RunSeconds(1.5f);
  EXPECT_FALSE(replay.IsActiveSelf());
}

TEST_F(LevelSceneTest, ResultPanelIsCopiedFromItsTemplateAndShowsTheOutcome) {
  const size_t before = world().Objects().Size();
  scene_->ShowResultPanel(true);
  EXPECT_EQ(world().Objects().Size(), before) << "no template: nothing is copied";

  Engine::SceneObject& tmpl = Engine::CreateObject("panel template");
  auto* panel = tmpl.AddComponent<LevelResultPanel>();
  panel->titleText = tmpl.AddComponent<Engine::Text>();
  scene_->resultPanelPrefab = panel;
  scene_->ShowResultPanel(false);
  const auto panels = world().FindObjectsOfType<LevelResultPanel>();
  ASSERT_EQ(panels.size(), 2u);
  EXPECT_EQ(panels[0]->titleText->text, "") << "the template itself is left alone";
  EXPECT_EQ(panels[1]->titleText->text, "LOSE");
  EXPECT_NE(panels[1]->titleText.Get(), panel->titleText.Get()) << "the copy has its own label";
}

}  // namespace

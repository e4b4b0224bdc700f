/*
 * Loads a small scene holding the HUD, drives it through its public calls and real taps, and
 * checks texts, visibility, scene loads and lifetimes. LoadHud loads at once, so what creation
 * sets can be checked before a frame runs, while the level number is read after one RunFrame.
 * Objects that may be destroyed are held in Engine::Ref, which turns false when its object goes.
 * The title and button tables restart the world for every row, so none begins with the HUD of the
 * row before.
 */
#include "game/ui/ui_controller.h"

#include "engine/scene_object.h"
#include "engine/touch.h"
#include "engine/transform.h"
#include "engine/ui_widgets.h"
#include "engine/world.h"
#include "game/global/game_info.h"
#include "game/global/game_manager.h"
#include "game/ui/ui_components.h"
#include "game/ui/ui_show_dis_count_effect.h"
#include "tests/game/game_fixture.h"
#include "tests/support/event_recorder.h"
#include "tests/support/tap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// The "ui_flow" fixture: its catalogue is ui_flow_a, ui_flow_b, ui_flow_a, and ui_flow_a holds
// the HUD, so the buttons' scene loads can be watched.
class HudTest : public GameTest::GameFixture {
 protected:
  HudTest() : GameFixture(GameTest::FixtureDir() + "/ui_flow") {
    Orvo::RegisterUiAndInputComponents();
  }

  // The HUD makes itself the instance while the scene loads, so no frame is needed here. The
  // reference is good only while that scene stays loaded.
  UI_Controller& LoadHud() {
    EXPECT_TRUE(world().LoadSceneNow("ui_flow_a"));
    UI_Controller* hud = UI_Controller::Instance();
    EXPECT_NE(hud, nullptr);
    return *hud;
  }

  // A root entry may be null, hence the test before its name is read. The pointer goes stale once
  // the scene is replaced, so a caller that looks at it afterwards keeps it in a Ref.
  Engine::SceneObject* Marker() const {
    for (Engine::SceneObject* root : world_->Objects().Roots())
      if (root && root->Name() == "SceneMarker") return root;
    return nullptr;
  }

  // The praise texts under m_parent, oldest first.
  static std::vector<UI_ShowDisCountEffect*> PraiseTexts(const UI_Controller& hud) {
    std::vector<UI_ShowDisCountEffect*> out;
    for (Engine::Transform* child : hud.m_parent->Children())
      if (auto* e = child->GetComponent<UI_ShowDisCountEffect>()) out.push_back(e);
    return out;
  }
};

TEST_F(HudTest, HidesTheHintAndBothButtonsAtCreationAndShowsTheLevelNumber) {
  UI_Controller& hud = LoadHud();
  EXPECT_FALSE(hud.startTops->IsActiveSelf());
  EXPECT_FALSE(hud.nextLevelButton->GetSceneObject().IsActiveSelf());
  EXPECT_FALSE(hud.currenLevelButton->GetSceneObject().IsActiveSelf());
  world().RunFrame();
  EXPECT_EQ(hud.levelNumber->text, "LEVEL 1");
}

TEST_F(HudTest, TheLatestHudIsTheInstanceUntilReset) {
  UI_Controller& first = LoadHud();
  EXPECT_EQ(UI_Controller::Instance(), &first);
  // Instantiating the component copies the object it sits on. The copy takes over as the instance
  // at creation, although the first HUD is still alive.
  UI_Controller* second = Engine::Instantiate(first);
  EXPECT_EQ(UI_Controller::Instance(), second);
  UI_Controller::ResetInstance();
  EXPECT_EQ(UI_Controller::Instance(), nullptr);
}

TEST_F(HudTest, NoInstanceOnceItsSceneIsGone) {
  // A delayed call that outlives the scene (the replay button after a death) must find none.
  LoadHud();
  ASSERT_TRUE(world().LoadSceneNow("ui_flow_b"));
  EXPECT_EQ(UI_Controller::Instance(), nullptr);
}

struct TitleCase {
  int32_t levelIndex;
  bool won;
  const char* levelNumber;
  const char* title;
};

TEST_F(HudTest, TitlesNameTheLevelCountedFromOne) {
  const TitleCase cases[] = {
      {0, false, "LEVEL 1", "LEVEL 1\nFAILED"},
      {0, true, "LEVEL 1", "LEVEL 1\nSUCCESSED"},
      {1, false, "LEVEL 2", "LEVEL 2\nFAILED"},
      {9, true, "LEVEL 10", "LEVEL 10\nSUCCESSED"},
  };
  for (const TitleCase& c : cases) {
    SCOPED_TRACE(c.title);
    RestartWorld();
    // Set between the restart and the load, so that the HUD finds the index in place when it
    // writes its number. The index counts from 0: 9 reads LEVEL 10.
    Orvo::Global::GameInfo().SetCurrLevel(c.levelIndex);
    UI_Controller& hud = LoadHud();
    world().RunFrame();
    EXPECT_EQ(hud.levelNumber->text, c.levelNumber);
    if (c.won) {
      hud.ShowNextLevelButton();
      EXPECT_EQ(hud.nextLevelTitleText->text, c.title);
    } else {
      hud.ShowReplayButton();
      EXPECT_EQ(hud.currentLevelTitleText->text, c.title);
    }
    // Only the button asked for shows.
    EXPECT_EQ(hud.nextLevelButton->GetSceneObject().IsActiveSelf(), c.won);
    EXPECT_EQ(hud.currenLevelButton->GetSceneObject().IsActiveSelf(), !c.won);
  }
}

struct ButtonCase {
  // More than a label: the button's press event must carry this very name, so rewording it fails
  // the test.
  const char* why;
  bool won;
  Engine::Vec2 tapAt;  // the button's centre in the fixture
  const char* scene;   // loaded after the tap
  int32_t levelIndex;  // after the tap
};

TEST_F(HudTest, ButtonsAskTheManagerForTheNextOrTheSameLevelOnce) {
  const ButtonCase cases[] = {
      // A doubled listener would step twice, to index 2, which is ui_flow_a again.
      {"next level", true, {540, 400}, "ui_flow_b", 1},
      {"replay", false, {540, 700}, "ui_flow_a", 0},
  };
  for (const ButtonCase& c : cases) {
    SCOPED_TRACE(c.why);
    RestartWorld();
    UI_Controller& hud = LoadHud();
    world().RunFrame();
    if (c.won)
      hud.ShowNextLevelButton();
    else
      hud.ShowReplayButton();
    // For replay the scene name and level index are the same before and after the tap, so only the
    // end of the old marker proves a load.
    const Engine::Ref<Engine::SceneObject> before = Marker();
    // Recording starts once the HUD is up, so just the events from the tap on are counted.
    TestSupport::EventRecorder told;
    TestSupport::Tap(world(), c.tapAt);
    EXPECT_FALSE(before) << "no scene was loaded";
    // What the button's sound cue hears: one press, named as the button is.
    const std::vector<Orvo::GameEvent> pressed = told.EventsOf(Orvo::GameEventKind::ButtonPressed);
    ASSERT_EQ(pressed.size(), 1u);
    EXPECT_EQ(pressed[0].name, c.why);
    EXPECT_EQ(world().SceneName(), c.scene);
    EXPECT_EQ(Orvo::GameManager::Instance()->GetCurrSceneLevelIndex(), c.levelIndex);
  }
}

TEST_F(HudTest, PraiseIsExcellentBelowTwentyAndPerfectFromTwenty) {
  UI_Controller& hud = LoadHud();
  const struct {
    float count;
    const char* text;
  } cases[] = {{0.0f, "Excellent"}, {19.9f, "Excellent"}, {20.0f, "Perfect"}, {250.0f, "Perfect"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.count);
    hud.m_discountEffect->SetText(c.count);
    EXPECT_EQ(hud.m_discountEffect->m_text->text, c.text);
  }
}

TEST_F(HudTest, PlacesPraiseTextsWithinTheRangeAroundTheCentre) {
  // The fixture: m_center (0, 100, 5), m_range (-100, 100, 0, 50), a template scaled 2.
  UI_Controller& hud = LoadHud();
  // No frame runs in between, so none of the 200 reaches the end of its life before they are
  // counted.
  for (int i = 0; i < 200; ++i) hud.ShowDisCountEffect(5.0f);
  const std::vector<UI_ShowDisCountEffect*> texts = PraiseTexts(hud);
  ASSERT_EQ(texts.size(), 200u);
  float minX = 1e9f, maxX = -1e9f, minY = 1e9f, maxY = -1e9f;
  for (UI_ShowDisCountEffect* t : texts) {
    const Engine::Vec3 p = t->GetTransform().LocalPosition();
    // x is the centre's 0 plus -100..100, and y its 100 plus 0..50, hence 100..150; z is the
    // centre's own.
    EXPECT_GE(p.x, -100.0f);
    EXPECT_LE(p.x, 100.0f);
    EXPECT_GE(p.y, 100.0f);
    EXPECT_LE(p.y, 150.0f);
    EXPECT_EQ(p.z, 5.0f);
    EXPECT_EQ(t->GetTransform().LocalScale(), Engine::Vec3(1.0f));
    EXPECT_TRUE(t->GetSceneObject().IsActiveSelf());
    EXPECT_EQ(t->m_text->text, "Excellent");
    minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
    minY = std::min(minY, p.y), maxY = std::max(maxY, p.y);
  }
  // Spread over the area, not stuck at one spot.
  EXPECT_LT(minX, -50.0f);
  // Beyond each x limit lies a quarter of the area's width, and beyond each y limit 15 of its 50
  // units of height, so 200 texts strewn over the whole area reach all four.
  EXPECT_GT(maxX, 50.0f);
  EXPECT_LT(minY, 115.0f);
  EXPECT_GT(maxY, 135.0f);
  // The template itself is untouched and stays hidden.
  EXPECT_FALSE(hud.m_discountEffect->GetSceneObject().IsActiveSelf());
}

TEST_F(HudTest, EachPraiseTextLivesOnePointThreeSecondsFromItsFirstFrame) {
  // Frames of 0.03 s put the end of each life between two frames, 0.01 s from the nearer one.
  constexpr float kFrame = 0.03f;
  UI_Controller& hud = LoadHud();
  world().RunFrame(kFrame);

  hud.ShowDisCountEffect(5.0f);
  const Engine::Ref<UI_ShowDisCountEffect> first = PraiseTexts(hud).back();
  world().RunFrame(kFrame);
  // A life counts from the first frame after the text was made, not from the call. It lasts 1.3 /
  // 0.03 = 43.3 frames: at frame 43 (1.29 s) the text must still live, at 44 (1.32 s) be gone.
  const double firstStart = world().Now();
  world().RunFrame(kFrame);
  world().RunFrame(kFrame);

  hud.ShowDisCountEffect(30.0f);
  const Engine::Ref<UI_ShowDisCountEffect> second = PraiseTexts(hud).back();
  ASSERT_NE(first.Get(), second.Get());
  world().RunFrame(kFrame);
  const double secondStart = world().Now();

  // The second text starts three frames after the first, so for three frames the first is gone
  // while the second lives on: each keeps its own time. The two extra frames carry the loop past
  // the second's end.
  while (world().Now() < secondStart + UI_ShowDisCountEffect::kLifeTime + 2 * kFrame) {
    world().RunFrame(kFrame);
    const double now = world().Now();
    SCOPED_TRACE("at " + std::to_string(now));
    EXPECT_EQ(static_cast<bool>(first), now < firstStart + UI_ShowDisCountEffect::kLifeTime);
    EXPECT_EQ(static_cast<bool>(second), now < secondStart + UI_ShowDisCountEffect::kLifeTime);
  }
  EXPECT_FALSE(first);
  EXPECT_FALSE(second);
}

TEST_F(HudTest, AHudMissingItsWidgetsSaysSoAndNeverCrashes) {
  // None of the widget fields is set, so the calls below meet missing widgets and must simply
  // return; the errors name what is absent.
  auto* hud = Engine::CreateObject("bare hud").AddComponent<UI_Controller>();
  world().RunFrame();
  hud->ShowStartTips();
  hud->HideStartTips();
  hud->ShowNextLevelButton();
  hud->ShowReplayButton();
  hud->ShowDisCountEffect(5);
  EXPECT_TRUE(log_.Contains(Engine::LogLevel::Error,
                            "UI_Controller->OnCreate: [bare hud] has NO [nextLevelButton]"));
  EXPECT_TRUE(log_.Contains(Engine::LogLevel::Error, "has NO [startTops]"));
}

}  // namespace

#include "game/ui/level_result_panel.h"

#include "engine/resources.h"
#include "engine/scene_object.h"
#include "engine/touch.h"
#include "engine/ui_widgets.h"
#include "engine/world.h"
#include "game/global/game_manager.h"
#include "game/ui/ui_components.h"
#include "tests/game/game_fixture.h"
#include "tests/support/tap.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

using Orvo::LevelResultPanel;

// Button centres in the fixture's result panel.
constexpr Engine::Vec2 kNext{740.0f, 600.0f};
constexpr Engine::Vec2 kReplay{340.0f, 600.0f};

// The "ui_flow" fixture: its catalogue is ui_flow_a, ui_flow_b, ui_flow_a, so a next-level load
// made twice lands on ui_flow_a again and shows.
class ResultPanelTest : public GameTest::GameFixture {
 protected:
  ResultPanelTest() : GameFixture(GameTest::FixtureDir() + "/ui_flow") {
    Orvo::RegisterUiAndInputComponents();
    Start();
  }

  void Start() {
    EXPECT_TRUE(world().LoadSceneNow("ui_flow_a"));
    world().RunFrame();
  }

  // As the level scene shows it: a copy of the template at the scene root, then its result.
  LevelResultPanel& CreatePanel(bool victory) {
    auto* prefab = Engine::Resources::Load<LevelResultPanel>("ui/result_panel");
    EXPECT_NE(prefab, nullptr);
    LevelResultPanel* panel = Engine::Instantiate(*prefab);
    panel->SetResult(victory);
    return *panel;
  }

  Engine::SceneObject* Marker() const {
    for (Engine::SceneObject* root : world_->Objects().Roots())
      if (root && root->Name() == "SceneMarker") return root;
    return nullptr;
  }
};

TEST_F(ResultPanelTest, NamesTheOutcome) {
  EXPECT_EQ(CreatePanel(true).titleText->text, "VICTORY");
  EXPECT_EQ(CreatePanel(false).titleText->text, "LOSE");
}

TEST_F(ResultPanelTest, FadesInOverHalfASecondAndIgnoresClicksMeanwhile) {
  LevelResultPanel& panel = CreatePanel(true);
  world().RunFrame();  // the fade starts from 0 in this frame
  const double fadeStart = world().Now();
  EXPECT_FLOAT_EQ(panel.canvasGroup->Alpha(), 0.0f);

  // Halfway in, the panel is half visible and its buttons take the tap.
  while (world().Now() < fadeStart + 0.25) world().RunFrame();
  EXPECT_GT(panel.canvasGroup->Alpha(), 0.4f);
  TestSupport::Tap(world(), kNext);
  while (world().Now() < fadeStart + 0.5 - 1e-6) {
    EXPECT_FALSE(panel.IsShowed());
    world().RunFrame();
  }
  EXPECT_TRUE(panel.IsShowed());
  EXPECT_FLOAT_EQ(panel.canvasGroup->Alpha(), 1.0f);

  // The dropped click was not queued: nothing fades out, nothing loads.
  const Engine::Ref<Engine::SceneObject> marker = Marker();
  world().RunSeconds(1.0f);
  EXPECT_TRUE(marker);
  EXPECT_TRUE(panel.IsShowed());
  EXPECT_FLOAT_EQ(panel.canvasGroup->Alpha(), 1.0f);
}

struct ClickCase {
  const char* why;
  std::vector<Engine::Vec2> taps;  // a quarter second apart, once the panel is shown
  const char* scene;
  int32_t levelIndex;
};

TEST_F(ResultPanelTest, ExactlyOneSceneLoadFollowsTheFirstClick) {
  const ClickCase cases[] = {
      {"replay", {kReplay}, "ui_flow_a", 0},
      {"next", {kNext}, "ui_flow_b", 1},
      {"replay, then next while fading out", {kReplay, kNext}, "ui_flow_a", 0},
      {"next, then next while fading out", {kNext, kNext}, "ui_flow_b", 1},
      {"replay twice", {kReplay, kReplay}, "ui_flow_a", 0},
  };
  for (const ClickCase& c : cases) {
    SCOPED_TRACE(c.why);
    RestartWorld();
    Start();
    const Engine::Ref<LevelResultPanel> panel = &CreatePanel(true);
    world().RunSeconds(0.6f);
    ASSERT_TRUE(panel->IsShowed());
    const Engine::Ref<Engine::SceneObject> oldMarker = Marker();

    for (Engine::Vec2 at : c.taps) {
      TestSupport::Tap(world(), at);
      // Fading out from the first click on; a panel that still counted as shown would take more.
      EXPECT_FALSE(panel->IsShowed());
      world().RunSeconds(0.25f);
    }
    // The fade-out has ended and the one load has been made.
    world().RunSeconds(0.5f);
    EXPECT_FALSE(oldMarker) << "no scene was loaded";
    EXPECT_FALSE(panel) << "the panel went with the old scene";
    const Engine::Ref<Engine::SceneObject> newMarker = Marker();
    world().RunSeconds(1.0f);
    EXPECT_TRUE(newMarker) << "a second scene load followed";
    EXPECT_EQ(world().SceneName(), c.scene);
    EXPECT_EQ(Orvo::GameManager::Instance()->GetCurrSceneLevelIndex(), c.levelIndex);
  }
}

}  // namespace

// The shipped HUD and result panel templates, checked for what the code relies on.
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/scene_object.h"
#include "engine/transform.h"
#include "engine/ui_widgets.h"
#include "engine/world.h"
#include "game/ui/level_result_panel.h"
#include "game/ui/ui_components.h"
#include "game/ui/ui_controller.h"
#include "game/ui/ui_show_dis_count_effect.h"
#include "tests/game/game_fixture.h"

#include <gmock/gmock.h>

#include <set>
#include <string>

namespace {

using ::testing::IsEmpty;

// Runs on the shipped assets instead of a fixture folder, so a template edited out of step with
// the code fails here. The components are registered before a template is loaded, since the
// templates are built out of them.
class ShippedHudAndResultPanelTest : public GameTest::GameFixture {
 protected:
  ShippedHudAndResultPanelTest() : GameFixture(ORVO_ASSET_DIR) {
    Orvo::RegisterUiAndInputComponents();
  }

  int Errors() const { return log_.Count(Engine::LogLevel::Error); }
};

TEST_F(ShippedHudAndResultPanelTest, HudTemplateSetsEveryFieldAndStartsHidden) {
  Engine::SceneObject* prefab = Engine::Resources::LoadObject("ui/hud");
  ASSERT_NE(prefab, nullptr);
  // The copy is reached through Instance() rather than the return value, which also shows that
  // creation makes the HUD the instance.
  Engine::Instantiate(*prefab);
  UI_Controller* hud = UI_Controller::Instance();
  ASSERT_NE(hud, nullptr);
  EXPECT_EQ(Errors(), 0);

  // These are fatal, unlike the checks after them, because the lines below dereference the fields.
  ASSERT_TRUE(hud->m_parent && hud->m_discountEffect && hud->nextLevelButton &&
              hud->nextLevelTitleText && hud->currenLevelButton && hud->currentLevelTitleText &&
              hud->levelNumber && hud->startTops);
  ASSERT_TRUE(hud->m_discountEffect->m_text);
  EXPECT_FALSE(hud->m_discountEffect->GetSceneObject().IsActiveSelf());
  EXPECT_FALSE(hud->startTops->IsActiveSelf());
  EXPECT_FALSE(hud->nextLevelButton->GetSceneObject().IsActiveSelf());
  EXPECT_FALSE(hud->currenLevelButton->GetSceneObject().IsActiveSelf());
  // The HUD wires its buttons itself; calls bound in the data as well would click twice.
  EXPECT_THAT(hud->nextLevelButton->calls, IsEmpty());
  EXPECT_THAT(hud->currenLevelButton->calls, IsEmpty());

  world().RunFrame();
  EXPECT_EQ(hud->levelNumber->text, "LEVEL 1");
  hud->ShowDisCountEffect(25.0f);
  // Exactly one child means that the template is not kept under m_parent itself and that one call
  // adds one text.
  EXPECT_EQ(hud->m_parent->ChildCount(), 1);
}

TEST_F(ShippedHudAndResultPanelTest, ResultPanelTemplateBindsBothButtonsToThePanel) {
  auto* prefab = Engine::Resources::Load<Orvo::LevelResultPanel>("ui/result_panel");
  ASSERT_NE(prefab, nullptr);
  Orvo::LevelResultPanel* panel = Engine::Instantiate(*prefab);
  EXPECT_EQ(Errors(), 0);  // a button bound to an unregistered method reports it here
  ASSERT_TRUE(panel->canvasGroup && panel->titleText);

  // Only direct children of the panel are searched, so a button moved deeper would drop out of the
  // set and fail the comparison. The order of the buttons does not matter.
  std::set<std::string> methods;
  for (Engine::Transform* child : panel->GetTransform().Children())
    if (auto* button = child->GetComponent<Engine::Button>())
      for (const Engine::ButtonCall& call : button->calls) {
        // The target must be this copy: a call still pointing at the template would leave the
        // shown panel without its click.
        EXPECT_EQ(call.target.Get(), panel);
        methods.insert(call.method);
      }
  EXPECT_EQ(methods, (std::set<std::string>{"OnNextButtonClick", "OnReplayButtonClick"}));
}

}  // namespace

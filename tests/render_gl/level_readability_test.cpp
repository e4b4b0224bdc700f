// What a player must read in the shipped levels, at known pixels: the crown rides on the master's
// head wherever he steers, and the result text stands on a backing that keeps it readable over
// whatever the level shows behind it.
#include "apps/orvo/autopilot.h"
#include "apps/orvo/run.h"
#include "engine/input_script.h"
#include "engine/project_settings.h"
#include "engine/screen_projection.h"
#include "engine/touch.h"
#include "engine/ui_widgets.h"
#include "game/global/game_manager.h"
#include "game/level/level_scene.h"
#include "game/level/role/master.h"
#include "game/ui/ui_controller.h"
#include "tests/render_gl/render_fixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace RenderTest {
namespace {

// The crown's gold, lit or in shade; the lane, the master's blue and the chasers' magenta are not.
bool IsCrown(Pixel p) { return p.r > 150 && p.g > 90 && p.g < p.r && p.b * 3 < p.g; }

class LevelReadability : public RenderFixture {
 protected:
  // Where `world` shows in the picture (x right, y down) through the screen's camera.
  std::optional<Engine::Vec2> PixelOf(Engine::Vec3 at) {
    const Engine::Camera* camera = world().Render().ScreenCamera();
    if (!camera) return std::nullopt;
    const auto p = Engine::ProjectToFramebuffer(
        Engine::ViewProjectionOf(*camera, static_cast<float>(kWidth) / kHeight), at, kWidth,
        kHeight);
    if (!p) return std::nullopt;
    return Engine::Vec2(p->pixel.x, static_cast<float>(kHeight) - p->pixel.y);
  }
};

TEST_F(LevelReadability, TheCrownFollowsTheMasterWhenHeSteers) {
  ASSERT_TRUE(Orvo::App::StartAtLevel(world(), ORVO_ASSET_DIR, 1));
  world().RunSeconds(6.0f);  // the opening is over, the run camera behind the master
  Orvo::Level::Role::Master* master = Orvo::CurrentLevelScene()->Master();
  ASSERT_NE(master, nullptr);
  master->Move(0.35f);  // 2.8 m to the right on the 8 m lane
  world().RunSeconds(0.3f);
  Draw();
  const Engine::Vec3 body = master->EntityTrans()->Position();
  ASSERT_GT(body.x, 2.5f) << "the steer moved the body";
  const auto head = PixelOf(body + Engine::Vec3(0, 2.4f, 0));
  const auto laneMiddle = PixelOf(Engine::Vec3(0, body.y + 2.4f, body.z));
  ASSERT_TRUE(head && laneMiddle);
  ASSERT_GT(head->x - laneMiddle->x, 30.0f) << "the steer is wide enough to tell the two apart";
  float sumX = 0;
  int n = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (IsCrown(At(x, y))) {
        sumX += static_cast<float>(x);
        ++n;
      }
  ASSERT_GT(n, 10) << "the crown is in sight";
  const float crownX = sumX / static_cast<float>(n);
  EXPECT_NEAR(crownX, head->x, 8.0f)
      << "over the head at " << head->x << ", the lane's middle at " << laneMiddle->x;
}

struct ResultCase {
  const char* input;  // under tests/fixtures/levels; empty for the autopilot
  bool win;
  const char* why;
};

TEST_F(LevelReadability, TheResultTextStandsOnABacking) {
  const ResultCase cases[] = {
      {"", true, "the gold win text over the light lane"},
      {"level_01_grow.json", false, "the red fail text over the pyramid's magenta"},
  };
  for (const ResultCase& c : cases) {
    SCOPED_TRACE(c.why);
    RestartScene();
    std::optional<Engine::InputScript> script;
    if (*c.input) {
      ASSERT_TRUE(Orvo::App::LoadInputScript(Orvo::App::Options::Command::Run,
                                             std::string(ORVO_FIXTURE_DIR) + "/levels/" + c.input,
                                             script));
    }
    ASSERT_TRUE(Orvo::App::StartAtLevel(world(), ORVO_ASSET_DIR, 1));
    if (script) world().Touch().PlayScript(std::move(*script));
    Orvo::App::Autopilot pilot(world());
    const auto title = [&]() -> Engine::RichText* {
      UI_Controller* hud = UI_Controller::Instance();
      if (!hud) return nullptr;
      Engine::RichText* t =
          c.win ? hud->nextLevelTitleText.Get() : hud->currentLevelTitleText.Get();
      return t && t->IsActiveAndEnabled() ? t : nullptr;
    };
    while (!title() && world().Now() < 60.0) {
      if (!*c.input) pilot.BeforeFrame();
      world().RunFrame();
    }
    ASSERT_NE(title(), nullptr) << "the HUD shows its result text";
    Draw();
    // The text's rectangle in the picture; its corners hold no glyph, so they show the backing.
    const Engine::ScreenRect r = title()->Rect();
    const float sx = static_cast<float>(kWidth) / static_cast<float>(world().Project().screenWidth);
    const float sy =
        static_cast<float>(kHeight) / static_cast<float>(world().Project().screenHeight);
    const int left = static_cast<int>(r.min.x * sx) + 2, right = static_cast<int>(r.max.x * sx) - 3;
    const int top = kHeight - static_cast<int>(r.max.y * sy) + 2;
    const int bottom = kHeight - static_cast<int>(r.min.y * sy) - 3;
    ASSERT_TRUE(left >= 0 && right < kWidth && top >= 0 && bottom < kHeight);
    for (const auto& [x, y] : {std::pair{left, top}, std::pair{right, top}, std::pair{left, bottom},
                               std::pair{right, bottom}}) {
      const Pixel p = At(x, y);
      EXPECT_LT(std::max({p.r, p.g, p.b}), 90)
          << "a dark backing at " << x << ", " << y << ": " << p.r << " " << p.g << " " << p.b;
    }
  }
}

}  // namespace
}  // namespace RenderTest

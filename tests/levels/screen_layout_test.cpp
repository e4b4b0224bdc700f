// What a player reads stays readable through whole autopilot runs of the shipped levels, checked
// on the rectangles the window would draw, without GL: the HUD's title and the praise texts never
// cover a door's value, and the count plate over the crowd stays on the screen.
#include "apps/orvo/autopilot.h"
#include "apps/orvo/run.h"
#include "engine/project_settings.h"
#include "engine/render.h"
#include "engine/scene_object.h"
#include "engine/screen_projection.h"
#include "engine/ui.h"
#include "engine/ui_widgets.h"
#include "engine/world.h"
#include "game/game_components.h"
#include "game/global/game_manager.h"
#include "game/level/element/count_door.h"
#include "game/level/level_scene.h"
#include "game/level/role/chaser_group.h"
#include "game/ui/ui_controller.h"
#include "game/ui/ui_show_dis_count_effect.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr double kSeconds = 50.0;  // past every level's outcome and the HUD's offer
constexpr float kOpaque = 0.9f;    // a band at least this opaque hides the labels beneath it

struct Box {
  Engine::Vec2 min, max;
  bool Overlaps(const Box& o) const {
    return min.x < o.max.x && o.min.x < max.x && min.y < o.max.y && o.min.y < max.y;
  }
  bool Empty() const { return min.x >= max.x || min.y >= max.y; }
};

std::string Describe(const Box& b) {
  std::ostringstream s;
  s << "[" << b.min.x << ", " << b.min.y << "] - [" << b.max.x << ", " << b.max.y << "]";
  return s.str();
}

bool Shown(const Engine::Widget& w) { return w.IsActiveAndEnabled() && w.EffectiveAlpha() > 0; }

bool UnderWorldCanvas(const Engine::Widget& w) {
  const Engine::Canvas* canvas = Engine::CanvasOf(w.GetSceneObject());
  return canvas && canvas->renderMode == Engine::CanvasRenderMode::World;
}

bool Within(const Engine::SceneObject& o, const Engine::SceneObject* root) {
  for (const Engine::Transform* t = &o.GetTransform(); t && root; t = t->Parent())
    if (&t->GetSceneObject() == root) return true;
  return false;
}

// One frame's rectangles, in the screen's pixels.
struct Frame {
  std::vector<Box> doorLabels;
  std::vector<Box> praises;
  std::vector<Box> plates;
  std::optional<Box> title;
  std::optional<Box> band;  // the HUD's opaque top band, drawn over the world's labels
};

Frame Measure(Engine::World& world) {
  Frame f;
  const int width = world.Project().screenWidth, height = world.Project().screenHeight;
  const Engine::Camera* camera = world.Render().ScreenCamera();
  const Engine::Mat4 vp = camera ? Engine::ViewProjectionOf(*camera, static_cast<float>(width) /
                                                                         static_cast<float>(height))
                                 : Engine::Mat4(1.0f);
  const Engine::SceneObject* plate = nullptr;
  if (Orvo::Level::LevelScene* scene = Orvo::CurrentLevelScene())
    if (Orvo::Level::Role::ChaserGroup* crowd = scene->ChaserGroup())
      plate = crowd->countPanel.Get();
  const UI_Controller* hud = UI_Controller::Instance();
  for (const Engine::Widget* w : world.Ui().Widgets()) {
    if (!Shown(*w)) continue;
    const Engine::SceneObject& o = w->GetSceneObject();
    if (UnderWorldCanvas(*w)) {
      if (!camera) continue;
      const auto at = Engine::ProjectWorldWidget(vp, *camera, *w, width, height);
      if (!at) continue;
      const Box box{at->min, at->max};
      if (dynamic_cast<const Engine::TextLabel*>(w) &&
          o.GetComponentInParent<Orvo::Level::Element::CountDoor>())
        f.doorLabels.push_back(box);
      else if (Within(o, plate))
        f.plates.push_back(box);
      continue;
    }
    const Engine::ScreenRect r = w->Rect();
    const Box box{r.min, r.max};
    if (hud && w == hud->levelNumber.Get()) f.title = box;
    if (o.Name() == "TopBand")
      if (const auto* image = dynamic_cast<const Engine::Image*>(w))
        if (image->color.a * w->EffectiveAlpha() >= kOpaque) f.band = box;
    if (dynamic_cast<const Engine::TextLabel*>(w) &&
        o.GetComponentInParent<UI_ShowDisCountEffect>())
      f.praises.push_back(box);
  }
  return f;
}

class ScreenLayout : public ::testing::TestWithParam<int> {};

TEST_P(ScreenLayout, TitlePraiseAndCountPlateStayReadableThroughAnAutopilotRun) {
  const int level = GetParam();
  Orvo::RegisterGameComponents();
  Engine::World world({.assetRoot = ORVO_ASSET_DIR});
  ASSERT_TRUE(Orvo::App::StartAtLevel(world, ORVO_ASSET_DIR, level));
  Orvo::App::Autopilot pilot(world);
  const float width = static_cast<float>(world.Project().screenWidth);
  const float height = static_cast<float>(world.Project().screenHeight);
  int framesWithTitle = 0, framesWithPlate = 0, failures = 0;
  while (!world.HasQuit() && world.Now() < kSeconds && failures < 5) {
    pilot.BeforeFrame();
    world.RunFrame();
    const Frame f = Measure(world);
    const auto fail = [&](const std::string& what) {
      ++failures;
      ADD_FAILURE() << "level " << level << " at " << world.Now() << " s: " << what;
    };
    if (f.title) {
      ++framesWithTitle;
      for (Box label : f.doorLabels) {
        // A label's part under the opaque band is hidden by it.
        if (f.band) label.max.y = std::min(label.max.y, f.band->min.y);
        if (!label.Empty() && label.Overlaps(*f.title))
          fail("the title " + Describe(*f.title) + " covers a door label " + Describe(label));
      }
    }
    for (const Box& praise : f.praises)
      for (const Box& label : f.doorLabels)
        if (praise.Overlaps(label))
          fail("a praise text " + Describe(praise) + " covers a door label " + Describe(label));
    for (const Box& plate : f.plates) {
      ++framesWithPlate;
      if (plate.min.x < 0 || plate.min.y < 0 || plate.max.x > width || plate.max.y > height)
        fail("the count plate " + Describe(plate) + " leaves the screen");
    }
  }
  // The checks above saw something: the title all the way, the plate while the crowd runs.
  EXPECT_GT(framesWithTitle, 0) << "level " << level;
  EXPECT_GT(framesWithPlate, 0) << "level " << level;
}

INSTANTIATE_TEST_SUITE_P(ShippedLevels, ScreenLayout, ::testing::Values(1, 2, 3, 4));

}  // namespace

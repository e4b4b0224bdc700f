/*
 * Drives the window's SDL event translator with hand-built mouse and touch events and checks what
 * the game sees: swipe deltas, button clicks and the fingers that are down. Each test passes its
 * events through Play, which hands them to the translator and then runs a world frame; listeners
 * on the button and the swipe input record the results in the fixture. The translator, the button
 * and the swipe input belong to one world, so a world restart has to be followed by a new
 * BuildScene.
 */
#include "render_gl/sdl_input.h"

#include "engine/scene_object.h"
#include "engine/touch.h"
#include "engine/transform.h"
#include "engine/ui_widgets.h"
#include "engine/world.h"
#include "game/input/screen_input.h"
#include "game/ui/ui_components.h"
#include "tests/game/game_fixture.h"

#include <SDL.h>
#include <gmock/gmock.h>

#include <optional>
#include <vector>

namespace {

using ::testing::ElementsAre;
using ::testing::FloatNear;
using ::testing::IsEmpty;
using ::testing::Pointwise;

// The fixture's screen is 1080 x 1920; one unit of swipe delta is 0.9 of its width.
constexpr float kUnit = 0.9f * 1080.0f;

// SDL_Event is a union, so the position has to go into the member that matches the type: motion
// events carry theirs in `motion`, presses and releases in `button`. `button` is ignored for
// motion. x and y are window points, y down.
SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
  SDL_Event e{};
  e.type = type;
  if (type == SDL_MOUSEMOTION) {
    e.motion.which = which;
    e.motion.x = x;
    e.motion.y = y;
  } else {
    e.button.which = which;
    e.button.button = button;
    e.button.x = x;
    e.button.y = y;
  }
  return e;
}
SDL_Event Press(int x, int y) { return Mouse(SDL_MOUSEBUTTONDOWN, x, y); }
SDL_Event Drag(int x, int y) { return Mouse(SDL_MOUSEMOTION, x, y); }
SDL_Event Release(int x, int y) { return Mouse(SDL_MOUSEBUTTONUP, x, y); }

// Unlike Mouse, x and y here are fractions of the window, 0..1 with y down, so the same values
// hold at any window size.
SDL_Event Touch(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID device = 1) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.touchId = device;
  e.tfinger.fingerId = finger;
  e.tfinger.x = x;
  e.tfinger.y = y;
  return e;
}

// The window's events before one frame.
using Frame = std::vector<SDL_Event>;

class SdlInputTest : public GameTest::GameFixture {
 protected:
  SdlInputTest() { BuildScene(); }

  // A button at the bottom middle of the screen, x 390..690 and y 140..260 (in a 540 x 960
  // window x 195..345 and y 830..890, window y growing downwards), the swipe input, and the
  // window's input translator for a 540 x 960 window.
  void BuildScene() {
    Orvo::RegisterUiAndInputComponents();
    Engine::SceneObject& b = Engine::CreateObject("Button");
    b.GetTransform().SetPosition({540.0f, 200.0f, 0.0f});
    Engine::Button* button = b.AddComponent<Engine::Button>();
    button->size = {300.0f, 120.0f};
    button->onClick.AddListener([this] { ++clicks_; });
    input_ = Engine::CreateObject("ScreenInput").AddComponent<Orvo::ScreenInput>();
    input_->onMove.AddListener([this](float d) { deltas_.push_back(d); });
    // Replaces any earlier translator with one bound to the current world.
    sdl_.emplace(world());
    sdl_->SetWindowSize(540, 960);
    // The records live in the fixture and outlast a world restart, so they are emptied here for
    // the next scene.
    deltas_.clear();
    clicks_ = 0;
  }

  // Events in one inner list arrive before the same frame; an empty list still runs a frame.
  void Play(const std::vector<Frame>& frames) {
    for (const Frame& frame : frames) {
      for (const SDL_Event& e : frame) sdl_->Handle(e);
      world().RunFrame();
    }
  }

  std::optional<RenderGl::SdlInput> sdl_;  // of the world it was made with
  // Points into the current world, so it is stale between RestartWorld and the next BuildScene.
  Orvo::ScreenInput* input_ = nullptr;
  std::vector<float> deltas_;
  int clicks_ = 0;
};

struct DragCase {
  const char* why;
  int windowWidth, windowHeight;
  std::vector<Frame> frames;
  std::vector<float> deltas;  // the swipe deltas published, in order
};

// Worked example for the first row: 270 to 324 is 54 window points, 108 screen pixels at scale 2,
// and 108 / 972 is about 0.111. The press frame itself publishes 0, and the release frame
// publishes no delta. In the last row x goes from 20 to -1, hence -21.
TEST_F(SdlInputTest, WindowEventsBecomeTheSwipeDeltasOfTheSameDragOnTheScreen) {
  const DragCase rows[] = {
      {"a mouse drag: window points scale by 2 to the screen's pixels; after the release motion "
       "steers nothing",
       540,
       960,
       {{Press(270, 480)},
        {Drag(324, 480)},
        {Drag(378, 480)},
        {Release(378, 480)},
        {Drag(500, 480)}},
       {0.0f, 108.0f / kUnit, 108.0f / kUnit}},
      {"a window widened by resizing: x scales by the window's own width",
       1080,
       960,
       {{Press(270, 480)}, {Drag(324, 480)}},
       {0.0f, 54.0f / kUnit}},
      {"a finger on a touch screen: positions normalised to the window",
       540,
       960,
       {{Touch(SDL_FINGERDOWN, 7, 0.5f, 0.5f)}, {Touch(SDL_FINGERMOTION, 7, 0.6f, 0.5f)}},
       {0.0f, 108.0f / kUnit}},
      {"motion with no button down is only the pointer passing",
       540,
       960,
       {{Drag(100, 480)}, {Drag(300, 480)}},
       {}},
      {"a right-button drag is no finger",
       540,
       960,
       {{Mouse(SDL_MOUSEBUTTONDOWN, 270, 480, SDL_BUTTON_RIGHT)}, {Drag(324, 480)}},
       {}},
      {"the mouse copy SDL makes of a touch is dropped: one finger, one delta per frame",
       540,
       960,
       {{Touch(SDL_FINGERDOWN, 7, 0.5f, 0.5f),
         Mouse(SDL_MOUSEBUTTONDOWN, 270, 480, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)},
        {Touch(SDL_FINGERMOTION, 7, 0.6f, 0.5f),
         Mouse(SDL_MOUSEMOTION, 324, 480, 0, SDL_TOUCH_MOUSEID)}},
       {0.0f, 108.0f / kUnit}},
      {"a press on the button at the window's bottom starts no drag: the over-UI test sees it "
       "there",
       540,
       960,
       {{Press(270, 860)}, {Drag(324, 860)}},
       {}},
      {"a press at the window's top is far from the bottom button: y is turned upwards",
       540,
       960,
       {{Press(270, 100)}, {Drag(324, 100)}},
       {0.0f, 108.0f / kUnit}},
      {"a drag dragged off the window's left edge stops at the screen's edge",
       540,
       960,
       {{Press(10, 480)}, {Drag(-200, 480)}},
       {0.0f, -21.0f / kUnit}},
  };
  for (const DragCase& row : rows) {
    // The translator goes before the world it was made with.
    sdl_.reset();
    RestartWorld();
    BuildScene();
    // Overrides the 540 x 960 that BuildScene has just set.
    sdl_->SetWindowSize(row.windowWidth, row.windowHeight);
    Play(row.frames);
    // Pointwise also compares lengths, so a missing or surplus delta fails the row.
    EXPECT_THAT(deltas_, Pointwise(FloatNear(1e-5f), row.deltas)) << row.why;
  }
}

// Window (270, 860) is screen (540, 200), the button's centre; the release at (272, 862) is (544,
// 196), still inside, so a small slip counts as a click.
TEST_F(SdlInputTest, AClickOnTheButtonPressesItAndSteersNothing) {
  Play({{Press(270, 860)}, {Release(272, 862)}});
  EXPECT_EQ(clicks_, 1);
  EXPECT_THAT(deltas_, IsEmpty());
  // Released off the button: no click, as on a touch screen.
  Play({{Press(270, 860)}, {Release(270, 400)}});
  // Still the first click: the second release is at screen y 1120, far above the button's top at
  // 260.
  EXPECT_EQ(clicks_, 1);
}

TEST_F(SdlInputTest, LiftingAllEndsTheDragSoNoFingerStaysDownWhileTheWindowIsAway) {
  Play({{Press(270, 480), Touch(SDL_FINGERDOWN, 3, 0.2f, 0.2f)}, {Drag(300, 480)}});
  ASSERT_TRUE(input_->IsMoving());
  EXPECT_EQ(world().Touch().Fingers().size(), 2u);
  sdl_->LiftAll();
  // The fingers are checked after a frame without events has run.
  Play({{}});
  EXPECT_FALSE(input_->IsMoving());
  EXPECT_THAT(world().Touch().Fingers(), IsEmpty());
  // The release that comes back later finds no finger, and the next press is a new drag.
  Play({{Release(300, 480)}, {Press(100, 480)}});
  EXPECT_TRUE(input_->IsMoving());
  EXPECT_EQ(log_.Count(Engine::LogLevel::Warning), 0) << "every finger event fitted its finger";
}

TEST_F(SdlInputTest, EachPointerIsItsOwnFingerAndALiftedIndexIsReused) {
  Play({{Press(270, 480), Touch(SDL_FINGERDOWN, 11, 0.1f, 0.1f),
         Touch(SDL_FINGERDOWN, 12, 0.9f, 0.1f)}});
  std::vector<int> down;
  for (const Engine::Finger& f : world().Touch().Fingers()) down.push_back(f.index);
  EXPECT_THAT(down, ElementsAre(0, 1, 2));
  // The second press of the same button without its release is no new finger.
  Play({{Touch(SDL_FINGERUP, 11, 0.1f, 0.1f), Press(270, 480)},
        {Touch(SDL_FINGERDOWN, 13, 0.5f, 0.9f)}});
  down.clear();
  for (const Engine::Finger& f : world().Touch().Fingers()) down.push_back(f.index);
  // Finger 11's lift freed index 1 and finger 13 took it; the list runs in order of going down, so
  // the reused index comes last.
  EXPECT_THAT(down, ElementsAre(0, 2, 1));
  const Engine::Finger* last = world().Touch().FindFinger(1);
  ASSERT_NE(last, nullptr);
  EXPECT_FLOAT_EQ(last->screenPosition.x, 540.0f);
  // Window y 0.9 from the top is 0.1 from the bottom, 192 px.
  EXPECT_FLOAT_EQ(last->screenPosition.y, 0.1f * 1920.0f);
  EXPECT_EQ(log_.Count(Engine::LogLevel::Warning), 0);
}

TEST_F(SdlInputTest, AClickBesideTheAutopilotsFingerPressesTheButtonAndLeavesItsFingerDown) {
  // The autopilot holds finger 0 itself; the window's pointers take the indices after it.
  sdl_->ReserveFingers(1);
  // Goes straight to the world's touch input, past the translator, which has only been told to
  // leave index 0 alone.
  world().Touch().QueueDown(0, {540.0f, 960.0f});
  Play({{}, {Press(270, 860)}});
  std::vector<int> down;
  for (const Engine::Finger& f : world().Touch().Fingers()) down.push_back(f.index);
  EXPECT_THAT(down, ElementsAre(0, 1));
  // Has to lift index 1, the mouse's, and not index 0.
  Play({{Release(272, 862)}});
  EXPECT_EQ(clicks_, 1);
  down.clear();
  for (const Engine::Finger& f : world().Touch().Fingers()) down.push_back(f.index);
  EXPECT_THAT(down, ElementsAre(0)) << "the autopilot's finger stays where it was";
  EXPECT_EQ(log_.Count(Engine::LogLevel::Warning), 0)
      << "no finger event went to a finger it did not fit";
}

}  // namespace

/*
 * Tests how finger drags become horizontal deltas, measured as a fraction of the screen width
 * times a scale. The tests feed touch actions to the engine, run a frame after each batch, and
 * compare what onMove published, in order, with an expected list. The fixture's deltas_ is the
 * shared record: AddInput attaches the listener that fills it, so a test with several cases has to
 * clear it between them. Further tests cover scales read from level data, the listeners left after
 * destruction, and the wiring made by loading a scene.
 */
#include "game/input/screen_input.h"

#include "engine/loader.h"
#include "engine/object_store.h"
#include "engine/project_settings.h"
#include "engine/scene_object.h"
#include "engine/touch.h"
#include "engine/ui_widgets.h"
#include "engine/world.h"
#include "game/ui/ui_components.h"
#include "tests/game/game_fixture.h"

#include <gmock/gmock.h>

#include <limits>
#include <string>
#include <vector>

namespace {

using Orvo::ScreenInput;
using ::testing::ElementsAre;
using ::testing::FloatNear;
using ::testing::IsEmpty;
using ::testing::Pointwise;

// The fixture screen is 1080 px wide; with the default scale one unit of delta is 972 px.
constexpr float kUnit = 0.9f * 1080.0f;
// An absolute bound on deltas: 1e-5 of a unit is about 0.01 px, far above float rounding at these
// positions and far below the smallest step used, 50 px.
constexpr float kTolerance = 1e-5f;

// A button in the lower middle of the screen: x 390..690, y 140..260.
constexpr Engine::Vec2 kOnButton{540.0f, 200.0f};

// One finger action given before a frame.
struct Action {
  enum Kind { Down, Move, Up } kind;
  int finger;
  Engine::Vec2 at{0.0f};
};

// The actions before one frame; every frame then sends an update per finger that is down.
using Frame = std::vector<Action>;

struct DragCase {
  const char* why;
  std::vector<Frame> frames;
  std::vector<float> deltas;  // published in all, in order
  int inputFromFrame = 0;     // the input is added just before this frame's actions
};

class ScreenInputTest : public GameTest::GameFixture {
 protected:
  ScreenInputTest() {
    Orvo::RegisterUiAndInputComponents();
    AddButton();
  }

  static void AddButton() {
    Engine::SceneObject& button = Engine::CreateObject("Button");
    button.GetTransform().SetPosition({kOnButton.x, kOnButton.y, 0.0f});
    button.AddComponent<Engine::Button>()->size = {300.0f, 120.0f};
  }

  ScreenInput& AddInput() {
    ScreenInput* input = Engine::CreateObject("ScreenInput").AddComponent<ScreenInput>();
    input->onMove.AddListener([this](float d) { deltas_.push_back(d); });
    return *input;
  }

  static void Apply(const Action& a) {
    switch (a.kind) {
      case Action::Down: Engine::Touch::Down(a.finger, a.at); break;
      case Action::Move: Engine::Touch::Move(a.finger, a.at); break;
      case Action::Up: Engine::Touch::Up(a.finger); break;
    }
  }

  std::vector<float> deltas_;
};

// The default y of 900 is far outside the button's 140..260, so a drag begins on the button only
// when a case passes a y.
Action Down(int finger, float x, float y = 900.0f) { return {Action::Down, finger, {x, y}}; }
Action MoveTo(int finger, float x, float y = 900.0f) { return {Action::Move, finger, {x, y}}; }
Action Up(int finger) { return {Action::Up, finger}; }

TEST_F(ScreenInputTest, DragsBecomeOneDeltaPerFingerUpdate) {
  // The two-finger rows follow from the one shared last position. Finger 1's down moves it from
  // 100 to 300, so finger 0's update, still at 100, gives -200/972 and moves it back, and finger
  // 1's update gives +200/972. A frame without actions repeats the pair, because both fingers are
  // still updated. In the rows that lift one finger, the other moves on to 400 but publishes
  // nothing more.
  const DragCase cases[] = {
      {"97.2 px to the right is 0.1 (the down's own update gives 0)",
       {{Down(0, 100)}, {MoveTo(0, 197.2f)}},
       {0.0f, 0.1f}},
      {"97.2 px to the left is -0.1", {{Down(0, 500)}, {MoveTo(0, 402.8f)}}, {0.0f, -0.1f}},
      {"a resting finger keeps publishing zeros", {{Down(0, 300)}, {}, {}}, {0.0f, 0.0f, 0.0f}},
      {"steps add up to the whole move",
       {{Down(0, 100)}, {MoveTo(0, 150)}, {MoveTo(0, 100)}, {MoveTo(0, 1072)}},
       {0.0f, 50.0f / kUnit, -50.0f / kUnit, 1.0f}},
      {"updates of a finger whose down came before the input listened give nothing",
       {{Down(0, 100)}, {MoveTo(0, 300)}, {MoveTo(0, 400)}},
       {},
       1},
      {"a finger up ends the drag; later downs start a new one",
       {{Down(0, 100)}, {Up(0)}, {}, {Down(0, 700)}, {MoveTo(0, 797.2f)}},
       {0.0f, 0.0f, 0.1f}},
      {"a drag that begins on a button gives nothing",
       {{Down(0, kOnButton.x, kOnButton.y)}, {MoveTo(0, 800)}, {MoveTo(0, 900)}},
       {}},
      {"a drag that slides over a button keeps going",
       {{Down(0, 100)}, {MoveTo(0, kOnButton.x, kOnButton.y)}, {MoveTo(0, 637.2f, kOnButton.y)}},
       {0.0f, (kOnButton.x - 100.0f) / kUnit, 0.1f}},
      {"after a drag on a button, a down outside starts one",
       {{Down(0, kOnButton.x, kOnButton.y)}, {Up(0)}, {Down(0, 100)}, {MoveTo(0, 197.2f)}},
       {0.0f, 0.1f}},
      {"two fingers feed one last position, so deltas jump by their distance",
       {{Down(0, 100)}, {Down(1, 300)}, {}},
       {0.0f, -200.0f / kUnit, 200.0f / kUnit, -200.0f / kUnit, 200.0f / kUnit}},
      {"lifting the second finger ends the drag for both",
       {{Down(0, 100)}, {Down(1, 300)}, {Up(1)}, {MoveTo(0, 400)}},
       {0.0f, -200.0f / kUnit, 200.0f / kUnit}},
      {"lifting the first finger ends the drag for both",
       {{Down(0, 100)}, {Down(1, 300)}, {Up(0)}, {MoveTo(1, 400)}},
       {0.0f, -200.0f / kUnit, 200.0f / kUnit}},
  };
  for (const DragCase& c : cases) {
    SCOPED_TRACE(c.why);
    // Each case in a fresh world: no finger and no listener is left from the last one.
    RestartWorld();
    // The restart also discards the button made by the constructor, while deltas_ belongs to the
    // fixture and outlives the world; both have to be reset by hand.
    AddButton();
    deltas_.clear();

    for (size_t i = 0; i < c.frames.size(); ++i) {
      // Adding the input before the actions lets it hear a down given in the same frame. With
      // inputFromFrame at 1, the down of frame 0 has already passed, so the moves to 300 and 400
      // belong to no drag.
      if (static_cast<int>(i) == c.inputFromFrame) AddInput();
      for (const Action& a : c.frames[i]) Apply(a);
      world().RunFrame();
    }
    // Pointwise also compares the lengths, so a surplus delta fails the case, and an empty list
    // demands silence.
    EXPECT_THAT(deltas_, Pointwise(FloatNear(kTolerance), c.deltas));
  }
}

// A scale or width at 0 or below would turn a resting finger into 0/0 and the master's x into
// NaN; the default is taken instead, with one warning.
struct ScaleCase {
  const char* why;
  float inputScale;
  int screenWidth;
  std::vector<Frame> frames;
  std::vector<float> deltas;
  int warnings;
};

TEST_F(ScreenInputTest, AScaleOrWidthNotAbove0TakesTheDefaultAndABadDeltaIsDropped) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // Rows with a bad scale or width still expect 0.1 for 97.2 px, which holds only if the default
  // brings the unit back to 972 px. With -0.5 used as it stands, the unit would be -540 px and the
  // same drag would give -0.18. NaN compares false with every number, so a check written as scale
  // <= 0 would let it through. In the overflow row the difference is 6e38, above the float maximum
  // of about 3.4e38, so it becomes infinite although both ends are finite.
  const ScaleCase cases[] = {
      {"the defaults: no warning", 0.9f, 1080, {{Down(0, 100)}, {MoveTo(0, 197.2f)}}, {0, 0.1f}, 0},
      {"a scale of 0: a resting finger stays 0, not NaN",
       0.0f,
       1080,
       {{Down(0, 100)}, {}, {MoveTo(0, 197.2f)}},
       {0, 0, 0.1f},
       1},
      {"a scale below 0 would turn the drag round",
       -0.5f,
       1080,
       {{Down(0, 100)}, {MoveTo(0, 197.2f)}},
       {0, 0.1f},
       1},
      {"a scale that is not a number",
       nan,
       1080,
       {{Down(0, 100)}, {MoveTo(0, 197.2f)}},
       {0, 0.1f},
       1},
      {"a screen width of 0", 0.9f, 0, {{Down(0, 100)}, {}, {MoveTo(0, 197.2f)}}, {0, 0, 0.1f}, 1},
      {"a position that is not finite gives no delta; the next is measured from the last good one",
       0.9f,
       1080,
       {{Down(0, 100)}, {MoveTo(0, inf)}, {MoveTo(0, 197.2f)}},
       {0, 0.1f},
       0},
      {"a position that is not a number gives no delta",
       0.9f,
       1080,
       {{Down(0, 100)}, {MoveTo(0, nan)}, {MoveTo(0, 197.2f)}},
       {0, 0.1f},
       0},
      {"two finite positions whose difference overflows give no delta",
       0.9f,
       1080,
       {{Down(0, -3e38f)}, {MoveTo(0, 3e38f)}},
       {0},
       0},
      {"a drag that begins at no number is measured from its first good position",
       0.9f,
       1080,
       {{Down(0, nan)}, {MoveTo(0, 100)}, {MoveTo(0, 197.2f)}},
       {0, 0.1f},
       0},
  };
  for (const ScaleCase& c : cases) {
    SCOPED_TRACE(c.why);
    RestartWorld();
    log_.Clear();
    deltas_.clear();
    world().MutableProject().screenWidth = c.screenWidth;
    AddInput().inputScale = c.inputScale;
    for (const Frame& frame : c.frames) {
      for (const Action& a : frame) Apply(a);
      world().RunFrame();
    }
    EXPECT_THAT(deltas_, Pointwise(FloatNear(kTolerance), c.deltas));
    // This is the wording of the check at run time; the loader's message, tested below, names the
    // default in brackets and does not contain this text.
    EXPECT_EQ(log_.Count(Engine::LogLevel::Warning, "is not above 0: the default is taken"),
              c.warnings);
  }
}

TEST_F(ScreenInputTest, LevelDataWithAScaleNotAbove0LoadsWithTheDefaultAndAWarning) {
  for (const char* scale : {"0", "-2"}) {
    SCOPED_TRACE(scale);
    log_.Clear();
    Engine::ObjectStore store;
    std::vector<Engine::Component*> order;
    std::string error;
    // The value is spliced in as raw JSON text, and the tail closes the component, its list, the
    // object, the object list and the root. The load has to succeed: a bad scale costs a warning,
    // not the level.
    ASSERT_TRUE(Engine::LoadSceneText(
        world(),
        std::string(
            R"({"objects": [{"id": "in", "components": [{"type": "ScreenInput", "inputScale": )") +
            scale + "}]}]}",
        "swipe.json", store, order, error))
        << error;
    ScreenInput* input = store.Objects().at(0)->GetComponent<ScreenInput>();
    ASSERT_NE(input, nullptr);
    EXPECT_FLOAT_EQ(input->inputScale, ScreenInput::kDefaultInputScale);
    EXPECT_EQ(log_.Count(Engine::LogLevel::Warning,
                         "swipe.json: object 'in': component 'ScreenInput': field 'inputScale': [" +
                             std::string(scale) + "] is not above 0: the default [0.9] is taken"),
              1);
  }
}

TEST_F(ScreenInputTest, KeepsTheLastPositionWhenNobodyListens) {
  ScreenInput* input = Engine::CreateObject("ScreenInput").AddComponent<ScreenInput>();
  Engine::Touch::Down(0, {100.0f, 900.0f});
  world().RunFrame();
  Engine::Touch::Move(0, {400.0f, 900.0f});
  world().RunFrame();  // moved while nobody listened
  input->onMove.AddListener([this](float d) { deltas_.push_back(d); });
  // 97.2 px from 400 gives 0.1. Had the input kept 100 as its last position while nobody listened,
  // this step would give 397.2 / 972, about 0.41.
  Engine::Touch::Move(0, {497.2f, 900.0f});
  world().RunFrame();
  EXPECT_THAT(deltas_, ElementsAre(FloatNear(0.1f, kTolerance)));
}

TEST_F(ScreenInputTest, StopsListeningWhenDestroyed) {
  Engine::TouchSystem& touch = world().Touch();
  // The touch system may have other listeners before the input exists, so the final counts are
  // compared with these starting values and not with zero.
  const int downs = touch.onFingerDown.ListenerCount();
  const int ups = touch.onFingerUp.ListenerCount();
  const int updates = touch.onFingerUpdate.ListenerCount();
  ScreenInput& input = AddInput();
  Engine::Touch::Down(0, {100.0f, 900.0f});
  world().RunFrame();
  Engine::Destroy(input.GetSceneObject());
  world().RunFrame();  // destroyed at the end of this frame, after its update
  deltas_.clear();
  Engine::Touch::Move(0, {300.0f, 900.0f});
  world().RunFrame();
  Engine::Touch::Up(0);
  world().RunFrame();
  EXPECT_THAT(deltas_, IsEmpty());
  EXPECT_EQ(touch.onFingerDown.ListenerCount(), downs);
  EXPECT_EQ(touch.onFingerUp.ListenerCount(), ups);
  EXPECT_EQ(touch.onFingerUpdate.ListenerCount(), updates);
}

TEST_F(ScreenInputTest, RegistersWithTheLevelSceneThatLoadsBeforeItInTheFile) {
  // The input comes first in the file; its execution order still puts the level scene first.
  ASSERT_TRUE(world().LoadSceneNow("input_level"));
  auto* input = world().FindObjectOfType<ScreenInput>();
  ASSERT_NE(input, nullptr);
  // A count of 1 means that the level scene subscribed exactly once. The 0.45 below differs from
  // the default of 0.9, so it shows that the scale was read from the scene.
  EXPECT_EQ(input->onMove.ListenerCount(), 1);
  EXPECT_FLOAT_EQ(input->inputScale, 0.45f);
}

}  // namespace

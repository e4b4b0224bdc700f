/*
 * Checks how finger events reach listeners once per frame. A test queues events with Touch::Down,
 * Move and Up, runs a frame of the world, and compares what the listeners heard with an expected
 * list. Nothing is delivered at the moment of queueing, so the order is queue, run, then compare.
 * The fixture turns deliveries into short strings; tests that need deltas, call counts or the
 * state over the interface add listeners of their own.
 */
#include "engine/touch.h"

#include "engine/ui.h"
#include "engine/world.h"
#include "tests/engine/engine_fixture.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace {

using namespace Engine;
using EngineTest::EngineFixture;

// The casts cut off fractions, so the strings are exact only for whole-pixel positions: finger 0
// at (100, 200) with "down" gives "down0@100,200".
std::string Describe(const char* what, const Finger& f) {
  return std::string(what) + std::to_string(f.index) + "@" +
         std::to_string(static_cast<int>(f.screenPosition.x)) + "," +
         std::to_string(static_cast<int>(f.screenPosition.y));
}

// Writes down every finger event of the world, in the order it came.
class TouchTest : public EngineFixture {
 protected:
  TouchTest() {
    Touch::OnFingerDown().AddListener(
        [this](const Finger& f) { events_.push_back(Describe("down", f)); });
    Touch::OnFingerUp().AddListener(
        [this](const Finger& f) { events_.push_back(Describe("up", f)); });
    Touch::OnFingerUpdate().AddListener(
        [this](const Finger& f) { events_.push_back(Describe("update", f)); });
  }
  // The events of one frame.
  std::vector<std::string> Frame() {
    // Emptied first, so the result holds this frame's events even if an earlier frame was run
    // directly through the world. The return is a copy, which a later frame does not change.
    events_.clear();
    world().RunFrame();
    return events_;
  }
  std::vector<std::string> events_;
};

using ::testing::ElementsAre;
using ::testing::IsEmpty;

TEST_F(TouchTest, UpdateFiresEveryFrameWhileDownFromTheFrameOfTheDown) {
  Touch::Down(0, {100, 200});
  EXPECT_THAT(Frame(), ElementsAre("down0@100,200", "update0@100,200"));
  // A resting finger keeps sending updates.
  EXPECT_THAT(Frame(), ElementsAre("update0@100,200"));
  EXPECT_THAT(Frame(), ElementsAre("update0@100,200"));
  Touch::Move(0, {150, 260});
  EXPECT_THAT(Frame(), ElementsAre("update0@150,260"));
  // Up takes no position; the event reports the last one the finger had, here the 150,260 of the
  // move.
  Touch::Up(0);
  EXPECT_THAT(Frame(), ElementsAre("up0@150,260")) << "lifted where it was; no update after";
  EXPECT_THAT(Frame(), IsEmpty());
}

TEST_F(TouchTest, OnePhaseAppliesTheEventsInOrderThenUpdatesTheFingersStillDown) {
  // Each event fires as it is applied, not after the whole queue: the down still reports 100,100
  // although the move to 150 was queued before the frame ran.
  Touch::Down(0, {100, 100});
  Touch::Move(0, {150, 100});  // moves fire nothing of their own
  Touch::Down(1, {300, 300});
  Touch::Up(0);  // lifts at the moved position
  EXPECT_THAT(Frame(),
              ElementsAre("down0@100,100", "down1@300,300", "up0@150,100", "update1@300,300"))
      << "finger 0 went down and up in one phase, so it gets no update";
}

TEST_F(TouchTest, UpdatesGoInTheOrderTheFingersWentDownAndCarryTheMoveSinceTheLastUpdate) {
  // Finger 3 goes down a frame before finger 1, so an order by index would fail the checks below.
  Touch::Down(3, {10, 10});
  world().RunFrame();
  Touch::Down(1, {20, 20});
  Touch::Move(3, {40, 10});
  std::vector<std::pair<int, float>> deltas;
  // Added after the first frame, so the deltas begin with the second one: 40 - 10 = 30 for finger
  // 3, and 0 for finger 1, which has just gone down.
  Touch::OnFingerUpdate().AddListener(
      [&](const Finger& f) { deltas.emplace_back(f.index, f.ScreenDelta().x); });
  world().RunFrame();
  EXPECT_THAT(deltas, ElementsAre(std::pair(3, 30.0f), std::pair(1, 0.0f)));
  deltas.clear();
  world().RunFrame();
  EXPECT_THAT(deltas, ElementsAre(std::pair(3, 0.0f), std::pair(1, 0.0f))) << "resting again";
  ASSERT_NE(world().Touch().FindFinger(3), nullptr);
  EXPECT_EQ(world().Touch().FindFinger(3)->startScreenPosition, Vec2(10, 10));
}

TEST_F(TouchTest, EventsGivenByListenersWaitForTheNextTouchPhase) {
  // This lift is queued while the down is being delivered, so finger 0 still gets its update in
  // the same frame.
  Touch::OnFingerDown().AddListener([](const Finger& f) { Touch::Up(f.index); });
  Touch::Down(0, {5, 5});
  EXPECT_THAT(Frame(), ElementsAre("down0@5,5", "update0@5,5"));
  EXPECT_THAT(Frame(), ElementsAre("up0@5,5"));
}

TEST_F(TouchTest, ListenerRemovedDuringThePhaseHearsNoMoreOfIt) {
  Touch::Down(0, {1, 1});
  Touch::Down(1, {2, 2});
  int calls = 0;
  // Declared ahead of the lambda and captured by reference, because AddListener returns the token
  // only after the lambda exists. It is set by the time a frame calls the listener.
  ListenerToken token;
  token = Touch::OnFingerUpdate().AddListener([&](const Finger&) {
    ++calls;
    Touch::OnFingerUpdate().RemoveListener(token);
  });
  world().RunFrame();
  EXPECT_EQ(calls, 1) << "two fingers are down, but the listener left after the first update";
  world().RunFrame();
  EXPECT_EQ(calls, 1);
}

TEST_F(TouchTest, CodeEventsThatDoNotFitTheFingerAreDroppedWithAWarning) {
  Touch::Move(2, {1, 1});  // never went down
  Touch::Up(2);
  Touch::Down(0, {1, 1});
  Touch::Down(0, {9, 9});  // already down
  // The dropped second down leaves the finger at 1,1, not at 9,9.
  EXPECT_THAT(Frame(), ElementsAre("down0@1,1", "update0@1,1"));
  EXPECT_EQ(log_.Count(LogLevel::Warning, "finger [2]"), 2);
  EXPECT_EQ(log_.Count(LogLevel::Warning, "finger [0] down dropped: the finger is already down"),
            1);
}

// ---- over the user interface ----

TEST_F(TouchTest, FingerIsOverGuiWhileItsCurrentPositionIsOnAWidgetThatCatchesFingers) {
  RegisterUiComponents();
  SceneObject& o = CreateObject("button");
  o.GetTransform().SetPosition({500, 500, 0});
  o.AddComponent<Button>()->size = {200, 100};  // covers x 400..600, y 450..550
  SceneObject& label = CreateObject("label");
  label.GetTransform().SetPosition({100, 100, 0});
  label.AddComponent<Text>()->size = {200, 100};  // labels let fingers through

  // The update list gathers two frames of two fingers. Finger 0 gives true at x 450 and false at x
  // 700, past the button's edge at 600; finger 1 gives false both times, on the label.
  std::vector<bool> overAtDown, overAtUpdate;
  Touch::OnFingerDown().AddListener([&](const Finger& f) { overAtDown.push_back(f.IsOverGui()); });
  Touch::OnFingerUpdate().AddListener(
      [&](const Finger& f) { overAtUpdate.push_back(f.IsOverGui()); });
  Touch::Down(0, {450, 520});
  Touch::Down(1, {100, 100});
  world().RunFrame();
  Touch::Move(0, {700, 520});  // slides off the button
  world().RunFrame();
  EXPECT_THAT(overAtDown, ElementsAre(true, false));
  EXPECT_THAT(overAtUpdate, ElementsAre(true, false, false, false));
}

}  // namespace

#include "engine/world.h"
#include "tests/engine/engine_fixture.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace {

using namespace Engine;
using EngineTest::EngineFixture;
using ::testing::ElementsAre;

class Host : public Component {};

std::vector<std::string> g_trace;

void Mark(const std::string& what) {
  g_trace.push_back(what + "@" + std::to_string(Time::FrameCount()));
}

Routine Waits(float seconds) {
  Mark("begin");
  co_await WaitSeconds{seconds};
  Mark("end");
}

Routine Inner() {
  Mark("inner.begin");
  co_await NextFrame{};
  Mark("inner.end");
}

Routine Outer() {
  Mark("outer.begin");
  co_await Inner();
  Mark("outer.after");
  co_await Inner();
  Mark("outer.end");
}

Routine Quick() {
  Mark("quick");
  co_return;
}

// Awaits one that waits and one that does not, inside another.
Routine Middle() {
  Mark("middle.begin");
  co_await Inner();
  co_await Quick();
  Mark("middle.end");
}

Routine Deep() {
  Mark("deep.begin");
  co_await Quick();
  Mark("deep.after");
  co_await Middle();
  Mark("deep.end");
}

class RoutineTest : public EngineFixture {
 protected:
  RoutineTest() { g_trace.clear(); }
  Host& host() {
    if (!host_) host_ = CreateObject("host").AddComponent<Host>();
    return *host_;
  }
  Host* host_ = nullptr;
};

TEST_F(RoutineTest, WaitSecondsResumesOnTheFirstFrameAtWhichTheTimeHasPassed) {
  // At 1/60 s per frame, 0.15 s is due at frame 9 and 0.16 s at frame 10.
  struct Row {
    float seconds;
    const char* endsAt;
  };
  for (const Row row : {Row{0.15f, "end@9"}, Row{0.16f, "end@10"}, Row{0.0f, "end@1"}}) {
    RestartWorld();
    host_ = nullptr;
    g_trace.clear();
    host().StartRoutine(Waits(row.seconds));
    EXPECT_THAT(g_trace, ElementsAre("begin@0")) << "runs at once up to the first wait";
    world().RunFrames(12);
    EXPECT_THAT(g_trace, ElementsAre("begin@0", row.endsAt)) << row.seconds;
  }
}

TEST_F(RoutineTest, NestedRoutinesRunInTheirParentsPlace) {
  host().StartRoutine(Outer());
  world().RunFrames(3);
  EXPECT_THAT(g_trace, ElementsAre("outer.begin@0", "inner.begin@0", "inner.end@1", "outer.after@1",
                                   "inner.begin@1", "inner.end@2", "outer.end@2"));
}

TEST_F(RoutineTest, NestedRoutinesThatEndWithoutWaitingGoOnAtOnce) {
  // A routine ending without a wait hands back inside its parent's co_await; one ending after a
  // wait hands back from the frame that resumed it, up through every parent, each resumed once.
  host().StartRoutine(Deep());
  world().RunFrames(4);
  EXPECT_THAT(g_trace,
              ElementsAre("deep.begin@0", "quick@0", "deep.after@0", "middle.begin@0",
                          "inner.begin@0", "inner.end@1", "quick@1", "middle.end@1", "deep.end@1"));
}

TEST_F(RoutineTest, WaitWhileTestsAtOnceThenOncePerFrame) {
  int tests = 0;
  bool busy = false;
  auto routine = [&]() -> Routine {
    co_await WaitWhile{[&] {
      ++tests;
      return busy;
    }};
    Mark("passed");
    busy = true;
    co_await WaitWhile{[&] {
      ++tests;
      return busy;
    }};
    Mark("passed again");
  };
  host().StartRoutine(routine());
  EXPECT_THAT(g_trace, ElementsAre("passed@0")) << "a false condition does not wait a frame";
  EXPECT_EQ(tests, 2);
  world().RunFrames(3);
  EXPECT_EQ(tests, 5);
  busy = false;
  world().RunFrame();
  EXPECT_THAT(g_trace, ElementsAre("passed@0", "passed again@4"));
}

TEST_F(RoutineTest, RoutinesEndWithTheirComponent) {
  host().StartRoutine(Waits(0.5f));
  world().RunFrame();
  Destroy(host().GetSceneObject());
  world().RunSeconds(1.0f);
  EXPECT_THAT(g_trace, ElementsAre("begin@0"));
}

TEST_F(RoutineTest, StopAllRoutinesEndsThemWithoutResuming) {
  host().StartRoutine(Waits(0.1f));
  host().StopAllRoutines();
  world().RunSeconds(0.5f);
  EXPECT_THAT(g_trace, ElementsAre("begin@0"));
}

// A second world alive (and current, being the newer) while a routine of the first waits: the
// wait keeps to the frames and the clock of the world that runs it, whichever world is ahead.
TEST_F(RoutineTest, AWaitKeepsToItsOwnWorldWhileAnotherIsAlive) {
  struct Row {
    const char* why;
    int ownFrames, otherFrames;  // run before the wait begins
    bool nextFrame;              // else half a second
    int64_t resumesAt;           // its own world's frame
  };
  for (const Row& r : {Row{"half a second of its own clock, its world ahead", 60, 0, false, 90},
                       Row{"its own next frame, the other world ahead", 0, 60, true, 1}}) {
    RestartWorld();
    host_ = nullptr;
    Host& waiter = host();
    world().RunFrames(r.ownFrames);
    World other({.assetRoot = assetRoot_});
    other.RunFrames(r.otherFrames);
    int64_t resumedAt = -1;
    auto routine = [&]() -> Routine {
      if (r.nextFrame) {
        co_await NextFrame{};
      } else {
        co_await WaitSeconds{0.5f};
      }
      resumedAt = world().FrameCount();
    };
    waiter.StartRoutine(routine());
    world().RunFrames(40);
    EXPECT_EQ(resumedAt, r.resumesAt) << r.why;
  }
}

}  // namespace

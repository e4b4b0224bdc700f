/*
 * Checks tweens and delayed calls by starting them, advancing the world by chosen frame times, and
 * looking at the value reached, the callbacks made and whether the handle is still active.
 * Progress comes from the frames, so a test starts its tween first and then runs time past it.
 * Tables of rows drive the curves, loops, turns and delays, while single tests cover chaining,
 * kills and targets that die. Frame times are often binary fractions such as 0.25 or 0.125, whose
 * sums are exact in floats.
 */
#include "engine/tween.h"

#include "engine/world.h"
#include "tests/engine/engine_fixture.h"

#include <gmock/gmock.h>

#include <cmath>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace Engine;
using EngineTest::EngineFixture;

constexpr float kFrame = 1.0f / 60.0f;

// Something with an alpha, standing in for a canvas group.
class AlphaProbe : public Component {
 public:
  float Alpha() const { return alpha_; }
  // A fade on this probe has to come through here, since the value is private.
  void SetAlpha(float a) { alpha_ = a; }

 private:
  // The fade-in test relies on this start: half way from 0 to 1 it expects 0.5.
  float alpha_ = 0.0f;
};

// Starts a tween from inside its first OnFrame, as game code does.
class StartsTweenInFrame : public Component {
 public:
  void OnFrame() override {
    // OnFrame runs again in later frames; without the guard each would start another move from
    // wherever the object had got to.
    if (started_) return;
    started_ = true;
    Tween::LocalMove(GetTransform(), {1, 0, 0}, 0.5f);
  }

 private:
  bool started_ = false;
};

class TweenTest : public EngineFixture {
 protected:
  TweenTest() { RegisterTweenComponents(); }
  Transform& NewTransform(const char* name = "t") { return CreateObject(name).GetTransform(); }
};

// ---- curves ----

struct EaseCase {
  // Names the row in messages, here and in the other case structs.
  const char* why;
  Ease ease;
  // Serves as the curve's input and, as the tween lasts 1 s, as the seconds to run. It must be a
  // multiple of 0.25, or the frame loop runs past it.
  float t;
  float expected;
  // GoogleTest finds this function and prints the reason of a failing row instead of the struct's
  // raw bytes.
  friend void PrintTo(const EaseCase& c, std::ostream* os) { *os << c.why; }
};

class EaseCurve : public TweenTest, public ::testing::WithParamInterface<EaseCase> {};

// The curve as seen through a running tween: a 1 s local move of x from 0 to 1, sampled by
// frames of a quarter second (exact in binary, so elapsed is exactly t).
TEST_P(EaseCurve, DrivesATweenThroughTheCurveAtSampleTimes) {
  const EaseCase& c = GetParam();
  // The bare function is checked before the tween, so a wrong curve can be told from a tween that
  // samples it at the wrong time.
  EXPECT_NEAR(EaseValue(c.ease, c.t), c.expected, 1e-6f) << c.why;
  Transform& t = NewTransform();
  Tween::LocalMove(t, {1, 0, 0}, 1.0f, {.ease = c.ease});
  // Runs t / 0.25 frames: for t = 0.75 the loop passes with s at 0, 0.25 and 0.5, three frames in
  // all.
  for (float s = 0.0f; s < c.t; s += 0.25f) world().RunFrame(0.25f);
  EXPECT_NEAR(t.LocalPosition().x, c.expected, 1e-6f) << c.why;
}

INSTANTIATE_TEST_SUITE_P(
    Tween, EaseCurve,
    ::testing::Values(
        EaseCase{"linear is the identity", Ease::Linear, 0.25f, 0.25f},
        EaseCase{"linear at the middle", Ease::Linear, 0.5f, 0.5f},
        EaseCase{"sine in-out starts slowly: (1 - cos(pi/4)) / 2", Ease::SineInOut, 0.25f,
                 0.14644661f},
        EaseCase{"sine in-out is symmetric about the middle", Ease::SineInOut, 0.5f, 0.5f},
        EaseCase{"sine in-out ends slowly", Ease::SineInOut, 0.75f, 0.85355339f},
        EaseCase{"quad in lags: t^2", Ease::QuadIn, 0.5f, 0.25f},
        EaseCase{"quad in late in the curve", Ease::QuadIn, 0.75f, 0.5625f},
        EaseCase{"quad out leads: 1 - (1 - t)^2", Ease::QuadOut, 0.25f, 0.4375f},
        EaseCase{"quad out at the middle", Ease::QuadOut, 0.5f, 0.75f},
        EaseCase{"quart in: the hammer is a sixteenth down at half time", Ease::QuartIn, 0.5f,
                 0.0625f},
        EaseCase{"quart in early: 0.25^4", Ease::QuartIn, 0.25f, 0.00390625f},
        EaseCase{"every curve ends at exactly 1 (sine)", Ease::SineInOut, 1.0f, 1.0f},
        EaseCase{"every curve ends at exactly 1 (quart)", Ease::QuartIn, 1.0f, 1.0f}));

struct PingPongCase {
  const char* why;
  float elapsed;  // seconds since the start, a multiple of 1/8
  float y;        // expected local y
  friend void PrintTo(const PingPongCase& c, std::ostream* os) { *os << c.why; }
};

class PingPong : public TweenTest, public ::testing::WithParamInterface<PingPongCase> {};

// The crown's bob: local y 0 -> 3 over 0.5 s, sine in-out, back and forth without end.
TEST_P(PingPong, TheWayBackPlaysTheSameCurveInReverseTime) {
  const PingPongCase& c = GetParam();
  Transform& t = NewTransform();
  const TweenHandle h = Tween::LocalMove(
      t, {0, 3, 0}, 0.5f, {.ease = Ease::SineInOut, .loops = -1, .loopMode = LoopMode::PingPong});
  // Eighths add up without rounding, so even the longest row, 20.625 s in 165 frames, arrives at
  // exactly its time.
  for (float s = 0.0f; s < c.elapsed; s += 0.125f) world().RunFrame(0.125f);
  EXPECT_NEAR(t.LocalPosition().y, c.y, 1e-5f) << c.why;
  EXPECT_TRUE(h.IsActive()) << "an endless loop never completes";
}

// Plays last 0.5 s and every second one runs backwards. At 20.625 s, 41 plays are over (20.5 s)
// and the 42nd, a way back, is a quarter done, which is the height of three quarters up: 3 *
// 0.85355339.
INSTANTIATE_TEST_SUITE_P(
    Tween, PingPong,
    ::testing::Values(
        PingPongCase{"first way up, a quarter in", 0.125f, 3 * 0.14644661f},
        PingPongCase{"the top is reached at the end of the first play", 0.5f, 3.0f},
        PingPongCase{"on the way back a quarter in, mirror of 3/4 up", 0.625f, 3 * 0.85355339f},
        PingPongCase{"half way back", 0.75f, 1.5f},
        PingPongCase{"back at the start after two plays", 1.0f, 0.0f},
        PingPongCase{"the third play goes up again", 1.125f, 3 * 0.14644661f},
        PingPongCase{"many plays later the phase is still right", 20.625f, 3 * 0.85355339f}));

struct LoopEndCase {
  const char* why;
  // Counts plays, the first included, not repeats: 3 means three plays of 0.25 s. The test needs a
  // finite count of at least 1.
  int loops;
  LoopMode mode;
  // Compared without a tolerance, so the last play must land on exactly this value.
  float endX;
  friend void PrintTo(const LoopEndCase& c, std::ostream* os) { *os << c.why; }
};

class LoopEnd : public TweenTest, public ::testing::WithParamInterface<LoopEndCase> {};

TEST_P(LoopEnd, FinitePlaysCompleteOnceAtTheEndOfTheLastPlay) {
  const LoopEndCase& c = GetParam();
  Transform& t = NewTransform();
  int completions = 0;
  Tween::LocalMove(t, {1, 0, 0}, 0.25f,
                   {.loops = c.loops, .loopMode = c.mode, .onComplete = [&] { ++completions; }});
  // Runs every play but the last, which then goes in two halves. With 3 loops that is 0.5 s here,
  // then 0.625 s with no callback yet, and 0.75 s with one.
  for (int i = 0; i < c.loops - 1; ++i) world().RunFrame(0.25f);
  world().RunFrame(0.125f);
  EXPECT_EQ(completions, 0) << c.why << ": half a play is left";
  world().RunFrame(0.125f);
  EXPECT_EQ(completions, 1) << c.why;
  EXPECT_EQ(t.LocalPosition().x, c.endX) << c.why;
  // More time after the end would show a tween that completes a second time.
  world().RunFrames(5);
  EXPECT_EQ(completions, 1) << c.why;
}

INSTANTIATE_TEST_SUITE_P(
    Tween, LoopEnd,
    ::testing::Values(LoopEndCase{"a single play ends at the target", 1, LoopMode::Restart, 1.0f},
                      LoopEndCase{"restarting plays end at the target", 3, LoopMode::Restart, 1.0f},
                      LoopEndCase{"an even count of ping-pong plays ends back at the start", 2,
                                  LoopMode::PingPong, 0.0f},
                      LoopEndCase{"an odd count of ping-pong plays ends at the target", 3,
                                  LoopMode::PingPong, 1.0f}));

TEST_F(TweenTest, RestartingPlaysJumpBackToTheStartValue) {
  Transform& t = NewTransform();
  // No loop mode is given, so this also pins the default as restarting. At 0.625 s the second play
  // is 0.125 / 0.5 = 0.25 along; ping-pong would give 0.75.
  Tween::LocalMove(t, {1, 0, 0}, 0.5f, {.loops = 2});
  world().RunFrame(0.25f);
  world().RunFrame(0.25f);
  world().RunFrame(0.125f);
  EXPECT_FLOAT_EQ(t.LocalPosition().x, 0.25f) << "a quarter into the second play";
}

// ---- timing and completion ----

TEST_F(TweenTest, CompletesInTheFirstPhaseAtItsDurationWithTheExactEndValueAndCallsBackOnce) {
  Transform& t = NewTransform();
  t.SetPosition({0.1f, 0, 0});
  // 0.1 -> 0.3 is a pair whose float interpolation at 1 does not land on 0.3 by itself.
  std::vector<float> seenAtCompletion;
  // Gets one entry per completion, so its size after ten more frames shows whether the callback
  // ran again.
  std::vector<int64_t> frameAtCompletion;
  Tween::Move(t, {0.3f, 7, -2}, 0.5f, {.ease = Ease::QuadOut, .onComplete = [&] {
                                         seenAtCompletion.push_back(t.Position().x);
                                         frameAtCompletion.push_back(Time::FrameCount());
                                       }});
  world().RunFrames(29);
  EXPECT_TRUE(seenAtCompletion.empty()) << "29 frames are 0.483 s";
  world().RunFrame();
  ASSERT_EQ(seenAtCompletion.size(), 1u) << "30 frames of 1/60 s are 0.5 s within the tolerance";
  EXPECT_EQ(seenAtCompletion[0], 0.3f) << "the callback sees the end value already set";
  EXPECT_EQ(t.Position(), Vec3(0.3f, 7, -2));
  world().RunFrames(10);
  EXPECT_EQ(frameAtCompletion.size(), 1u);
}

TEST_F(TweenTest, TheFrameThatStartsATweenAddsNothing) {
  SceneObject& o = CreateObject("o");
  o.AddComponent<StartsTweenInFrame>();
  world().RunFrame();
  EXPECT_EQ(o.GetTransform().LocalPosition().x, 0.0f) << "started at this frame's time";
  // Counted from the frame that started it, the tween is now 0.125 / 0.5 = 0.25 along. Any time
  // added by the first frame would show up here.
  world().RunFrame(0.125f);
  EXPECT_FLOAT_EQ(o.GetTransform().LocalPosition().x, 0.25f);
}

TEST_F(TweenTest, ZeroDurationCompletesInTheNextTweenPhase) {
  Transform& t = NewTransform();
  int done = 0;
  // A loop count of -1 keeps a tween active for good in the ping-pong test; with no duration it
  // must still complete, once, and at the target.
  Tween::LocalMove(t, {2, 0, 0}, 0.0f, {.loops = -1, .onComplete = [&] { ++done; }});
  EXPECT_EQ(done, 0) << "nothing runs outside the tween phase";
  world().RunFrame();
  EXPECT_EQ(done, 1) << "endless plays of no length still end";
  EXPECT_EQ(t.LocalPosition().x, 2.0f);
}

TEST_F(TweenTest, CallbacksMayChainTweensSuchAsAHopUpAndDown) {
  // A stair hop: z glides 0 -> 1 over 0.4 s while y rises to 1.5 (quad out) in 0.2 s and then
  // falls to 1 (quad in) in the next 0.2 s; x is never touched.
  Transform& t = NewTransform();
  // The nonzero x lets the last check show that the Y and Z moves leave it alone. They also
  // overlap on one transform, so neither may write back the other's axis.
  t.SetPosition({5, 0, 0});
  bool landed = false;
  Tween::MoveZ(t, 1.0f, 0.4f);
  // The second MoveY is made inside the callback, when y is already 1.5, so the fall starts at the
  // peak. The lambdas capture t and landed by reference, and both outlive the frames run below.
  Tween::MoveY(t, 1.5f, 0.2f, {.ease = Ease::QuadOut, .onComplete = [&] {
                                 Tween::MoveY(
                                     t, 1.0f, 0.2f,
                                     {.ease = Ease::QuadIn, .onComplete = [&] { landed = true; }});
                               }});
  world().RunFrame(0.1f);
  // Half of the 0.2 s rise is over: quad out gives 1 - 0.5^2 = 0.75 of 1.5, which is 1.125. The
  // 0.4 s glide is a quarter done.
  EXPECT_NEAR(t.Position().y, 1.5f * 0.75f, 1e-5f);
  EXPECT_NEAR(t.Position().z, 0.25f, 1e-5f);
  world().RunFrame(0.1f);
  EXPECT_EQ(t.Position().y, 1.5f) << "the peak, and the fall starts from it";
  world().RunFrame(0.1f);
  // The fall's time begins at its own start, 0.2 s in, so it is half over: 0.5^2 = 0.25 of the 0.5
  // drop leaves y at 1.375.
  EXPECT_NEAR(t.Position().y, 1.5f - 0.5f * 0.25f, 1e-5f) << "quad in: a quarter of the fall";
  world().RunFrame(0.1f);
  EXPECT_TRUE(landed);
  EXPECT_EQ(t.Position(), Vec3(5, 1, 1));
}

struct RotateCase {
  const char* why;
  float startZ;  // local Euler z, degrees
  float targetZ;
  Ease ease;
  // The turn is sampled after two frames of 0.25 s, so this is the start plus the curve's value at
  // 0.5 times the short way round.
  float halfWayZ;  // expected at 0.5 s of 1 s, modulo 360
  friend void PrintTo(const RotateCase& c, std::ostream* os) { *os << c.why; }
};

class RotateZ : public TweenTest, public ::testing::WithParamInterface<RotateCase> {};

TEST_P(RotateZ, TurnsAboutTheLocalZAxisTheShortWayAndLandsOnTheTarget) {
  const RotateCase& c = GetParam();
  Transform& t = NewTransform();
  // Pitch and yaw are set to nonzero values so that a turn which reset them would be noticed.
  t.SetLocalEulerAngles({20, 30, c.startZ});
  Tween::LocalRotateZ(t, c.targetZ, 1.0f, {.ease = c.ease});
  world().RunFrame(0.25f);
  world().RunFrame(0.25f);
  // The remainder is the signed distance to the nearest multiple of 360, so an angle of 359.9999
  // counts as close to 0, and 303.75 as equal to -56.25.
  EXPECT_NEAR(std::remainder(t.LocalEulerAngles().z - c.halfWayZ, 360.0f), 0.0f, 1e-3f) << c.why;
  world().RunFrame(0.25f);
  world().RunFrame(0.25f);
  const Vec3 e = t.LocalEulerAngles();
  EXPECT_NEAR(std::remainder(e.z - c.targetZ, 360.0f), 0.0f, 1e-3f) << c.why;
  EXPECT_NEAR(e.x, 20.0f, 1e-3f) << c.why << ": pitch untouched";
  EXPECT_NEAR(e.y, 30.0f, 1e-3f) << c.why << ": yaw untouched";
}

// Quart in at half time is 0.5^4 = 1/16, and 1/16 of 60 degrees is 3.75: 60 falls to 56.25, and
// -60 rises to -56.25, which is 303.75. From 350 to 10 the short way is 20 degrees, so half of it
// reaches 360, the same as 0.
INSTANTIATE_TEST_SUITE_P(
    Tween, RotateZ,
    ::testing::Values(RotateCase{"the hammer falls from 60 with quart in: a sixteenth at half time",
                                 60, 0, Ease::QuartIn, 56.25f},
                      RotateCase{"a raised angle of -60 reads back as 300 and still turns up by 60",
                                 -60, 0, Ease::QuartIn, 303.75f},
                      RotateCase{"350 to 10 passes through 0, not through 180", 350, 10,
                                 Ease::Linear, 0.0f}));

// ---- delayed calls ----

struct DelayCase {
  const char* why;
  // The call is made before the first of these, so their sum is the time it has waited.
  std::vector<float> frames;  // frame times run after the call was made
  bool fired;
  friend void PrintTo(const DelayCase& c, std::ostream* os) { *os << c.why; }
};

class DelayedCall : public TweenTest, public ::testing::WithParamInterface<DelayCase> {};

TEST_P(DelayedCall, FiresOnceTheGameTimeHasPassedItsDelay) {
  const DelayCase& c = GetParam();
  int calls = 0;
  Tween::DelayedCall(0.15f, [&] { ++calls; });
  for (float f : c.frames) world().RunFrame(f);
  EXPECT_EQ(calls, c.fired ? 1 : 0) << c.why;
}

// The last rows fence in the tolerance: wide enough for the rounding of five 0.03 frames, yet
// narrower than the 0.0001 s by which 0.1499 falls short.
INSTANTIATE_TEST_SUITE_P(
    Tween, DelayedCall,
    ::testing::Values(
        DelayCase{"at 0.14 s it is not due", {0.14f}, false},
        DelayCase{"at 0.16 s it has fired", {0.14f, 0.02f}, true},
        DelayCase{"a tenth of a millisecond early is early", {0.1499f}, false},
        DelayCase{"eight 1/60 frames reach only 0.133 s", std::vector<float>(8, kFrame), false},
        DelayCase{"the ninth 1/60 frame reaches 0.15 s", std::vector<float>(9, kFrame), true},
        DelayCase{"five 0.03 frames sum to a hair under 0.15 in floats: due by the tolerance",
                  std::vector<float>(5, 0.03f), true}));

TEST_F(TweenTest, DelayedCallRunsOnlyOnce) {
  int calls = 0;
  const TweenHandle h = Tween::DelayedCall(0.1f, [&] { ++calls; });
  // Half a second, five times the delay, so a call that repeated would be counted more than once.
  world().RunFrames(30);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(h.IsActive());
}

// ---- dead targets and kills ----

TEST_F(TweenTest, ATweenOnADestroyedTargetIsDroppedWithoutItsCallback) {
  SceneObject& o = CreateObject("o");
  bool completed = false;
  const TweenHandle h =
      Tween::Move(o.GetTransform(), {1, 0, 0}, 0.5f, {.onComplete = [&] { completed = true; }});
  // Runs a few frames first, so the target dies with its tween under way and not before it has
  // begun.
  world().RunFrames(5);
  Destroy(o);
  // The handle is checked after a frame has run, not straight after Destroy.
  world().RunFrame();
  EXPECT_FALSE(h.IsActive());
  // A second is well past the 0.5 s duration, so a tween that had survived would have called back
  // by now.
  world().RunFrames(60);
  EXPECT_FALSE(completed);
  EXPECT_EQ(world().Tweens().ActiveCount(), 0);
  EXPECT_TRUE(log_.Entries().empty()) << "dropped silently";
}

TEST_F(TweenTest, ADelayedCallIsDroppedWhenItsOwnerDiesFirst) {
  SceneObject& owner = CreateObject("owner");
  int ownedCalls = 0, freeCalls = 0;
  // The two calls share one delay and differ only in the owner passed as the last argument, so the
  // owner's death alone explains the different counts.
  Tween::DelayedCall(
      0.5f, [&] { ++ownedCalls; }, &owner);
  Tween::DelayedCall(0.5f, [&] { ++freeCalls; });
  world().RunFrame();
  Destroy(owner);
  world().RunFrames(60);
  EXPECT_EQ(ownedCalls, 0);
  EXPECT_EQ(freeCalls, 1) << "a call without an owner always runs";
}

TEST_F(TweenTest, StartingOnAnAlreadyDeadTargetDoesNothing) {
  SceneObject& o = CreateObject("o");
  const Ref<AlphaProbe> dead = o.AddComponent<AlphaProbe>();
  Destroy(o);
  // The frame lets the destruction take effect, so the tween below is started on a reference whose
  // component is already gone.
  world().RunFrame();
  // The setter fails the test if it is called, so starting on the dead target must not write even
  // a first value. The returned handle is inactive from the outset.
  EXPECT_FALSE(Tween::To(
                   dead, [] { return 0.0f; }, [](float) { FAIL(); }, 1, 1)
                   .IsActive());
}

TEST_F(TweenTest, KillByTargetStopsItsTweensOnlyAndCanCompleteThem) {
  SceneObject& a = CreateObject("a");
  SceneObject& b = CreateObject("b");
  int aDone = 0, bDone = 0;
  Tween::Move(a.GetTransform(), {1, 0, 0}, 1.0f, {.onComplete = [&] { ++aDone; }});
  Tween::MoveY(a.GetTransform(), 4.0f, 1.0f);
  Tween::Move(b.GetTransform(), {1, 0, 0}, 1.0f, {.onComplete = [&] { ++bDone; }});
  world().RunFrame(0.25f);
  // Returns how many tweens were stopped: the Move and the MoveY on a's transform make 2, and b's
  // is not counted.
  EXPECT_EQ(Tween::Kill(a), 2) << "a scene object's kill reaches its transform's tweens";
  world().RunFrame(0.25f);
  EXPECT_FLOAT_EQ(a.GetTransform().Position().x, 0.25f) << "stopped where it was";
  EXPECT_EQ(aDone, 0) << "a plain kill does not call back";

  // With true, the kill finishes the tween at once: the end value and the callback are both there
  // before another frame runs.
  EXPECT_EQ(Tween::Kill(b.GetTransform(), true), 1);
  EXPECT_EQ(b.GetTransform().Position(), Vec3(1, 0, 0)) << "completing kill sets the end value";
  EXPECT_EQ(bDone, 1);
  world().RunFrames(60);
  EXPECT_EQ(bDone, 1);
}

TEST_F(TweenTest, AFadeOutStartedFromTheFadeInsCallbackRuns) {
  // The result panel: fade in over 0.5 s, and once shown fade out again, then call on.
  SceneObject& o = CreateObject("panel");
  AlphaProbe& group = *o.AddComponent<AlphaProbe>();
  bool shown = false, hidden = false;
  // The callback starts a second fade on the same probe whose first fade is just completing, so a
  // new tween must be accepted at that point.
  Tween::Fade(group, 1.0f, 0.5f, {.onComplete = [&] {
                shown = true;
                Tween::Fade(group, 0.0f, 0.5f, {.onComplete = [&] { hidden = true; }});
              }});
  world().RunFrame(0.25f);
  EXPECT_FLOAT_EQ(group.Alpha(), 0.5f);
  world().RunFrame(0.25f);
  EXPECT_TRUE(shown);
  // Still exactly 1 after this frame: the fade-out begun in it has not moved the value yet, and
  // only the next 0.25 s brings it to 0.5.
  EXPECT_EQ(group.Alpha(), 1.0f);
  world().RunFrame(0.25f);
  EXPECT_FLOAT_EQ(group.Alpha(), 0.5f);
  EXPECT_FALSE(hidden);
  world().RunFrame(0.25f);
  EXPECT_TRUE(hidden);
  EXPECT_EQ(group.Alpha(), 0.0f);
}

TEST_F(TweenTest, AHandleKillsItsOwnTweenFromInsideAnotherCallback) {
  Transform& t = NewTransform();
  TweenHandle slow = Tween::LocalMove(t, {10, 0, 0}, 1.0f);
  // Captures the handle by reference, and the kill happens while the delayed call's own callback
  // is running.
  Tween::DelayedCall(0.25f, [&] { slow.Kill(); });
  world().RunFrame(0.25f);
  // Read after the frame with the kill instead of being compared with a fixed number, so the test
  // does not depend on whether the move was advanced before or after the kill in that frame.
  const float stoppedAt = t.LocalPosition().x;
  world().RunFrame(0.25f);
  EXPECT_FALSE(slow.IsActive());
  EXPECT_EQ(t.LocalPosition().x, stoppedAt);
}

}  // namespace

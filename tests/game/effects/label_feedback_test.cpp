/*
 * Runs the two label effects frame by frame at 60 frames a second and reads the scale and colour
 * back after chosen frames. The pop is checked against its easing curve at fixed moments. The
 * punch is followed through its whole swell, once from rest and once interrupted by a second
 * punch. Both start from scales other than 1, so an effect that ignored the label's own scale
 * would fail.
 */
#include "game/effects/label_feedback.h"

#include "engine/transform.h"
#include "engine/ui_widgets.h"
#include "tests/game/game_fixture.h"
#include "tests/support/expect_near.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using Engine::Vec3;
using Orvo::Effects::kPopScale;
using Orvo::Effects::kPunchScale;
using Orvo::Effects::kPunchTime;
using TestSupport::ExpectNear;

class LabelFeedbackTest : public GameTest::GameFixture {
 protected:
  Engine::RichText& MakeLabel(Vec3 scale) {
    Engine::SceneObject& o = world().CreateObject("Label");
    o.GetTransform().SetLocalScale(scale);
    auto* label = o.AddComponent<Engine::RichText>();
    label->color = {1.0f, 0.5f, 0.5f, 0.8f};
    return *label;
  }
};

TEST_F(LabelFeedbackTest, APopGrowsTheLabelFromItsOwnScaleAndFadesItOut) {
  Engine::RichText& label = MakeLabel(Vec3(2.0f, 1.0f, 1.0f));
  Orvo::Effects::PopLabel(label, 0.3f);
  struct Row {
    int frames;   // at 60 frames a second from the call
    float grown;  // the eased progress: QuadOut of the time
    const char* why;
  };
  // With a pop of 0.3 s, 9 frames are 0.15 s, so t = 0.5 and QuadOut gives 1 - (1 - 0.5)² = 0.75.
  const Row rows[] = {
      {9, 0.75f, "half the time is three quarters of the way: it eases out"},
      {18, 1.0f, "at its end: grown by kPopScale and invisible"},
      {30, 1.0f, "and stays there after it"},
  };
  int ran = 0;
  for (const Row& r : rows) {
    // Frames in the table count from the call, so only the difference is run: 9, then 9, then 12.
    world().RunFrames(r.frames - ran);
    ran = r.frames;
    const float s = 1.0f + (kPopScale - 1.0f) * r.grown;
    ExpectNear(label.GetTransform().LocalScale(), Vec3(2.0f * s, s, s), 1e-3f, r.why);
    EXPECT_NEAR(label.color.a, 0.8f * (1.0f - r.grown), 1e-3f) << r.why;
    EXPECT_EQ(label.color.r, 1.0f) << "only the alpha fades: " << r.why;
  }
}

TEST_F(LabelFeedbackTest, APunchSwellsAndComesBackToRestEvenWhenPunchedAgainMidway) {
  Engine::Transform& plate = MakeLabel(Vec3(1.5f)).GetTransform();
  Orvo::Effects::PunchScale(plate);
  float highest = 0.0f;
  for (int i = 0; i < 15; ++i) {  // kPunchTime at 60 frames a second
    world().RunFrame();
    highest = std::max(highest, plate.LocalScale().x);
  }
  // The middle of 15 frames falls between two of them, so the sampled peak may miss the true one;
  // hence the 2% margin.
  EXPECT_NEAR(highest, 1.5f * kPunchScale, 1.5f * 0.02f) << "it reaches its swell midway";
  ExpectNear(plate.LocalScale(), Vec3(1.5f), 1e-6f, "back at rest after kPunchTime");

  // Quick changes: each punch starts from rest, so the plate never grows for good.
  Orvo::Effects::PunchScale(plate);
  world().RunFrames(5);
  // Makes sure the second punch really meets a swollen plate; from rest, the checks below would
  // prove nothing.
  ASSERT_GT(plate.LocalScale().x, 1.6f);
  Orvo::Effects::PunchScale(plate);
  highest = 0.0f;
  for (int i = 0; i < 15; ++i) {
    world().RunFrame();
    highest = std::max(highest, plate.LocalScale().x);
  }
  EXPECT_LE(highest, 1.5f * kPunchScale + 1e-4f) << "the second punch swells from rest";
  ExpectNear(plate.LocalScale(), Vec3(1.5f), 1e-6f, "and ends at rest");
  static_assert(kPunchTime == 0.25f, "the frames above count a quarter second");
}

}  // namespace

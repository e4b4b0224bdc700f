/*
 * Loads a small scene holding an SDK bootstrap again and again, and counts how often the SDK is
 * set up and how many bootstraps remain. The first bootstrap outlives scene loads and later copies
 * remove themselves. The setup mark belongs to the process and not to the world, which the second
 * test shows by swapping worlds with and without a process reset.
 */
#include "game/effects/sdk_bootstrap.h"

#include "engine/sdk.h"
#include "tests/game/effects/effects_fixture.h"

#include <gtest/gtest.h>

namespace EffectsTest {
namespace {

class SdkBootstrapTest : public EffectsFixture {
 protected:
  SdkBootstrapTest() {
    Write("scenes/boot.json", R"({"objects": [
      {"id": "sdk", "name": "Sdk", "components": [{"type": "SdkBootstrap"}]},
      {"id": "ground", "name": "Ground"}]})");
  }
  int Setups() { return world().GetSdk().SetupCount(); }
};

TEST_F(SdkBootstrapTest, ReloadsKeepOneSurvivingBootstrapAndOneSetup) {
  ASSERT_TRUE(world().LoadSceneNow("boot"));
  EXPECT_EQ(Setups(), 1);
  EXPECT_EQ(world().GetSdk().SetupCalls()[0].frame, 0) << "on creation, before the first frame";
  const auto first = world().FindObjectsOfType<SdkBootstrap>();
  ASSERT_EQ(first.size(), 1u);
  const Engine::Ref<SdkBootstrap> kept = first[0];
  EXPECT_TRUE(kept->GetSceneObject().SurvivesLoads());

  for (int i = 0; i < 3; ++i) {
    world().LoadScene("boot");  // the replay button's way: at the end of the frame
    // The load happens at the end of the first frame; the second lets the loaded scene run and the
    // spare bootstrap go.
    world().RunFrames(2);
  }
  EXPECT_EQ(Setups(), 1) << "the SDK is set up once";
  const auto now = world().FindObjectsOfType<SdkBootstrap>();
  ASSERT_EQ(now.size(), 1u) << "the reloads' bootstraps removed themselves";
  EXPECT_TRUE(kept) << "the first one is the one that stays";
  EXPECT_EQ(now[0], kept.Get());
  EXPECT_EQ(log_.Count(Engine::LogLevel::Error), 0);
}

TEST_F(SdkBootstrapTest, TheSetupIsOncePerProcessAndAFreshProcessSetsUpAgain) {
  ASSERT_TRUE(world().LoadSceneNow("boot"));
  EXPECT_EQ(Setups(), 1);
  // A new world in the same process: the SDK is already set up.
  world_.reset();
  // Unlike RestartWorld, this leaves the process-wide state alone.
  world_ = std::make_unique<Engine::World>(Engine::WorldSettings{.assetRoot = assetRoot_});
  ASSERT_TRUE(world().LoadSceneNow("boot"));
  // The count belongs to the new world's SDK, so it is 0 here and not 1.
  EXPECT_EQ(Setups(), 0);
  EXPECT_EQ(world().FindObjectsOfType<SdkBootstrap>().size(), 1u)
      << "the old world's bootstrap is gone, so this one stays";
  RestartWorld();  // resets the process-wide state, as a fresh process starts
  ASSERT_TRUE(world().LoadSceneNow("boot"));
  EXPECT_EQ(Setups(), 1);
}

}  // namespace
}  // namespace EffectsTest

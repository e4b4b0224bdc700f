#include "engine/sdk.h"

#include "engine/world.h"
#include "tests/engine/engine_fixture.h"

#include <gtest/gtest.h>

namespace {

using namespace Engine;
using EngineTest::EngineFixture;

// Calls the setup when it is created, as a start-up component of a scene does.
class SdkTestStarter : public Component {
 public:
  void OnCreate() override { Sdk::Setup(); }
};

class SdkTest : public EngineFixture {};

TEST_F(SdkTest, RecordsEverySetupCallInOrderWithItsFrame) {
  CreateObject("bootstrap").AddComponent<SdkTestStarter>();  // before the first frame
  world().RunFrames(2);
  CreateObject("second bootstrap").AddComponent<SdkTestStarter>();  // nothing guards a second
  const auto& calls = world().GetSdk().SetupCalls();
  ASSERT_EQ(world().GetSdk().SetupCount(), 2);
  EXPECT_EQ(calls[0].frame, 0);
  EXPECT_EQ(calls[1].frame, 2);
  EXPECT_GT(calls[1].time, calls[0].time);
  RestartWorld();
  EXPECT_EQ(world().GetSdk().SetupCount(), 0) << "the record belongs to its world";
}

}  // namespace

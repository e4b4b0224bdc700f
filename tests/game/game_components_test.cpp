/*
 * Goes through the process-wide state that the game leaves behind and checks that one reset call
 * clears it. Each row sets one piece, confirms that it is set, resets, and asks whether the piece
 * looks as it does at the start of a process. The world stays the same throughout, so only the
 * reset can make the difference.
 */
#include "game/game_components.h"

#include "core/singleton/singleton_util.h"
#include "engine/sdk.h"
#include "engine/world.h"
#include "game/effects/sdk_bootstrap.h"
#include "game/game_events.h"
#include "game/global/game_info.h"
#include "game/global/level_settings.h"
#include "game/ui/ui_controller.h"
#include "tests/game/game_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using Orvo::Global::GameInfo;
using Orvo::Global::LevelSettings;

class ProcessStateTest : public GameTest::GameFixture {
 protected:
  // Whether a new bootstrap sets the SDK up, as it does in a fresh process.
  bool ANewBootstrapSetsUp() {
    // Compares against the count before, because earlier bootstraps in this world may have raised
    // it already. The probe adds a bootstrap of its own, so it can itself set the SDK up.
    const int before = world().GetSdk().SetupCount();
    world().CreateObject("sdk").AddComponent<SdkBootstrap>();
    return world().GetSdk().SetupCount() == before + 1;
  }
};

struct PieceRow {
  const char* why;
  std::function<void()> set;
  std::function<bool()> isAsInAFreshProcess;
};

// Each piece registers its own reset where it is first set: a piece that forgot to is still set
// after the reset here.
TEST_F(ProcessStateTest, ResettingPutsBackEveryPieceTheGameSets) {
  const PieceRow rows[] = {
      {"a singleton and the instance registry",
       [] { ASSERT_NE(LevelSettings::Instance(), nullptr); },
       [] { return Kest::Core::Singleton::SingletonUtil::Get<LevelSettings>() == nullptr; }},
      {"the level index", [] { GameInfo().SetCurrLevel(2); },
       [] { return GameInfo().GetCurrLevelIndex() == 0; }},
      {"the HUD instance", [this] { world().CreateObject("hud").AddComponent<UI_Controller>(); },
       [] { return UI_Controller::Instance() == nullptr; }},
      {"the story's listeners",
       [] { Orvo::GameEvents::OnEvent().AddListener([](const Orvo::GameEvent&) {}); },
       [] { return !Orvo::GameEvents::OnEvent().HasListeners(); }},
      {"the SDK's setup and its surviving bootstrap",
       [this] { world().CreateObject("first sdk").AddComponent<SdkBootstrap>(); },
       [this] { return ANewBootstrapSetsUp(); }},
  };
  for (const PieceRow& row : rows) {
    row.set();
    // Shows that the probe can fail; without this, a row whose setter did nothing would pass.
    EXPECT_FALSE(row.isAsInAFreshProcess()) << row.why << ": set";
    Orvo::ResetProcessState();
    EXPECT_TRUE(row.isAsInAFreshProcess()) << row.why << ": after the reset";
  }
}

}  // namespace

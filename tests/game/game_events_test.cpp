#include "game/game_events.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace {

using namespace Orvo;
using ::testing::ElementsAre;

class GameEventsTest : public ::testing::Test {
 protected:
  GameEventsTest() {
    GameEvents::Reset();
    GameEvents::OnEvent().AddListener([this](const GameEvent& e) { told.push_back(e.name); });
  }
  ~GameEventsTest() override { GameEvents::Reset(); }
  static void Tell(const char* name) { GameEvents::Tell({.name = name}); }
  std::vector<std::string> told;
};

TEST_F(GameEventsTest, AScopeHoldsItsEventsAndTellsItsLeadFirst) {
  Tell("before");
  {
    GameEvents::Scope door;
    Tell("death");
    EXPECT_THAT(told, ElementsAre("before")) << "held while the scope is open";
    door.Lead({.name = "door"});  // known only once the door has acted
  }
  Tell("after");
  EXPECT_THAT(told, ElementsAre("before", "door", "death", "after"));
}

TEST_F(GameEventsTest, NestedScopesTellEachLeadBeforeWhatHappenedInsideIt) {
  {
    GameEvents::Scope outer;
    Tell("a");
    {
      GameEvents::Scope inner;
      Tell("b");
      inner.Lead({.name = "inner"});
    }
    Tell("c");
    outer.Lead({.name = "outer"});
    EXPECT_TRUE(told.empty()) << "nothing until the outermost scope closes";
  }
  EXPECT_THAT(told, ElementsAre("outer", "a", "inner", "b", "c"));
}

TEST_F(GameEventsTest, AKillCountWithoutACrowdOrDeathsTellsNothing) {
  { GameEvents::KillCount kills("dead line"); }
  { GameEvents::Scope empty; }
  EXPECT_TRUE(told.empty());
}

}  // namespace

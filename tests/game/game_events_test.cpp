/*
 * Tells named events through scopes and compares the order in which a recorder receives them. An
 * open scope holds its events back, and its lead, though given last, is told before them.
 */
#include "game/game_events.h"

#include "tests/support/event_recorder.h"

#include <gmock/gmock.h>

#include <string>
#include <vector>

namespace {

using namespace Orvo;
using ::testing::ElementsAre;

class GameEventsTest : public ::testing::Test {
 protected:
  static void Tell(const char* name) { GameEvents::Tell({.name = name}); }
  TestSupport::EventRecorder told_;
};

TEST_F(GameEventsTest, AScopeHoldsItsEventsAndTellsItsLeadFirst) {
  Tell("before");
  {
    GameEvents::Scope door;
    Tell("death");
    EXPECT_THAT(told_.Names(), ElementsAre("before")) << "held while the scope is open";
    door.Lead({.name = "door"});  // known only once the door has acted
  }
  Tell("after");
  EXPECT_THAT(told_.Names(), ElementsAre("before", "door", "death", "after"));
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
    EXPECT_TRUE(told_.Events().empty()) << "nothing until the outermost scope closes";
  }
  // The inner scope closes to "inner", "b" and takes its place between "a" and "c"; the outer lead
  // then goes before them all.
  EXPECT_THAT(told_.Names(), ElementsAre("outer", "a", "inner", "b", "c"));
}

TEST_F(GameEventsTest, AKillCountWithoutACrowdOrDeathsTellsNothing) {
  { GameEvents::KillCount kills("dead line"); }
  { GameEvents::Scope empty; }
  // Neither a scope without events nor a count without deaths may leave an empty event behind.
  EXPECT_TRUE(told_.Events().empty());
}

}  // namespace

#include "engine/event.h"

#include "engine/world.h"
#include "tests/engine/engine_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

using Engine::Event;
using Engine::ListenerToken;
using Engine::SceneObject;

// What listener "A" does to the event the first time it is called. Listeners A, B and C are
// added in that order; the event is invoked twice.
enum class Change { None, RemoveSelf, RemoveLater, RemoveEarlier, AddNew, RemoveAll, Reenter };

struct ChangeCase {
  const char* why;
  Change change;
  std::string first;   // calls made by the first Invoke
  std::string second;  // calls made by the second
};
// Failures name the row by its reason.
void PrintTo(const ChangeCase& c, std::ostream* os) { *os << c.why; }

class EventChangedDuringInvoke : public ::testing::TestWithParam<ChangeCase> {};

TEST_P(EventChangedDuringInvoke, CallsOnlyTheListenersThatAreStillThere) {
  const ChangeCase& c = GetParam();
  Event<int> e;
  std::string calls;
  ListenerToken a, b, z;
  bool changed = false;
  // "Z" sits before A so that removing an earlier listener has someone to remove.
  z = e.AddListener([&](int) { calls += "Z"; });
  a = e.AddListener([&](int depth) {
    calls += "A";
    if (changed) return;
    changed = true;
    switch (c.change) {
      case Change::None: break;
      case Change::RemoveSelf: e.RemoveListener(a); break;
      case Change::RemoveLater: e.RemoveListener(b); break;
      case Change::RemoveEarlier: e.RemoveListener(z); break;
      case Change::AddNew: e.AddListener([&](int) { calls += "N"; }); break;
      case Change::RemoveAll: e.RemoveAllListeners(); break;
      case Change::Reenter:
        calls += "(";
        e.Invoke(depth + 1);
        calls += ")";
        e.RemoveListener(b);  // while an outer Invoke still runs
        break;
    }
  });
  b = e.AddListener([&](int) { calls += "B"; });
  e.AddListener([&](int) { calls += "C"; });

  e.Invoke(0);
  EXPECT_EQ(calls, c.first) << c.why;
  calls.clear();
  e.Invoke(0);
  EXPECT_EQ(calls, c.second) << c.why;
}

INSTANTIATE_TEST_SUITE_P(
    Event, EventChangedDuringInvoke,
    ::testing::Values(
        ChangeCase{"nothing changes: every listener in the order it was added", Change::None,
                   "ZABC", "ZABC"},
        ChangeCase{"a listener removing itself finishes its call and is gone after it",
                   Change::RemoveSelf, "ZABC", "ZBC"},
        ChangeCase{"a listener removed by an earlier one is skipped in the same Invoke",
                   Change::RemoveLater, "ZAC", "ZAC"},
        ChangeCase{"removing one that already ran does not shift the others into a skip",
                   Change::RemoveEarlier, "ZABC", "ABC"},
        ChangeCase{"a listener added during an Invoke waits for the next one", Change::AddNew,
                   "ZABC", "ZABCN"},
        ChangeCase{"removing all stops the rest of the running Invoke", Change::RemoveAll, "ZA",
                   ""},
        ChangeCase{"a nested Invoke runs everyone; removal inside it holds for the outer one",
                   Change::Reenter, "ZA(ZABC)C", "ZAC"}));

TEST(Event, RemoveListenerTellsWhetherTheTokenNamedOneOfItsListeners) {
  Event<> e, other;
  const ListenerToken t = e.AddListener([] {});
  EXPECT_FALSE(other.RemoveListener(t)) << "a token of another event removes nothing there";
  EXPECT_TRUE(e.HasListeners());
  EXPECT_TRUE(e.RemoveListener(t));
  EXPECT_FALSE(e.RemoveListener(t)) << "a second removal finds nothing";
  EXPECT_FALSE(e.HasListeners());
  EXPECT_FALSE(e.RemoveListener(ListenerToken{})) << "an unset token";
  EXPECT_FALSE(e.AddListener(nullptr).IsSet()) << "an empty callback is refused";
  EXPECT_FALSE(e.HasListeners());
}

TEST(Event, ListenerMayDestroyTheEventItIsCalledBy) {
  auto e = std::make_unique<Event<>>();
  std::vector<std::string> calls;
  e->AddListener([&] {
    calls.push_back("first");
    e.reset();  // the sender goes away inside its own Invoke
  });
  e->AddListener([&] { calls.push_back("second"); });
  e->Invoke();
  EXPECT_EQ(calls, std::vector<std::string>{"first"}) << "the Invoke stops with its event";
}

// Arguments taken by value must not be moved into the first listener and lost to the rest.
TEST(Event, EveryListenerGetsTheArgumentsWhole) {
  Event<std::string, int> e;
  std::vector<std::string> seen;
  e.AddListener([&](std::string s, int n) { seen.push_back(s + std::to_string(n)); });
  e.AddListener([&](std::string s, int n) { seen.push_back(s + std::to_string(n * 2)); });
  e.Invoke(std::string(40, 'x'), 2);  // longer than any small-string buffer
  EXPECT_EQ(seen,
            (std::vector<std::string>{std::string(40, 'x') + "2", std::string(40, 'x') + "4"}));
}

// Listens with itself as the owner, as a component listening to another's event does; once
// destroyed, a call of its listener would write into freed memory.
class Hearer : public Engine::Component {
 public:
  std::string heard;
  void Listen(Event<const char*>& e) {
    e.AddListener(*this, [this](const char* what) { heard += what; });
  }
};

class EventOwnerTest : public EngineTest::EngineFixture {
 protected:
  Hearer& NewHearer(const char* name) { return *world().CreateObject(name).AddComponent<Hearer>(); }
};

TEST_F(EventOwnerTest, ListenerGoesWithItsOwnerWhenTheEngineDestroysIt) {
  Event<const char*> e;
  Hearer& doomed = NewHearer("doomed");
  Hearer& staying = NewHearer("staying");
  doomed.Listen(e);
  staying.Listen(e);
  const Engine::Ref<Hearer> doomedRef = &doomed;

  Engine::Destroy(doomed.GetSceneObject());
  e.Invoke("a");
  EXPECT_EQ(doomed.heard, "a") << "destruction waits for the frame to end; so does the listener";
  world().RunFrame();
  ASSERT_FALSE(doomedRef);
  EXPECT_EQ(e.ListenerCount(), 1) << "counted out as soon as the owner is gone, before any Invoke";
  EXPECT_TRUE(e.HasListeners());
  e.Invoke("b");
  EXPECT_EQ(staying.heard, "ab") << "an owner alive keeps its listener";

  Engine::Destroy(staying);  // the component alone, its object stays
  world().RunFrame();
  EXPECT_FALSE(e.HasListeners());
  EXPECT_EQ(e.ListenerCount(), 0);
  e.Invoke("c");  // AddressSanitizer fails this if either listener is still called
}

TEST_F(EventOwnerTest, OwnedListenerIsRemovedByItsTokenAndGoneOnceItsOwnerIs) {
  Event<> e;
  SceneObject& owner = world().CreateObject("owner");
  int calls = 0;
  const ListenerToken t = e.AddListener(owner, [&] { ++calls; });
  const ListenerToken u = e.AddListener(owner, [&] { ++calls; });
  EXPECT_NE(t, u);
  EXPECT_TRUE(e.RemoveListener(t));
  EXPECT_FALSE(e.RemoveListener(t));
  e.Invoke();
  EXPECT_EQ(calls, 1);
  Engine::Destroy(owner);
  world().RunFrame();
  EXPECT_FALSE(e.RemoveListener(u)) << "a listener whose owner is gone is already removed";
  e.AddListener([&] { calls += 10; });
  e.Invoke();
  EXPECT_EQ(calls, 11);
  EXPECT_EQ(e.ListenerCount(), 1);
}

}  // namespace

#include "engine/field_visitor.h"
#include "engine/navigation.h"
#include "engine/physics.h"
#include "engine/world.h"
#include "tests/engine/engine_fixture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Engine;
using EngineTest::EngineFixture;
using ::testing::ElementsAre;

std::vector<std::string> g_story;

// Writes every moment it lives through into g_story.
class Recorder : public Component {
 public:
  std::string label = "r";
  void Fields(FieldVisitor& v) override { v.Field("label", label); }
  void OnCreate() override { g_story.push_back(label + ".create"); }
  void OnStart() override { g_story.push_back(label + ".start"); }
  void OnFrame() override { g_story.push_back(label + ".frame"); }
  void OnEnabled() override { g_story.push_back(label + ".enabled"); }
  void OnDisabled() override { g_story.push_back(label + ".disabled"); }
  void OnDestroyed() override { g_story.push_back(label + ".destroyed"); }
  void Note() { g_story.push_back(label + ".note@" + std::to_string(Time::FrameCount())); }
};

// Final: looked up by its class's record alone.
class EarlyRecorder final : public Recorder {};

// A contract reached through a virtual base, so the contract sits at an offset in the object.
struct IProbe {
  virtual ~IProbe() = default;
  virtual int Probe() const = 0;
};
class Prober : public Component, public virtual IProbe {
 public:
  int Probe() const override { return 7; }
};
class DerivedProber : public Prober {
 public:
  std::string more = "more";
};

// Points at objects and components, for copies.
class Linker : public Component {
 public:
  Ref<SceneObject> inside;
  Ref<Recorder> insideRecorder;
  Ref<SceneObject> outside;
  void Fields(FieldVisitor& v) override {
    v.Field("inside", inside);
    v.Field("insideRecorder", insideRecorder);
    v.Field("outside", outside);
  }
};

class WorldTest : public EngineFixture {
 protected:
  WorldTest() {
    g_story.clear();
    RegisterComponent<Recorder>("Recorder").Method("Note", &Recorder::Note);
    RegisterComponent<EarlyRecorder>("EarlyRecorder").Order(-100);
  }
  Recorder& Add(SceneObject& o, std::string label) {
    auto* r = o.AddComponent<Recorder>();
    r->label = std::move(label);
    g_story.clear();  // AddComponent already ran create/enabled under the default label
    return *r;
  }
};

TEST_F(WorldTest, SceneCreationRunsByExecutionOrderThenFileOrder) {
  ASSERT_TRUE(world().LoadSceneNow("creation_order")) << log_.Entries().size();
  // b and c are plain recorders in file order; "early" registered first runs before them although
  // it comes last in the file; the inactive object's component waits until it is activated.
  EXPECT_THAT(g_story, ElementsAre("early.create", "early.enabled", "b.create", "b.enabled",
                                   "c.create", "c.enabled"));
  g_story.clear();
  world().RunFrame();
  EXPECT_THAT(g_story, ElementsAre("early.start", "b.start", "c.start", "early.frame", "b.frame",
                                   "c.frame"));
}

TEST_F(WorldTest, RunTimeAddCreatesInsideTheAddAndStartsBeforeTheFirstFrame) {
  SceneObject& o = CreateObject("o");
  auto* r = o.AddComponent<Recorder>();
  EXPECT_THAT(g_story, ElementsAre("r.create", "r.enabled"));
  g_story.clear();
  world().RunFrame();
  EXPECT_THAT(g_story, ElementsAre("r.start", "r.frame"));
  (void)r;
}

TEST_F(WorldTest, ComponentOnInactiveObjectIsCreatedOnlyWhenActivated) {
  SceneObject& parent = CreateObject("parent");
  SceneObject& child = CreateObject("child");
  child.GetTransform().SetParent(&parent.GetTransform());
  parent.SetActive(false);
  child.AddComponent<Recorder>();
  world().RunFrames(2);
  EXPECT_TRUE(g_story.empty());
  parent.SetActive(true);
  EXPECT_THAT(g_story, ElementsAre("r.create", "r.enabled"));
  parent.SetActive(false);
  parent.SetActive(true);
  EXPECT_THAT(g_story, ElementsAre("r.create", "r.enabled", "r.disabled", "r.enabled"));
}

TEST_F(WorldTest, DestructionWaitsForTheEndOfTheFrame) {
  SceneObject& o = CreateObject("o");
  Recorder& r = Add(o, "r");
  Ref<SceneObject> obj = &o;
  Ref<Recorder> comp = &r;
  world().RunFrame();
  Destroy(o);
  EXPECT_TRUE(obj) << "still there until the frame ends";
  world().RunFrame();
  EXPECT_FALSE(obj);
  EXPECT_FALSE(comp);
  EXPECT_TRUE(comp.IsSet()) << "the plain test still sees a reference that was set";
  EXPECT_THAT(g_story, ElementsAre("r.start", "r.frame", "r.frame", "r.disabled", "r.destroyed"));
}

// An object with children destroyed under a parent that stays: it leaves that parent before
// anything of it is deleted, and the parent goes on with its other children.
TEST_F(WorldTest, DestroyingAChildWithChildrenOfItsOwnLeavesItsParentWhole) {
  SceneObject& parent = CreateObject("parent");
  SceneObject& doomed = CreateObject("doomed");
  SceneObject& grandchild = CreateObject("grandchild");
  SceneObject& sibling = CreateObject("sibling");
  doomed.GetTransform().SetParent(&parent.GetTransform(), false);
  grandchild.GetTransform().SetParent(&doomed.GetTransform(), false);
  sibling.GetTransform().SetParent(&parent.GetTransform(), false);
  Ref<SceneObject> gone = &grandchild;
  world().RunFrame();
  Destroy(doomed);
  world().RunFrame();
  EXPECT_FALSE(gone);
  ASSERT_EQ(parent.GetTransform().ChildCount(), 1);
  EXPECT_EQ(parent.GetTransform().Child(0), &sibling.GetTransform());
  parent.SetActive(false);
  EXPECT_FALSE(sibling.IsActiveInHierarchy());
}

TEST_F(WorldTest, SceneLoadKeepsOnlyObjectsMarkedToSurvive) {
  SceneObject& keep = CreateObject("keep");
  SceneObject& child = CreateObject("child");
  child.GetTransform().SetParent(&keep.GetTransform());
  child.MarkSurviveLoads();  // marks the whole tree
  SceneObject& lose = CreateObject("lose");
  Ref<SceneObject> k = &keep, c = &child, l = &lose;
  world().LoadScene("creation_order");
  EXPECT_TRUE(l) << "the load happens at the end of the frame";
  world().RunFrame();
  EXPECT_TRUE(k);
  EXPECT_TRUE(c);
  EXPECT_FALSE(l);
  EXPECT_EQ(world().SceneName(), "creation_order");
}

TEST_F(WorldTest, FailedSceneLoadLeavesTheRunningSceneWhole) {
  SceneObject& o = CreateObject("o");
  Ref<SceneObject> r = &o;
  world().LoadScene("no_such_scene");
  world().RunFrame();
  EXPECT_TRUE(r);
  EXPECT_TRUE(log_.Contains(LogLevel::Error, "scene 'no_such_scene' not found"));
}

// A level kept outside the folder: its text loads as a scene of the name given, replacing the
// running one as a load by name does, and text that does not load leaves the running scene.
TEST_F(WorldTest, SceneTextReadElsewhereLoadsUnderItsNameOrLeavesTheRunningSceneWhole) {
  SceneObject& old = CreateObject("old");
  Ref<SceneObject> r = &old;
  EXPECT_FALSE(world().LoadSceneTextNow(R"({"objects": [ {"id": "b", "components": [)", "cut",
                                        "/elsewhere/cut.json"));
  EXPECT_TRUE(r);
  EXPECT_TRUE(log_.Contains(LogLevel::Error, "/elsewhere/cut.json"));
  g_story.clear();
  ASSERT_TRUE(world().LoadSceneTextNow(
      R"({"objects": [ {"id": "b", "components": [ {"type": "Recorder", "label": "b"} ]} ]})",
      "mine", "/elsewhere/mine.json"));
  EXPECT_FALSE(r);
  EXPECT_EQ(world().SceneName(), "mine");
  EXPECT_THAT(g_story, ElementsAre("b.create", "b.enabled"));
}

TEST_F(WorldTest, DelayedCallFiresOnTheFirstFrameItIsDueAndIsDroppedWithItsComponent) {
  // 0.15 s at 1/60 s per frame is 9 frames: due at frame 9 after being asked at frame 0.
  SceneObject& a = CreateObject("a");
  Recorder& ra = Add(a, "a");
  SceneObject& b = CreateObject("b");
  Recorder& rb = Add(b, "b");
  ra.Invoke("Note", 0.15f);
  rb.Invoke("Note", 0.15f);
  EXPECT_TRUE(ra.IsInvoking("Note"));
  world().RunFrames(5);
  Destroy(b);  // gone at the end of frame 6
  world().RunFrames(3);
  g_story.clear();
  world().RunFrames(2);
  EXPECT_THAT(g_story, ElementsAre("a.frame", "a.note@9", "a.frame"));
  EXPECT_FALSE(ra.IsInvoking("Note"));
}

TEST_F(WorldTest, UnknownDelayedCallIsAnError) {
  Recorder& r = Add(CreateObject("o"), "r");
  r.Invoke("NoSuchMethod", 0.1f);
  EXPECT_TRUE(log_.Contains(LogLevel::Error, "[NoSuchMethod] is NOT registered"));
}

TEST_F(WorldTest, CancelInvokeDropsOnlyTheNamedCall) {
  Recorder& r = Add(CreateObject("o"), "r");
  r.Invoke("Note", 0.1f);
  r.CancelInvoke("Other");
  EXPECT_TRUE(r.IsInvoking("Note"));
  r.CancelInvoke("Note");
  world().RunSeconds(0.5f);
  EXPECT_EQ(std::count(g_story.begin(), g_story.end(), "r.note@6"), 0);
  EXPECT_FALSE(r.IsInvoking("Note"));
}

TEST_F(WorldTest, LongFramesAreClamped) {
  world().RunFrame(5.0f);
  EXPECT_FLOAT_EQ(Time::DeltaTime(), 1.0f / 3.0f);
}

TEST_F(WorldTest, InstantiateCopiesFieldsAndRemapsReferencesInsideTheCopy) {
  ASSERT_TRUE(world().LoadSceneNow("creation_order"));
  auto* linker = world().FindObjectOfType<Recorder>();
  ASSERT_NE(linker, nullptr);
  SceneObject& original = CreateObject("original");
  SceneObject& inner = CreateObject("inner");
  inner.GetTransform().SetParent(&original.GetTransform(), false);
  inner.GetTransform().SetLocalPosition({1, 2, 3});
  auto* r = original.AddComponent<Recorder>();
  r->label = "copied";
  g_story.clear();
  SceneObject& copy = Instantiate(original);
  EXPECT_EQ(copy.GetComponent<Recorder>()->label, "copied");
  ASSERT_EQ(copy.GetTransform().ChildCount(), 1);
  EXPECT_NE(copy.GetTransform().Child(0), &inner.GetTransform());
  EXPECT_EQ(copy.GetTransform().Child(0)->LocalPosition(), Vec3(1, 2, 3));
  EXPECT_THAT(g_story, ElementsAre("copied.create", "copied.enabled"));
}

TEST_F(WorldTest, CopiedReferencesPointInsideTheCopyAndOutsideStaysPut) {
  SceneObject& original = CreateObject("original");
  SceneObject& child = CreateObject("child");
  child.GetTransform().SetParent(&original.GetTransform(), false);
  auto* rec = child.AddComponent<Recorder>();
  SceneObject& elsewhere = CreateObject("elsewhere");
  auto* link = original.AddComponent<Linker>();
  link->inside = &child;
  link->insideRecorder = rec;
  link->outside = &elsewhere;
  SceneObject& copy = Instantiate(original);
  auto* copied = copy.GetComponent<Linker>();
  ASSERT_NE(copied, nullptr);
  SceneObject* copiedChild = &copy.GetTransform().Child(0)->GetSceneObject();
  EXPECT_EQ(copied->inside.Get(), copiedChild);
  EXPECT_EQ(copied->insideRecorder.Get(), copiedChild->GetComponent<Recorder>());
  EXPECT_EQ(copied->outside.Get(), &elsewhere);
  EXPECT_EQ(link->inside.Get(), &child) << "the original is untouched";
}

TEST_F(WorldTest, LookupsByTypeOnAnObjectItsAncestorsItsDescendantsAndTheScene) {
  SceneObject& root = CreateObject("root");
  SceneObject& mid = CreateObject("mid");
  SceneObject& leaf = CreateObject("leaf");
  mid.GetTransform().SetParent(&root.GetTransform(), false);
  leaf.GetTransform().SetParent(&mid.GetTransform(), false);
  auto* early = mid.AddComponent<EarlyRecorder>();
  EXPECT_EQ(mid.GetComponent<Recorder>(), early) << "a derived class answers for its base";
  EXPECT_EQ(leaf.GetComponentInParent<Recorder>(), early);
  EXPECT_EQ(root.GetComponentInChildren<EarlyRecorder>(), early);
  EXPECT_EQ(root.GetComponent<Recorder>(), nullptr);
  mid.SetActive(false);
  EXPECT_EQ(root.GetComponentInChildren<Recorder>(), nullptr) << "inactive ones are skipped";
  EXPECT_EQ(root.GetComponentInChildren<Recorder>(true), early);
  EXPECT_EQ(world().FindObjectOfType<Recorder>(), nullptr)
      << "the scene search sees active objects";
  EXPECT_EQ(root.GetComponentInChildren<EarlyRecorder>(), nullptr) << "a final class too";
  EXPECT_EQ(root.GetComponentInChildren<EarlyRecorder>(true), early);
  mid.SetActive(true);
  EXPECT_EQ(world().FindObjectOfType<Recorder>(), early);
  // A final class, by its record: the nearest one, the object's own first.
  auto* low = leaf.AddComponent<EarlyRecorder>();
  EXPECT_EQ(root.GetComponentInChildren<EarlyRecorder>(), early) << "depth first, mid before leaf";
  EXPECT_EQ(leaf.GetComponentInChildren<EarlyRecorder>(), low);
  EXPECT_EQ(leaf.GetComponentInParent<EarlyRecorder>(), low) << "its own before its parent's";
  EXPECT_EQ(root.GetComponentInParent<EarlyRecorder>(), nullptr) << "nothing above the root";
}

// A lookup by a base class or a contract is worked out once per component class and then
// answered from that class's record, and so is a handle's way from a contract to its object: they
// must keep giving what the cast gives, for every object.
TEST_F(WorldTest, LookupsByABaseOrAContractGiveWhatTheCastGivesEveryTime) {
  RegisterComponent<Prober>("Prober");
  RegisterComponent<DerivedProber>("DerivedProber");
  struct Row {
    const char* why;
    Component* (*add)(SceneObject&);
  };
  const Row rows[] = {
      {"the contract through a virtual base",
       [](SceneObject& o) -> Component* { return o.AddComponent<Prober>(); }},
      {"a class derived from one with the contract",
       [](SceneObject& o) -> Component* { return o.AddComponent<DerivedProber>(); }},
      {"a class without the contract",
       [](SceneObject& o) -> Component* { return o.AddComponent<Recorder>(); }},
      {"a derived class asked for as its base",
       [](SceneObject& o) -> Component* { return o.AddComponent<EarlyRecorder>(); }},
  };
  // Two rounds: the first fills each class's record, the second is answered from it.
  for (int round = 0; round < 2; ++round)
    for (const Row& row : rows) {
      SCOPED_TRACE(std::string(row.why) + (round == 0 ? ", first" : ", from the record"));
      SceneObject& parent = CreateObject("parent");
      SceneObject& o = CreateObject("o");
      o.GetTransform().SetParent(&parent.GetTransform(), false);
      Component* c = row.add(o);
      IProbe* probe = dynamic_cast<IProbe*>(c);
      Recorder* recorder = dynamic_cast<Recorder*>(c);
      EXPECT_EQ(o.GetComponent<IProbe>(), probe);
      EXPECT_EQ(parent.GetComponentInChildren<IProbe>(), probe);
      EXPECT_EQ(o.GetComponentInParent<IProbe>(), probe);
      EXPECT_EQ(o.GetComponents<IProbe>().size(), probe ? 1u : 0u);
      EXPECT_EQ(o.GetComponent<Recorder>(), recorder);
      EXPECT_EQ(o.GetComponent<Prober>(), dynamic_cast<Prober*>(c));
      if (probe) {
        EXPECT_EQ(o.GetComponent<IProbe>()->Probe(), 7);
        // A handle of the contract's type finds the object the cast finds, class after class
        // (the contract sits at another offset in each): it holds and reads it.
        const Ref<IProbe> held(probe);
        EXPECT_TRUE(held);
        EXPECT_EQ(held.Get(), probe);
      }
    }
}

TEST_F(WorldTest, AVisitOfTheDescendantsMeetsWhatTheListWouldHoldInItsOrder) {
  SceneObject& root = CreateObject("root");
  SceneObject& a = CreateObject("a");
  SceneObject& a1 = CreateObject("a1");
  SceneObject& b = CreateObject("b");
  a.GetTransform().SetParent(&root.GetTransform(), false);
  a1.GetTransform().SetParent(&a.GetTransform(), false);
  b.GetTransform().SetParent(&root.GetTransform(), false);
  Add(root, "root");
  Add(a1, "a1");
  Add(a1, "a1'");
  Add(b, "b");
  a.SetActive(false);
  for (const bool includeInactive : {false, true}) {
    SCOPED_TRACE(includeInactive ? "inactive included" : "active only");
    std::vector<Recorder*> visited;
    root.ForEachComponentInChildren<Recorder>(includeInactive,
                                              [&](Recorder& r) { visited.push_back(&r); });
    EXPECT_EQ(visited, root.GetComponentsInChildren<Recorder>(includeInactive));
  }
}

// A batch sized beforehand grows the scene's arrays once, before it is made, and the copies
// made into that room are the same as any others.
// An object made under a parent is what one made as a root and moved there keeping its local
// values is: the same parent, place among the siblings, activity and pose, and no root.
TEST_F(WorldTest, AnObjectMadeUnderAParentIsOneMovedThereKeepingItsLocalValues) {
  static const SharedText kName("slot");
  struct Row {
    const char* why;
    bool parentActive;
    bool parentElsewhere;  // in another scene's store
    bool none;             // no parent: a root
  };
  const Row rows[] = {
      {"under an active parent", true, false, false},
      {"under an inactive one", false, false, false},
      {"under a parent of another store", true, true, false},
      {"without a parent", true, false, true},
  };
  ObjectStore elsewhere;
  for (const Row& r : rows) {
    SCOPED_TRACE(r.why);
    SceneObject& parent = r.parentElsewhere ? elsewhere.Add(std::make_unique<SceneObject>("crowd"))
                                            : CreateObject("crowd");
    parent.GetTransform().SetPosition({1, 0, 5});
    parent.GetTransform().SetLocalEulerAngles({0, 30, 0});
    parent.SetActive(r.parentActive);
    Transform* under = r.none ? nullptr : &parent.GetTransform();
    SceneObject& moved = world().CreateObject(kName);
    moved.GetTransform().SetParent(under, false);
    SceneObject& made = world().CreateObject(kName, under);
    const auto roots = world().Objects().Roots();
    const bool madeIsRoot = std::find(roots.begin(), roots.end(), &made) != roots.end();
    const bool movedIsRoot = std::find(roots.begin(), roots.end(), &moved) != roots.end();
    EXPECT_EQ(made.GetTransform().Parent(), moved.GetTransform().Parent());
    EXPECT_EQ(madeIsRoot, movedIsRoot);
    EXPECT_EQ(made.IsActiveInHierarchy(), moved.IsActiveInHierarchy());
    EXPECT_EQ(made.GetTransform().Position(), moved.GetTransform().Position());
    if (under && !r.parentElsewhere) {
      ASSERT_EQ(under->ChildCount(), 2);
      EXPECT_EQ(under->Child(1), &made.GetTransform()) << "after the one made before it";
    }
  }
}

TEST_F(WorldTest, RoomReservedForABatchOfCopiesHoldsTheWholeBatch) {
  ObjectStore templates;
  SceneObject& member = templates.Add(std::make_unique<SceneObject>("member"));
  SceneObject& model = templates.Add(std::make_unique<SceneObject>("model"));
  model.GetTransform().SetParent(&member.GetTransform(), false);
  member.AddComponent<RigidBody>()->isKinematic = true;
  member.AddComponent<CapsuleCollider>();
  member.AddComponent<NavAgent>();
  model.AddComponent<Recorder>()->label = "model";
  constexpr size_t kCopies = 300;
  world().ReserveCopies(member, kCopies, kCopies);
  const void* objects = world().Objects().Objects().data();
  const Collider* const* colliders = world().Physics().Colliders().data();
  for (size_t i = 0; i < kCopies; ++i) {
    world().Instantiate(member, nullptr, false);
    CreateObject("slot");
  }
  EXPECT_EQ(static_cast<const void*>(world().Objects().Objects().data()), objects)
      << "the object store did not grow during the batch";
  EXPECT_EQ(world().Physics().Colliders().data(), colliders) << "nor the physics' colliders";
  EXPECT_EQ(world().Physics().Colliders().size(), kCopies);
  EXPECT_EQ(world().Navigation().AgentCount(), static_cast<int>(kCopies));
  EXPECT_EQ(std::count(g_story.begin(), g_story.end(), "model.create"), static_cast<long>(kCopies));
}

}  // namespace

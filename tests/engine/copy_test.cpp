/*
 * Tests copying of object trees in two groups. CopyPlanTest builds a template with references into
 * and out of its own tree, then checks that copies made through World::Instantiate, CopyHierarchy
 * and CopyPlan::Build carry its values and point at their own parts. ChildOnDemandTest checks
 * hidden children that a copy leaves out until a ChildRef asks for them. Templates live in an
 * ObjectStore beside the world, while instantiated copies go live in the world. Destroyed objects
 * are gone after the next RunFrame, so tests that destroy something run a frame before they look.
 */
#include "engine/copy.h"

#include "engine/field_visitor.h"
#include "engine/object_store.h"
#include "engine/particle_system.h"
#include "engine/world.h"
#include "tests/engine/engine_fixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Engine;
using EngineTest::EngineFixture;

// A component with a single number, enough to show which moment's value a copy took. It also
// serves as the target of a typed component reference.
class Part : public Component {
 public:
  int32_t count = 0;
  void Fields(FieldVisitor& v) override { v.Field("count", count); }
};

// A record rather than a component, with a Fields of its own. A vector of these puts a reference
// one level deeper than a plain list does.
struct Wire {
  Ref<SceneObject> end;
  float length = 0;
  void Fields(FieldVisitor& v) {
    v.Field("end", end);
    v.Field("length", length);
  }
};

// Points inside its tree (at an object, a transform, a component, through a list and a record)
// and outside it.
class Wiring : public Component {
 public:
  std::string label;
  Ref<SceneObject> inside;
  Ref<Transform> insideTransform;
  Ref<Part> insidePart;
  Ref<SceneObject> outside;
  std::vector<Ref<SceneObject>> list;
  std::vector<Wire> wires;
  // A reference member added to this class needs a line here, a value in the fixture's constructor
  // and a check in ExpectCopyOfTheTemplate, or the tests do not cover it.
  void Fields(FieldVisitor& v) override {
    v.Field("label", label);
    v.Field("inside", inside);
    v.Field("insideTransform", insideTransform);
    v.Field("insidePart", insidePart);
    v.Field("outside", outside);
    v.Field("list", list);
    v.Field("wires", wires);
  }
};

// A template as the resource cache holds one: objects outside the running scene, with an
// inactive child and a disabled component.
class CopyPlanTest : public EngineFixture {
 protected:
  CopyPlanTest() {
    RegisterComponent<Part>("Part");
    RegisterComponent<Wiring>("Wiring");
    // Made in the world and not in templates_, so it is outside the copied tree and can be
    // destroyed while the template stays.
    outside_ = &CreateObject("outside");
    // The store takes ownership through the unique_ptr, and root_ keeps a plain pointer into it.
    root_ = &templates_.Add(std::make_unique<SceneObject>("Root"));
    root_->SetTag("Player");
    root_->SetLayer(7);
    root_->GetTransform().SetLocalPosition({1, 2, 3});
    child_ = &templates_.Add(std::make_unique<SceneObject>("Child"));
    child_->GetTransform().SetParent(&root_->GetTransform(), false);
    // A turn that is not the identity, so a copy that dropped the rotation would fail the check.
    child_->GetTransform().SetLocalEulerAngles({0, 30, 0});
    child_->GetTransform().SetLocalScale({2, 2, 2});
    child_->SetDataId("tpl_child");
    part_ = child_->AddComponent<Part>();
    part_->count = 42;
    // The component's enabled flag and its object's active flag are switched off separately. The
    // checks read both, so one can not stand in for the other.
    part_->SetEnabled(false);
    child_->SetActive(false);
    // Added last, because its references need the child, the child's transform and the Part to
    // exist.
    wiring_ = root_->AddComponent<Wiring>();
    wiring_->label = "a label long enough to leave the small-string buffer";
    wiring_->inside = child_;
    wiring_->insideTransform = &child_->GetTransform();
    wiring_->insidePart = part_;
    wiring_->outside = outside_;
    // One entry into the tree, one out of it and one empty, in that order. The checks go by index.
    wiring_->list = {Ref<SceneObject>(root_), Ref<SceneObject>(outside_), Ref<SceneObject>()};
    wiring_->wires = {{child_, 1.5f}, {outside_, 2.5f}};
  }

  // What a copy must be: the template's values, and references into it turned into the copy's.
  void ExpectCopyOfTheTemplate(SceneObject& copy, const char* why) {
    // Several tests call this helper, some more than once, so the trace tells which copy failed.
    SCOPED_TRACE(why);
    EXPECT_EQ(copy.Name(), "Root");
    EXPECT_EQ(copy.Tag(), "Player");
    EXPECT_EQ(copy.Layer(), 7);
    EXPECT_EQ(copy.GetTransform().LocalPosition(), Vec3(1, 2, 3));
    // Stops before Child(0) is taken from a copy without children. A failed ASSERT leaves this
    // helper but not the test that called it, so the next copy is still checked.
    ASSERT_EQ(copy.GetTransform().ChildCount(), 1);
    SceneObject& child = copy.GetTransform().Child(0)->GetSceneObject();
    // Without this, a copy that shared the template's child would pass the value checks that
    // follow.
    EXPECT_NE(&child, child_);
    EXPECT_EQ(child.Name(), "Child");
    EXPECT_EQ(child.DataId(), "tpl_child");
    EXPECT_FALSE(child.IsActiveSelf());
    // Set through SetLocalRotation, as a copy always was: normalised once more.
    EXPECT_EQ(child.GetTransform().LocalRotation(),
              glm::normalize(child_->GetTransform().LocalRotation()));
    EXPECT_EQ(child.GetTransform().LocalScale(), Vec3(2, 2, 2));
    auto* part = child.GetComponent<Part>();
    ASSERT_NE(part, nullptr);
    EXPECT_EQ(part->count, 42);
    EXPECT_FALSE(part->IsEnabled());
    auto* w = copy.GetComponent<Wiring>();
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->label, wiring_->label);
    // The three inside references are compared by address with the copy's own parts. Equal names
    // or values would not show a reference still aimed at the template.
    EXPECT_EQ(w->inside.Get(), &child);
    EXPECT_EQ(w->insideTransform.Get(), &child.GetTransform());
    EXPECT_EQ(w->insidePart.Get(), part);
    EXPECT_EQ(w->outside.Get(), outside_);
    ASSERT_EQ(w->list.size(), 3u);
    EXPECT_EQ(w->list[0].Get(), &copy);
    EXPECT_EQ(w->list[1].Get(), outside_);
    // The empty entry keeps its place, so the list still has three entries and the indices match
    // the template's.
    EXPECT_FALSE(w->list[2].IsSet());
    ASSERT_EQ(w->wires.size(), 2u);
    EXPECT_EQ(w->wires[0].end.Get(), &child);
    EXPECT_EQ(w->wires[0].length, 1.5f);
    EXPECT_EQ(w->wires[1].end.Get(), outside_);
  }

  // Owns root_ and child_. As a member of the derived class it is destroyed before the world_ of
  // the base fixture, so the template goes while the engine is still there.
  ObjectStore templates_;
  // The pointers from here on are borrowed. This one belongs to the world and must not be followed
  // after a test has destroyed the object and run a frame.
  SceneObject* outside_ = nullptr;
  SceneObject* root_ = nullptr;
  SceneObject* child_ = nullptr;
  Part* part_ = nullptr;
  Wiring* wiring_ = nullptr;
};

// Both copies are made before either is checked. If the stored plan kept pointers into the first
// copy, the second would have the right values but its references would lead into the first.
TEST_F(CopyPlanTest, EveryCopyFromTheTemplatesPlanIsAFullCopyWiredToItself) {
  SceneObject& first = world().Instantiate(*root_, nullptr, false);
  SceneObject& second = world().Instantiate(*root_, nullptr, false);
  ExpectCopyOfTheTemplate(first, "the copy that made the plan");
  ExpectCopyOfTheTemplate(second, "a copy from the stored plan");
  EXPECT_NE(second.GetComponent<Wiring>()->inside.Get(), first.GetComponent<Wiring>()->inside.Get())
      << "each copy points into itself, not into the copy the plan was made with";
  // A one-off copy, walked afresh, gives the same.
  ObjectStore loose;
  ExpectCopyOfTheTemplate(CopyHierarchy(*root_, loose), "a one-off copy");
  EXPECT_EQ(wiring_->inside.Get(), child_) << "the template is untouched";
}

TEST_F(CopyPlanTest, AnOutsideObjectDestroyedAfterThePlanWasMadeIsEmptyInLaterCopies) {
  // The result is not needed. The call is there so that the plan is made while the outside object
  // still exists.
  world().Instantiate(*root_, nullptr, false);
  Destroy(*outside_);
  // Destroy waits for the end of the frame, so without this the object would still be there for
  // the next copy.
  world().RunFrame();
  SceneObject& later = world().Instantiate(*root_, nullptr, false);
  // The lost object was reachable by three routes: a field, a list entry and a record in a list.
  // Each must come out empty in the new copy.
  auto* w = later.GetComponent<Wiring>();
  EXPECT_FALSE(w->outside);
  EXPECT_FALSE(w->list[1]);
  EXPECT_FALSE(w->wires[1].end);
}

// The count goes from 1 to 2 and the name changes between two copies. A plan kept from the first
// copy would give the second one count 1 and the name "live".
TEST_F(CopyPlanTest, AnObjectOfTheRunningSceneIsWalkedAgainForEachCopy) {
  SceneObject& live = CreateObject("live");
  auto* part = live.AddComponent<Part>();
  part->count = 1;
  SceneObject& before = world().Instantiate(live, nullptr, false);
  part->count = 2;
  live.SetName("renamed");
  SceneObject& after = world().Instantiate(live, nullptr, false);
  EXPECT_EQ(before.GetComponent<Part>()->count, 1);
  EXPECT_EQ(after.GetComponent<Part>()->count, 2) << "the scene object changed since its last copy";
  EXPECT_EQ(after.Name(), "renamed");
}

TEST_F(CopyPlanTest, ACopyComesToLifeUnderItsParentWithTheTemplatesActivity) {
  SceneObject& parent = CreateObject("parent");
  parent.GetTransform().SetPosition({0, 0, 10});
  SceneObject& copy = world().Instantiate(*root_, &parent.GetTransform(), false);
  EXPECT_EQ(copy.GetTransform().Parent(), &parent.GetTransform());
  // The template's local position (1, 2, 3) is taken under the parent at (0, 0, 10), which gives
  // (1, 2, 13) in the world.
  EXPECT_EQ(copy.GetTransform().Position(), Vec3(1, 2, 13));
  EXPECT_TRUE(copy.IsLive());
  EXPECT_TRUE(copy.IsActiveInHierarchy());
  // The child's own flag is off in the template, so it stays inactive although everything above it
  // is active.
  EXPECT_FALSE(copy.GetTransform().Child(0)->GetSceneObject().IsActiveInHierarchy());
  EXPECT_TRUE(copy.GetComponent<Wiring>()->IsActiveAndEnabled());
}

// The creation pass of a copy takes its components from the build: they must come as a walk of
// the copy's tree meets them, parents first and children in order.
TEST_F(CopyPlanTest, TheBuildListsTheCopysComponentsInTheOrderOfAWalkOfItsTree) {
  SceneObject& second = templates_.Add(std::make_unique<SceneObject>("Second"));
  second.GetTransform().SetParent(&root_->GetTransform(), false);
  second.AddComponent<Part>();
  // Made after Second but hung under the first child, so the order in which the objects were made
  // differs from a walk that goes down before it goes across.
  SceneObject& grandchild = templates_.Add(std::make_unique<SceneObject>("Grandchild"));
  grandchild.GetTransform().SetParent(&child_->GetTransform(), false);
  grandchild.AddComponent<Part>();
  ObjectStore into;
  ComponentBatch made;
  SceneObject& copy = CopyPlan(*root_).Build(into, &made);
  // The expected list is read from the finished copy, so comparing pointers also proves that the
  // batch holds the copy's components and not the template's.
  std::vector<SceneObject*> walk;
  detail::CollectSubtree(copy, false, walk);
  std::vector<Component*> expected;
  for (SceneObject* o : walk)
    for (const auto& c : o->Components()) expected.push_back(c.get());
  EXPECT_EQ(std::vector<Component*>(made.begin(), made.end()), expected);
  // Root brings a Wiring, and Child, Second and Grandchild bring a Part each. With one transform
  // per object that makes 4 + 4 = 8.
  EXPECT_EQ(made.size(), 8u) << "four transforms and four components";
}

// A hidden effect that copies may leave out: the ChildRef that shows it, and a plain reference
// that may point at it too.
class Effects : public Component {
 public:
  ChildRef fx;
  // Typed as the common base, so the same field can hold an object, a transform or an emitter, as
  // the shapes below require.
  Ref<Object> plain;
  void Fields(FieldVisitor& v) override {
    v.Field("fx", fx);
    v.Field("plain", plain);
  }
};

// HiddenLeaf is the base case. The others change it in one respect, except EmitterPointedAt, which
// adds both an emitter and a reference to it.
enum class FxShape {
  HiddenLeaf,
  Active,
  WithComponent,
  WithEmitter,
  EmitterPointedAt,
  WithChild,
  AlsoPlain,
  TransformPointedAt,
  NoChildRef
};

class ChildOnDemandTest : public EngineFixture {
 protected:
  ChildOnDemandTest() {
    RegisterComponent<Part>("Part");
    RegisterComponent<Effects>("Effects");
  }
  // A template with a model child and an effect child shaped as asked, after the model.
  SceneObject& Template(FxShape shape) {
    // Each call builds a new tree, so the rows of a test do not share a template or a plan made
    // from one.
    SceneObject& root = templates_.Add(std::make_unique<SceneObject>("Chaser"));
    SceneObject& model = templates_.Add(std::make_unique<SceneObject>("Model"));
    model.GetTransform().SetParent(&root.GetTransform(), false);
    model.AddComponent<Part>();
    // Parented after the model, so the model is child 0 whether or not the effect is copied, and a
    // copied effect is child 1.
    SceneObject& fx = templates_.Add(std::make_unique<SceneObject>("DeathEffect"));
    fx.GetTransform().SetParent(&root.GetTransform(), false);
    fx.GetTransform().SetLocalPosition({0, 0.8f, 0});
    fx.SetActive(shape == FxShape::Active);
    if (shape == FxShape::WithComponent) fx.AddComponent<Part>();
    // Set for the two emitter shapes and null otherwise. EmitterPointedAt is one of the two, so
    // the assignment to plain below never stores null.
    ParticleSystem* emitter = nullptr;
    if (shape == FxShape::WithEmitter || shape == FxShape::EmitterPointedAt)
      emitter = fx.AddComponent<ParticleSystem>();
    if (shape == FxShape::WithChild)
      templates_.Add(std::make_unique<SceneObject>("Spark"))
          .GetTransform()
          .SetParent(&fx.GetTransform(), false);
    // Added once the effect is complete, since its fields point at the effect, its transform or
    // its emitter.
    auto* effects = root.AddComponent<Effects>();
    if (shape != FxShape::NoChildRef) effects->fx = &fx;
    if (shape == FxShape::AlsoPlain) effects->plain = &fx;
    if (shape == FxShape::TransformPointedAt) effects->plain = &fx.GetTransform();
    if (shape == FxShape::EmitterPointedAt) effects->plain = emitter;
    return root;
  }

  ObjectStore templates_;
};

TEST_F(ChildOnDemandTest, CopiesLeaveOutOnlyHiddenLeavesThatNothingButAChildRefPointsAt) {
  struct Row {
    FxShape shape;
    bool leftOut;
    const char* why;
  };
  const Row rows[] = {
      {FxShape::HiddenLeaf, true, "inactive, bare and only shown through its ChildRef"},
      {FxShape::Active, false, "an active child is seen at once"},
      {FxShape::WithComponent, false, "a component may have work to do while hidden"},
      {FxShape::WithEmitter, true, "an emitter does nothing while hidden"},
      {FxShape::EmitterPointedAt, false, "a reference to its emitter needs the copy's own"},
      {FxShape::WithChild, false, "a child with children of its own is more than a marker"},
      {FxShape::AlsoPlain, false, "a plain reference must point at the copy's own child at once"},
      {FxShape::TransformPointedAt, false, "so must a reference to its transform"},
      {FxShape::NoChildRef, false, "nothing would make it later"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    SceneObject& copy = world().Instantiate(Template(row.shape), nullptr, false);
    // The model is always copied, so a copy has 1 child when the effect is left out and 2 when it
    // is not.
    EXPECT_EQ(copy.GetTransform().ChildCount(), row.leftOut ? 1 : 2);
    EXPECT_EQ(copy.GetTransform().Child(0)->GetSceneObject().Name(), "Model");
    const ChildRef& fx = copy.GetComponent<Effects>()->fx;
    EXPECT_EQ(fx.IsPending(), row.leftOut);
    // With NoChildRef the field was never set, so it is rightly empty and these two checks do not
    // apply.
    if (row.shape != FxShape::NoChildRef) {
      EXPECT_TRUE(fx) << "a child to use, made or not";
      // IfMade looks without making anything. Get would create the missing child and spoil the
      // check.
      EXPECT_EQ(fx.IfMade() == nullptr, row.leftOut);
    }
  }
}

TEST_F(ChildOnDemandTest, AChildLeftOutIsMadeAtFirstUseUnderItsCopyAtTheTemplatesPlace) {
  SceneObject& parent = CreateObject("crowd");
  parent.GetTransform().SetPosition({0, 0, 10});
  SceneObject& copy =
      world().Instantiate(Template(FxShape::HiddenLeaf), &parent.GetTransform(), false);
  // Moved after the copy was made but before the child is first used, so the child must appear
  // where the copy stands now.
  copy.GetTransform().SetLocalPosition({2, 0, 0});
  // Bound by reference, so the later checks see the component's own field change from pending to
  // made.
  ChildRef& fx = copy.GetComponent<Effects>()->fx;
  SceneObject* made = fx.Get();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->Name(), "DeathEffect");
  EXPECT_EQ(made->GetTransform().Parent(), &copy.GetTransform());
  // The parent gives z 10, the copy x 2 and the template's effect y 0.8, which add up to (2, 0.8,
  // 10).
  EXPECT_EQ(made->GetTransform().Position(), Vec3(2, 0.8f, 10));
  EXPECT_TRUE(made->IsLive());
  EXPECT_FALSE(made->IsActiveSelf()) << "hidden, as in the template";
  EXPECT_FALSE(fx.IsPending());
  EXPECT_EQ(fx.Get(), made) << "made once";
  EXPECT_EQ(fx.IfMade(), made);
  // The copy started with the model alone, so one made child brings the count to 2. A second one
  // from the repeated Get would show here.
  EXPECT_EQ(copy.GetTransform().ChildCount(), 2);
}

TEST_F(ChildOnDemandTest, APendingChildFollowsItsCopyIntoFurtherCopiesAndDiesWithIt) {
  SceneObject& tpl = Template(FxShape::HiddenLeaf);
  SceneObject& first = world().Instantiate(tpl, nullptr, false);
  // A copy of a scene object is walked afresh; its pending child stays pending, under the new copy.
  SceneObject& second = world().Instantiate(first, nullptr, false);
  ChildRef& fx = second.GetComponent<Effects>()->fx;
  ASSERT_TRUE(fx.IsPending());
  // Must be the second copy. A reference still naming the first would hang the child in the wrong
  // tree. It is read before the arrow on the next line, which makes the child and ends the pending
  // state.
  EXPECT_EQ(fx.PendingParent(), &second.GetTransform());
  EXPECT_EQ(fx->GetTransform().Parent(), &second.GetTransform());
  // A one-off copy, as the scene loader makes of placed templates, keeps every child.
  ObjectStore loose;
  SceneObject& full = CopyHierarchy(tpl, loose);
  EXPECT_EQ(full.GetTransform().ChildCount(), 2);
  // Already made, and equal to the copied child at index 1, after the model.
  EXPECT_EQ(full.GetComponent<Effects>()->fx.IfMade(),
            &full.GetTransform().Child(1)->GetSceneObject());
  // A copy outside any running scene makes its child in its own store.
  SceneObject& unplaced = CopyPlan(tpl, true).Build(loose);
  // This copy is in no world, yet Get must still find a place to put the new object.
  SceneObject* made = unplaced.GetComponent<Effects>()->fx.Get();
  ASSERT_NE(made, nullptr);
  EXPECT_EQ(made->GetTransform().Parent(), &unplaced.GetTransform());
  EXPECT_FALSE(made->IsLive());

  const ChildRef gone =
      first.GetComponent<Effects>()->fx;  // a copy: the field goes with its object
  // The child of this copy was never asked for, so the reference held in gone is still pending
  // when its parent goes.
  Destroy(first);
  world().RunFrame();
  EXPECT_FALSE(gone) << "nowhere left to hang it";
  // Asking must give null and not make an object without a parent.
  EXPECT_EQ(gone.Get(), nullptr);
}

}  // namespace

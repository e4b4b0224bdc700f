/*
 * Tests the trigger that passes a touching collider on to an element. As it comes alive, the
 * trigger looks for an element on its own object or above it and registers with it; on a touch,
 * the collider's layer picks the master or chaser contract, the element's answer filters it, and
 * the body is taken from the collider's own object. The routing tests call InteractWithCollider
 * directly with a toucher built for the purpose, so they do not depend on a physics step. The last
 * test checks the same routing on game elements loaded from a scene.
 */
#include "game/level/element/element_trigger.h"

#include "engine/ui_widgets.h"
#include "tests/game/level/element/element_fixture.h"

#include <gtest/gtest.h>

#include <type_traits>
#include <vector>

namespace ElementTest {
namespace {

using Orvo::Level::Element::IInteractiveElement;
using Orvo::Level::Role::IChaserEntity;
using Orvo::Level::Role::IMasterEntity;

constexpr InteractionType kBoth = InteractionType::Master | InteractionType::Chaser;

// An element that answers what it is told and records the bodies it hears of.
class ProbeElement : public Engine::Component,
                     public IInteractiveElement<IMasterEntity>,
                     public IInteractiveElement<IChaserEntity> {
 public:
  // One override serves both base contracts, so `registered` would reach 2 if the trigger asked
  // once per contract.
  InteractionType RegisterTrigger(ElementTrigger&) override {
    ++registered;
    return answer;
  }
  void Interact(ElementTrigger&, IMasterEntity& target) override { masters.push_back(&target); }
  void Interact(ElementTrigger&, IChaserEntity& target) override { chasers.push_back(&target); }

  InteractionType answer = kBoth;
  int registered = 0;
  std::vector<IMasterEntity*> masters;
  std::vector<IChaserEntity*> chasers;
};

// Asks for both kinds but takes only the master.
class MasterOnlyElement : public Engine::Component, public IInteractiveElement<IMasterEntity> {
 public:
  // The answer claims chasers too, though no chaser contract stands behind it, so the answer alone
  // cannot decide where a touch goes.
  InteractionType RegisterTrigger(ElementTrigger&) override { return kBoth; }
  void Interact(ElementTrigger&, IMasterEntity&) override { ++masters; }
  int masters = 0;
};

// Which body component sits where, beside a collider that touches a trigger.
enum class Body { None, Master, Chaser, ChaserOnParent, ChaserOnChild };

class ElementTriggerTest : public ElementFixture {
 protected:
  Engine::SceneObject& Child(Engine::SceneObject& parent, const char* name) {
    Engine::SceneObject& o = world().CreateObject(name);
    o.GetTransform().SetParent(&parent.GetTransform(), false);
    return o;
  }
  // An element's object with a trigger below it, brought to life together.
  template <class E>
  ElementTrigger& MakeTriggerUnder(E*& element, InteractionType answer = kBoth) {
    // Built while inactive, so that `answer` is set before the trigger comes alive and asks for
    // it. The caller's `element` pointer names the type to create and carries the new component
    // back.
    Engine::SceneObject& root = world().CreateObject("Element");
    root.SetActive(false);
    element = root.AddComponent<E>();
    // ProbeElement has an `answer` member and MasterOnlyElement has none; `if constexpr` drops the
    // assignment for the latter, which would not compile otherwise. For such a type the `answer`
    // argument has no effect.
    if constexpr (std::is_same_v<E, ProbeElement>) element->answer = answer;
    auto* trigger = Child(root, "Trigger").AddComponent<ElementTrigger>();
    root.SetActive(true);
    return *trigger;
  }
  // A solid collider on `layer`; `body` says which body component sits where.
  Engine::Collider& MakeToucher(int layer, Body body) {
    Engine::SceneObject& parent = world().CreateObject("Holder");
    // The collider's object sits below a holder, so that a body can be put one level above it as
    // well as one below.
    Engine::SceneObject& o = Child(parent, "Toucher");
    o.SetLayer(layer);
    auto* collider = o.AddComponent<Engine::BoxCollider>();
    switch (body) {
      case Body::None: break;
      case Body::Master: o.AddComponent<RoleTest::MasterEntity>(); break;
      case Body::Chaser: o.AddComponent<ChaserEntity>(); break;
      case Body::ChaserOnParent: parent.AddComponent<ChaserEntity>(); break;
      case Body::ChaserOnChild: Child(o, "Model").AddComponent<ChaserEntity>(); break;
    }
    return *collider;
  }
};

struct InteractiveRow {
  InteractionType interaction;
  InteractionType target;
  bool expected;
  const char* why;
};

TEST_F(ElementTriggerTest, IsInteractiveWhenEveryBitOfTheTargetIsSet) {
  // The rows fit the rule (interaction & target) == target. For Master against kBoth the left side
  // is Master alone, which is not 3, so the result is false; for a target of None it is 0 == 0,
  // which is true whatever was asked for.
  const InteractiveRow rows[] = {
      {kBoth, InteractionType::Master, true, "3 holds the master"},
      {kBoth, InteractionType::Chaser, true, "3 holds the chaser"},
      {InteractionType::Master, InteractionType::Chaser, false, "a master-only answer"},
      {InteractionType::Chaser, InteractionType::Master, false, "a chaser-only answer"},
      {InteractionType::None, InteractionType::Master, false, "None asks for nothing"},
      {InteractionType::Master, kBoth, false, "every bit of the target, not any"},
      {kBoth, kBoth, true, "both of both"},
      {InteractionType::None, InteractionType::None, true, "None is in everything"},
      {InteractionType::Chaser, InteractionType::None, true, "None is in everything"},
  };
  for (const InteractiveRow& r : rows)
    EXPECT_EQ(ElementTrigger::IsInteractive(r.interaction, r.target), r.expected) << r.why;
}

struct RouteRow {
  int layer;
  Body body;
  InteractionType answer;
  int masters;
  int chasers;
  const char* why;
};

TEST_F(ElementTriggerTest, TheLayerPicksTheBodyOnTheCollidersOwnObjectAndTheAnswerFiltersIt) {
  using B = Body;
  const InteractionType M = InteractionType::Master, C = InteractionType::Chaser,
                        N = InteractionType::None;
  // Layer 6 stands for masters and 7 for chasers. A touch gets through only when layer, body and
  // answer agree, so the mixed rows, such as a master's body on layer 7, expect 0 and 0.
  const RouteRow rows[] = {
      {6, B::Master, kBoth, 1, 0, "master layer: the master's body"},
      {7, B::Chaser, kBoth, 0, 1, "chaser layer: the chaser's body"},
      {7, B::Chaser, M, 0, 0, "a master-only answer (a door) ignores chasers"},
      {6, B::Master, C, 0, 0, "a chaser-only answer (a hammer's head) ignores the master"},
      {6, B::Master, N, 0, 0, "None (a hammer's third trigger) ignores the master"},
      {7, B::Chaser, N, 0, 0, "and chasers"},
      {7, B::None, kBoth, 0, 0, "a chaser-layer collider without a chaser body"},
      {7, B::Master, kBoth, 0, 0,
       "the layer picks the contract: a master's body on the chaser layer"},
      {6, B::Chaser, kBoth, 0, 0, "a chaser's body on the master layer"},
      {9, B::Chaser, kBoth, 0, 0, "another layer"},
      {0, B::Master, kBoth, 0, 0, "the default layer"},
      {7, B::ChaserOnParent, kBoth, 0, 0, "a body above the collider is not looked for"},
      {7, B::ChaserOnChild, kBoth, 0, 0, "nor one below it"},
  };
  for (const RouteRow& r : rows) {
    ProbeElement* element = nullptr;
    ElementTrigger& trigger = MakeTriggerUnder(element, r.answer);
    Engine::Collider& toucher = MakeToucher(r.layer, r.body);
    trigger.InteractWithCollider(toucher);
    EXPECT_EQ(element->registered, 1) << r.why;
    ASSERT_EQ(static_cast<int>(element->masters.size()), r.masters) << r.why;
    ASSERT_EQ(static_cast<int>(element->chasers.size()), r.chasers) << r.why;
    if (r.masters) {
      // The probe has to receive the body of this very toucher; touchers from earlier rows are
      // still in the world.
      EXPECT_EQ(element->masters[0], toucher.GetComponent<IMasterEntity>()) << r.why;
    }
    if (r.chasers) {
      EXPECT_EQ(element->chasers[0], toucher.GetComponent<IChaserEntity>()) << r.why;
    }
  }
}

TEST_F(ElementTriggerTest, AnElementThatAsksForChasersButDoesNotTakeThemHearsOnlyTheMaster) {
  MasterOnlyElement* element = nullptr;
  ElementTrigger& trigger = MakeTriggerUnder(element);
  // The chaser passes the filter, since the answer is kBoth, but finds no contract to go to. It
  // must end there without disturbing the master's touch that follows.
  trigger.InteractWithCollider(MakeToucher(7, Body::Chaser));
  trigger.InteractWithCollider(MakeToucher(6, Body::Master));
  EXPECT_EQ(element->masters, 1);
}

TEST_F(ElementTriggerTest, AnElementOnTheTriggersOwnObjectIsServedBeforeOneOnItsParent) {
  Engine::SceneObject& root = world().CreateObject("Outer");
  root.SetActive(false);
  auto* outer = root.AddComponent<ProbeElement>();
  Engine::SceneObject& inner = Child(root, "Inner");
  // The trigger is added before the element on the same object. It still finds `own`, because
  // nothing under the inactive root comes alive until both are in place.
  auto* trigger = inner.AddComponent<ElementTrigger>();
  auto* own = inner.AddComponent<ProbeElement>();
  root.SetActive(true);
  trigger->InteractWithCollider(MakeToucher(6, Body::Master));
  EXPECT_EQ(own->masters.size(), 1u);
  EXPECT_EQ(outer->masters.size(), 0u);
  EXPECT_EQ(outer->registered, 0) << "the parent is never asked";
}

TEST_F(ElementTriggerTest, RoutingIsFixedAtCreation) {
  // A trigger with no element stays silent, even once an element turns up above it.
  Engine::SceneObject& root = world().CreateObject("Late");
  // Here the root is active, so the trigger comes alive on AddComponent and finds nothing above
  // it; `late` arrives after that search.
  auto* lone = Child(root, "Trigger").AddComponent<ElementTrigger>();
  auto* late = root.AddComponent<ProbeElement>();
  lone->InteractWithCollider(MakeToucher(6, Body::Master));
  EXPECT_EQ(late->registered, 0);
  EXPECT_TRUE(late->masters.empty());

  // An element destroyed after registering is not reached through the stale route.
  ProbeElement* gone = nullptr;
  ElementTrigger& orphan = MakeTriggerUnder(gone);
  Engine::Destroy(*gone);
  // Destroy takes effect at the end of a frame, so one has to run before the element is really
  // gone. Only the component is destroyed: the trigger and its object live on. This part passes by
  // not crashing, as no element is left to ask.
  world().RunFrame();
  orphan.InteractWithCollider(MakeToucher(6, Body::Master));  // must not touch freed memory
}

TEST_F(ElementTriggerTest, TriggersFindTheirElementsWhateverTheOrderInTheFile) {
  // Triggers listed before their element on the same object, door sides in any component order.
  ASSERT_TRUE(world().LoadSceneNow("element_order"));
  auto* probe = world().CreateObject("Owner").AddComponent<RoleTest::ProbeMaster>();
  Engine::Collider& master = MakeToucher(6, Body::Master);
  // The dead line kills the master's body and the death is counted by its owner, so the body needs
  // the probe before the touch. The touchers made further down get no owner, as those checks look
  // only at the hammer and the door.
  master.GetComponent<RoleTest::MasterEntity>()->Init(probe);

  world().FindObjectOfType<DeadLine>()->GetComponent<ElementTrigger>()->InteractWithCollider(
      master);
  EXPECT_EQ(probe->dead, 1) << "the dead line heard the master";

  auto* hammer = world().FindObjectOfType<Hammer>();
  hammer->GetComponent<ElementTrigger>()->InteractWithCollider(MakeToucher(6, Body::Master));
  EXPECT_TRUE(hammer->IsActivated()) << "the button on the hammer's own object heard the master";

  auto* door = world().FindObjectOfType<CountDoor>();
  Engine::SceneObject& right = door->interactions[0].trigger->GetSceneObject();
  Engine::SceneObject& left = door->interactions[1].trigger->GetSceneObject();
  EXPECT_EQ(right.GetComponentInChildren<Engine::RichText>()->text,
            "\xC3\x97"
            "2");
  EXPECT_EQ(left.GetComponentInChildren<Engine::RichText>()->text,
            "\xC3\xB7"
            "3");
  // The tint is checked before the touch, so that the white found after it can only come from that
  // touch.
  EXPECT_EQ(SideMaterial(*door, 1).Color(), door->subColor);
  door->interactions[1].trigger->InteractWithCollider(MakeToucher(6, Body::Master));
  EXPECT_EQ(SideMaterial(*door, 1).Color(), kWhite)
      << "the side whose trigger is listed last heard the master";
}

}  // namespace
}  // namespace ElementTest

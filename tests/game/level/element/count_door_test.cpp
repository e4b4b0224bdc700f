/*
 * Tests a door whose sides each apply an arithmetic operation to the crowd when the master passes.
 * Some doors are built in code, mainly to check the text, icon and tint a side gets as it comes
 * alive; others are placed from a template in a running level, where the tests follow the crowd
 * count, the flash, the hiding and the story events over game time. The level tests keep one
 * order: the level first, then the door, then a frame with the master still outside, and then the
 * pass.
 */
#include "game/level/element/count_door.h"

#include "engine/particle_system.h"
#include "engine/ui_widgets.h"
#include "tests/game/level/element/element_fixture.h"

#include <gtest/gtest.h>

#include <string>

namespace ElementTest {
namespace {

using Engine::Rgba;

constexpr Rgba kAddTint{1.0f, 0.72f, 0.3f, 0.5f};
constexpr Rgba kSubTint{0.94f, 1.0f, 0.3f, 0.5f};
constexpr Rgba kUntinted{0, 0, 0, 0};  // a blank material's colour
constexpr Rgba kGrowIcon{1.0f, 1.0f, 1.0f, 155.0f / 255.0f};

class CountDoorTest : public ElementFixture {
 protected:
  // A one-sided door made in code, with only the parts asked for; dressed as it comes alive.
  struct Parts {
    bool label = true;
    bool icon = true;
    bool renderer = true;
    bool rendererBelow = false;  // a renderer on the label's object, below the trigger's
  };
  // The root stays inactive until the end, so neither the door nor the trigger comes alive on
  // AddComponent. Otherwise the trigger would look for its element, and the door would dress its
  // sides, before `interactions` holds the entry and before the label and icon exist. For the same
  // reason the side is put under the inactive root before it gets its trigger.
  CountDoor& BuildDoor(CountOperator op, int32_t value, Parts parts) {
    Engine::SceneObject& door = world().CreateObject("Door");
    door.SetActive(false);
    auto* element = door.AddComponent<CountDoor>();
    Engine::SceneObject& side = world().CreateObject("Side");
    side.GetTransform().SetParent(&door.GetTransform(), false);
    auto* trigger = side.AddComponent<ElementTrigger>();
    if (parts.renderer) side.AddComponent<Engine::MeshRenderer>();
    if (parts.label) {
      Engine::SceneObject& label = AddChild(side, "Label");
      label.AddComponent<Engine::RichText>();
      if (parts.rendererBelow) label.AddComponent<Engine::MeshRenderer>();
    }
    if (parts.icon) AddChild(side, "Icon").AddComponent<Engine::Image>();
    element->interactions.push_back({.trigger = trigger, .countOperator = op, .countValue = value});
    door.SetActive(true);
    return *element;
  }
  Engine::SceneObject& AddChild(Engine::SceneObject& parent, const char* name) {
    Engine::SceneObject& o = world().CreateObject(name);
    o.GetTransform().SetParent(&parent.GetTransform(), false);
    return o;
  }
};

struct DressRow {
  CountOperator op;
  int32_t value;
  bool label, icon, renderer, rendererBelow;
  const char* text;    // nullptr: no label to look at
  const char* sprite;  // nullptr: no sprite set
  Rgba iconColor;
  Rgba tint;
  const char* why;
};

TEST_F(CountDoorTest, EachSideShowsItsOperationWithTheIconAndTintOfItsKind) {
  // The UTF-8 strings are split because a hex escape takes in every hex digit that follows it:
  // without the split, the digit 2 after \x97 would become part of the escape. Where `sprite` is
  // nullptr the image has to stay untouched, so the expected colour is the white it starts with.
  const DressRow rows[] = {
      {CountOperator::Add, 5, true, true, true, false, "+5", "chaser_icon", kGrowIcon, kAddTint,
       "growing: see-through crowd icon"},
      {CountOperator::Sub, 10, true, true, true, false, "-10", "icon_Skeleton", kWhite, kSubTint,
       "ASCII hyphen-minus, opaque skull"},
      {CountOperator::Mul, 2, true, true, true, false,
       "\xC3\x97"
       "2",
       "chaser_icon", kGrowIcon, kAddTint, "U+00D7 in UTF-8"},
      {CountOperator::Div, 3, true, true, true, false,
       "\xC3\xB7"
       "3",
       "icon_Skeleton", kWhite, kSubTint, "U+00F7 in UTF-8"},
      {CountOperator::Non, 7, true, true, true, false, "7", "icon_Skeleton", kWhite, kAddTint,
       "the bare value; the shrinking icon but the growing tint"},
      {static_cast<CountOperator>(9), 4, true, true, true, false, "4", "icon_Skeleton", kWhite,
       kAddTint, "an unknown operator is dressed like Non"},
      {CountOperator::Add, 5, false, true, true, false, nullptr, nullptr, kWhite, kAddTint,
       "no label: no icon either, though an image is there; the tint still applies"},
      {CountOperator::Sub, 10, true, true, false, true, "-10", "icon_Skeleton", kWhite, kUntinted,
       "no renderer on the trigger's object: labelled, and the one below is not tinted"},
      {CountOperator::Mul, 3, true, false, true, false,
       "\xC3\x97"
       "3",
       nullptr, kWhite, kAddTint, "no image: the label alone"},
  };
  for (const DressRow& r : rows) {
    CountDoor& door = BuildDoor(r.op, r.value,
                                {.label = r.label,
                                 .icon = r.icon,
                                 .renderer = r.renderer,
                                 .rendererBelow = r.rendererBelow});
    Engine::SceneObject& side = door.interactions[0].trigger->GetSceneObject();
    if (r.label) {
      EXPECT_EQ(side.GetComponentInChildren<Engine::RichText>()->text, r.text) << r.why;
    }
    if (auto* icon = side.GetComponentInChildren<Engine::Image>()) {
      // Pointers are compared, so Load has to give the same sprite object for the same name. If a
      // load failed, both sides could be null and equal; the error count after the loop guards
      // against that.
      EXPECT_EQ(icon->sprite.Get(),
                r.sprite ? Engine::Resources::Load<Engine::Sprite>(r.sprite) : nullptr)
          << r.why;
      EXPECT_EQ(icon->color, r.iconColor) << r.why;
    }
    // In the row with `rendererBelow` this search finds the label's renderer, whose material must
    // have kept its blank colour; in the other rows it finds the side's own.
    if (auto* renderer = side.GetComponentInChildren<Engine::MeshRenderer>()) {
      EXPECT_EQ(renderer->OwnMaterial().Color(), r.tint) << r.why;
    }
  }
  EXPECT_EQ(log_.Count(Engine::LogLevel::Error), 0) << "both sprites load";
}

TEST_F(CountDoorTest, LevelDataThatGivesNoColoursGetsTheDefaultTints) {
  MakeLevel(30);
  CountDoor& door = Place<CountDoor>("elements/door", Vec3(0, 0, 10));
  EXPECT_EQ(SideMaterial(door, 0).Color(), kAddTint);
  EXPECT_EQ(SideMaterial(door, 1).Color(), kSubTint);
}

TEST_F(CountDoorTest, TheMasterPassingASideAppliesItOnceFlashesItAndHidesTheDoor) {
  MakeLevel(30);
  CountDoor& door = Place<CountDoor>("elements/door", Vec3(0, 0, 10));
  world().RunFrame(0.02f);
  MoveMaster(Vec3(-2.5f, 0, 10));  // into the left side: Add 5
  // The time is taken after the 0.02 s frame that carried the move, and RunUntil advances in steps
  // of 0.01 s. The checks at 0.14 and 0.16 s therefore bracket a recovery at 0.15 s, and those at
  // 0.29 and 0.31 s bracket the hiding at 0.3 s.
  const double passed = world().Now();
  EXPECT_EQ(group_->AliveCount(), 35);
  EXPECT_EQ(SideMaterial(door, 0).Color(), kWhite);
  EXPECT_EQ(SideMaterial(door, 1).Color(), kSubTint) << "only the side passed flashes";

  RunUntil(passed + 0.14);
  EXPECT_EQ(SideMaterial(door, 0).Color(), kWhite) << "still white at 0.14 s";
  RunUntil(passed + 0.16);
  EXPECT_EQ(SideMaterial(door, 0).Color(), kAddTint) << "its tint is back at 0.16 s";
  RunUntil(passed + 0.29);
  EXPECT_TRUE(door.GetSceneObject().IsActiveSelf());
  RunUntil(passed + 0.31);
  EXPECT_FALSE(door.GetSceneObject().IsActiveSelf()) << "switched off at 0.3 s";
  EXPECT_EQ(group_->AliveCount(), 35) << "standing inside the volume counts once";

  // Once hidden the door no longer counts, even if asked directly.
  door.Interact(*door.interactions[1].trigger, *body_);
  // Side 1 is Sub 10, so a call that still counted would leave 25.
  EXPECT_EQ(group_->AliveCount(), 35);
  EXPECT_EQ(log_.Count(Engine::LogLevel::Error), 0) << "Recover and Hide are callable by name";
}

TEST_F(CountDoorTest, ThePassedSidesValuePopsUntilTheDoorSwitchesOff) {
  MakeLevel(30);
  CountDoor& door = Place<CountDoor>("elements/door", Vec3(0, 0, 10));
  world().RunFrame(0.02f);
  Engine::RichText* labels[2] = {};
  for (size_t i = 0; i < 2; ++i)
    labels[i] =
        door.interactions[i].trigger->GetSceneObject().GetComponentInChildren<Engine::RichText>();
  ASSERT_TRUE(labels[0] && labels[1]);
  const Engine::Vec3 scale = labels[0]->GetTransform().LocalScale();
  const float alpha = labels[0]->color.a;
  MoveMaster(Vec3(-2.5f, 0, 10));  // into the left side
  const double passed = world().Now();
  RunUntil(passed + 0.15);
  EXPECT_GT(labels[0]->GetTransform().LocalScale().x, scale.x) << "the passed value grows";
  EXPECT_LT(labels[0]->color.a, alpha) << "and fades";
  EXPECT_EQ(labels[1]->GetTransform().LocalScale(), scale) << "the other side's value stays";
  EXPECT_EQ(labels[1]->color.a, alpha);
  RunUntil(passed + 0.31);
  EXPECT_FALSE(door.GetSceneObject().IsActiveSelf());
  // The comparison is with exactly 0, so the fade has to reach its end value before the door goes
  // inactive, not merely come close to it.
  EXPECT_EQ(labels[0]->color.a, 0.0f) << "faded out by the time the door switches off";
}

TEST_F(CountDoorTest, PassingASidePlaysThePuffItsLevelDataGivesIt) {
  MakeLevel(30);
  CountDoor& door = BuildDoor(CountOperator::Add, 5, {});
  // The puff is added after BuildDoor has brought the door to life, so it is found only if the
  // door looks for it when a side is passed. Its object is inactive while `playOnActivate` is
  // cleared, as the flag would otherwise come too late to hold back a play on activation.
  Engine::SceneObject& puffObject =
      AddChild(door.interactions[0].trigger->GetSceneObject(), "Puff");
  puffObject.SetActive(false);
  auto* puff = puffObject.AddComponent<Engine::ParticleSystem>();
  puff->playOnActivate = false;
  puffObject.SetActive(true);
  world().RunFrame(0.02f);
  EXPECT_EQ(puff->LiveCount(), 0) << "quiet until the side is passed";
  door.Interact(*door.interactions[0].trigger, *body_);
  world().RunFrame(0.02f);
  EXPECT_EQ(puff->LiveCount(), puff->burstCount);
}

TEST_F(CountDoorTest, TheOtherSideWithinTheHidingDelayCountsTooAndTheFirstHideStillHolds) {
  MakeLevel(30);
  CountDoor& door = Place<CountDoor>("elements/door", Vec3(0, 0, 10));
  world().RunFrame(0.02f);
  MoveMaster(Vec3(-2.5f, 0, 10));  // Add 5
  const double passed = world().Now();
  RunUntil(passed + 0.1);
  MoveMaster(Vec3(2.5f, 0, 10));  // Sub 10
  // 30 + 5 - 10 = 25. The second pass comes about 0.12 s after the first, so a hiding delay
  // started afresh by it would end near 0.42 s; the check at 0.31 s tells the two apart.
  EXPECT_EQ(group_->AliveCount(), 25);
  EXPECT_EQ(SideMaterial(door, 1).Color(), kWhite);
  RunUntil(passed + 0.29);
  EXPECT_TRUE(door.GetSceneObject().IsActiveSelf());
  RunUntil(passed + 0.31);
  EXPECT_FALSE(door.GetSceneObject().IsActiveSelf()) << "0.3 s after the first passing";
}

TEST_F(CountDoorTest, ReenteringASideWhileItIsWhiteCountsAgainAndKeepsItWhite) {
  MakeLevel(30);
  CountDoor& door = Place<CountDoor>("elements/door", Vec3(0, 0, 10));
  world().RunFrame(0.02f);
  MoveMaster(Vec3(-2.5f, 0, 10));
  const double passed = world().Now();
  MoveMaster(Vec3(-2.5f, 0, 13));  // out of the volume
  MoveMaster(Vec3(-2.5f, 0, 10));  // and back in, still white
  // 30 + 5 + 5 = 40: each entry into the volume counts, unlike standing inside it.
  EXPECT_EQ(group_->AliveCount(), 40);
  RunUntil(passed + 0.25);
  // The two moves take 0.04 s, well within the 0.15 s flash. The second touch therefore remembers
  // white as the colour to restore, and the side does not go back to kAddTint. At 0.25 s the
  // recovery time of either touch has passed, about 0.15 and 0.19 s, while the hiding at 0.3 s is
  // still to come.
  EXPECT_EQ(SideMaterial(door, 0).Color(), kWhite)
      << "white was the colour it had when touched again";
}

TEST_F(CountDoorTest, ASideWithoutRendererStillCountsAndHidesWithoutAFlash) {
  MakeLevel(30);
  CountDoor& door = Place<CountDoor>("elements/door_plain", Vec3(0, 0, 10));
  world().RunFrame(0.02f);
  MoveMaster(Vec3(0, 0, 10));  // Sub 4
  const double passed = world().Now();
  EXPECT_EQ(group_->AliveCount(), 26);
  EXPECT_FALSE(door.m_meshRender.IsSet()) << "nothing to restore";
  // This is just past the moment of recovery: with no renderer to restore, it must go by without
  // an error and without hiding the door early.
  RunUntil(passed + 0.16);
  EXPECT_TRUE(door.GetSceneObject().IsActiveSelf());
  RunUntil(passed + 0.31);
  EXPECT_FALSE(door.GetSceneObject().IsActiveSelf());
  EXPECT_EQ(log_.Count(Engine::LogLevel::Error), 0);
}

TEST_F(CountDoorTest, ChasersRunningThroughASideChangeNothing) {
  MakeLevel(30);
  CountDoor& door = Place<CountDoor>("elements/door", Vec3(0, 0, 10));
  ChaserEntity& runner = MakeRunner(Vec3(-2.5f, 0, 0));
  world().RunFrame(0.02f);
  MoveTo(runner, Vec3(-2.5f, 0, 10));
  // Half a second outlasts the 0.3 s delay, so a door that is still active shows that no hiding
  // was started.
  world().RunSeconds(0.5f);
  EXPECT_EQ(group_->AliveCount(), 30);
  EXPECT_EQ(SideMaterial(door, 0).Color(), kAddTint);
  EXPECT_TRUE(door.GetSceneObject().IsActiveSelf());
  EXPECT_TRUE(runner.IsAlive());
  EXPECT_TRUE(told_.Events().empty());
}

TEST_F(CountDoorTest, TheStoryTellsTheDoorThenTheChasersItKilled) {
  MakeLevel(30);
  Place<CountDoor>("elements/door", Vec3(0, 0, 10));
  world().RunFrame(0.02f);
  MoveMaster(Vec3(2.5f, 0, 10));  // Sub 10
  ASSERT_GE(told_.Events().size(), 2u);
  const GameEvent& door = told_.Events()[0];
  EXPECT_EQ(door.kind, GameEventKind::DoorPassed);
  EXPECT_EQ(door.name, "CountDoor");
  EXPECT_EQ(door.countOperator, CountOperator::Sub);
  EXPECT_EQ(door.value, 10);
  EXPECT_EQ(door.before, 30);
  EXPECT_EQ(door.after, 20);
  const GameEvent& kills = told_.Events()[1];
  EXPECT_EQ(kills.kind, GameEventKind::ChasersKilled);
  EXPECT_EQ(kills.name, "door");
  EXPECT_EQ(kills.count, 10);
  EXPECT_EQ(told_.Events().size(), 2u);

  // A growing side kills nobody: the door alone.
  told_.Clear();
  // The second door stands 10 further on, so the master does not touch the first one again on the
  // way in. It starts from the 20 that the first door left: 20 + 5 = 25.
  Place<CountDoor>("elements/door", Vec3(0, 0, 20));
  world().RunFrame(0.02f);
  MoveMaster(Vec3(-2.5f, 0, 20));  // Add 5
  ASSERT_EQ(told_.Events().size(), 1u);
  EXPECT_EQ(told_.Events()[0].kind, GameEventKind::DoorPassed);
  EXPECT_EQ(told_.Events()[0].before, 20);
  EXPECT_EQ(told_.Events()[0].after, 25);
}

TEST_F(CountDoorTest, ADoorThatEmptiesTheCrowdIsToldBeforeTheDeathsAndWhatTheyLeadTo) {
  MakeLevel(5);
  Place<CountDoor>("elements/door", Vec3(0, 0, 10));
  world().RunFrame(0.02f);
  MoveMaster(Vec3(2.5f, 0, 10));  // Sub 10 on 5
  // At least two, not exactly two, because an emptied crowd may lead to further events after the
  // deaths. Sub 10 takes only the 5 there are: the count stops at 0 and the kill event reports 5.
  ASSERT_GE(told_.Events().size(), 2u);
  EXPECT_EQ(told_.Events()[0].kind, GameEventKind::DoorPassed);
  EXPECT_EQ(told_.Events()[0].after, 0);
  EXPECT_EQ(told_.Events()[1].kind, GameEventKind::ChasersKilled);
  EXPECT_EQ(told_.Events()[1].count, 5);
  EXPECT_EQ(told_.EventsOf(GameEventKind::DoorPassed).size(), 1u);
}

}  // namespace
}  // namespace ElementTest

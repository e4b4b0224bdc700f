/*
 * Drives PhysicsWorld through small scenes and checks which (trigger, other) pairs it reports as
 * new entries on each step. A scene is built from shape and proxy descriptions, given poses, then
 * advanced with Step, after which Entries holds just the pairs that began to overlap in that step;
 * the sweep, rest and filter cases all read their result from that list. A world remembers
 * overlaps and last poses between steps, so the order of pose changes and steps is part of what
 * each case tests. Tables of rows mostly build a fresh world per row, while the other tests share
 * the fixture's world. The last test compares the whole pipeline with a brute-force check of every
 * pair.
 */
#include "engine/physics_world.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Engine {
namespace {

using Kind = ShapeDesc::Kind;
using Pair = std::pair<ProxyId, ProxyId>;  // (trigger, other)

// The quaternion takes its real part first, so (1, 0, 0, 0) is the identity and not a turn about
// x.
const Quat kNoTurn(1, 0, 0, 0);
// Reach of a 2 m box along an axis once it is turned 45 degrees: half its face diagonal, sqrt(1 +
// 1). It is also the sum of the reaches of two 1 m boxes turned that way, 0.7071 each.
const float kRoot2 = std::sqrt(2.0f);

// The size is the full edge length, so Box(Vec3(2.0f)) reaches 1 m from its centre on each side.
ShapeDesc Box(Vec3 size) {
  ShapeDesc s;
  s.kind = Kind::Box;
  s.size = size;
  return s;
}

ShapeDesc Sphere(float radius) {
  ShapeDesc s;
  s.kind = Kind::Sphere;
  s.radius = radius;
  return s;
}

// The height covers both round caps: Capsule(0.5f, 3) ends 1.5 m from its centre, with a straight
// core reaching 1 m each way. The direction picks the axis: 0 is x, 1 is y and 2 is z.
ShapeDesc Capsule(float radius, float height, int direction = 1) {
  ShapeDesc s;
  s.kind = Kind::Capsule;
  s.radius = radius;
  s.height = height;
  s.direction = direction;
  return s;
}

// Leaves hasBody at the description's default; tests where the trigger's body matters set it
// themselves.
ProxyDesc Trigger(ShapeDesc shape, int layer = 0) {
  ProxyDesc d;
  d.shape = shape;
  d.layer = layer;
  d.isTrigger = true;
  return d;
}

ProxyDesc Body(ShapeDesc shape, int layer = 0) {
  ProxyDesc d;
  d.shape = shape;
  d.layer = layer;
  d.hasBody = true;
  return d;
}

// gtest constructs a new fixture for each test, so every test starts with an empty world. The
// using aliases further down only give groups of tests their own suite name on top of this class.
class PhysicsWorldTest : public testing::Test {
 protected:
  // The pose is set after Add but before any step. The first step after Add uses the current pose
  // alone, so this two-stage placement does not sweep the proxy from its initial pose to the given
  // position.
  ProxyId AddAt(const ProxyDesc& desc, Vec3 position, Quat rotation = kNoTurn,
                Vec3 scale = Vec3(1.0f)) {
    const ProxyId id = world.Add(desc);
    world.SetPose(id, position, rotation, scale);
    return id;
  }
  // The teleport argument is left out, so the next step sweeps the move. Rotation goes back to
  // none, whatever AddAt gave.
  void MoveTo(ProxyId id, Vec3 position) { world.SetPose(id, position, kNoTurn); }
  // Advances the world on each call, so calling it twice in a row checks two steps and not the
  // same result twice. The ids are copied out, which keeps the returned list independent of later
  // steps.
  std::vector<Pair> StepPairs() {
    world.Step();
    std::vector<Pair> pairs;
    for (const ContactPair& c : world.Entries()) pairs.emplace_back(c.trigger, c.other);
    return pairs;
  }
  // Also advances the world; use it once per expected step.
  size_t StepCount() {
    world.Step();
    return world.Entries().size();
  }

  PhysicsWorld world;
};

// ---- Entry and re-entry ----

using PhysicsWorldEntryTest = PhysicsWorldTest;

TEST_F(PhysicsWorldEntryTest, EntersOncePerEntryAndAgainAfterLeavingAndReentering) {
  struct Row {
    float x;         // body centre, one step per row
    size_t entries;  // at that step
    const char* why;
  };
  // A 2 m box trigger at the origin and a 0.5 m sphere body moving along x, one row per step.
  const std::vector<Row> rows = {
      {-5.0f, 0, "starts outside"},  {-1.4f, 1, "overlaps the near face"},
      {0.0f, 0, "still inside"},     {0.5f, 0, "moves inside"},
      {5.0f, 0, "leaves"},           {1.49f, 1, "comes back, 1 cm deep"},
      {1.52f, 0, "2 cm away: left"}, {1.5f, 1, "exactly touching counts as a new entry"},
      {1.5f, 0, "keeps touching"},
  };
  const ProxyId trigger = AddAt(Trigger(Box(Vec3(2.0f))), Vec3(0.0f));
  const ProxyId body = AddAt(Body(Sphere(0.5f)), Vec3(rows[0].x, 0, 0));
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    MoveTo(body, Vec3(row.x, 0, 0));
    // One step per row: the expected count depends on the overlap left by the row before, so rows
    // can't be reordered or run alone.
    const std::vector<Pair> pairs = StepPairs();
    ASSERT_EQ(pairs.size(), row.entries);
    if (!pairs.empty()) {
      EXPECT_EQ(pairs[0], Pair(trigger, body));
    }
  }
}

// The body is added before the trigger, so the sides of the entry must follow from isTrigger and
// not from the order of adding. The tags serve only as two distinct addresses.
TEST_F(PhysicsWorldEntryTest, EntryCarriesBothSidesUserPointers) {
  int triggerTag = 0, bodyTag = 0;
  ProxyDesc t = Trigger(Box(Vec3(2.0f)));
  t.user = &triggerTag;
  ProxyDesc b = Body(Sphere(0.5f));
  b.user = &bodyTag;
  const ProxyId body = AddAt(b, Vec3(0.0f));
  const ProxyId trigger = AddAt(t, Vec3(0.0f));

  world.Step();
  ASSERT_EQ(world.Entries().size(), 1u);
  const ContactPair& c = world.Entries()[0];
  EXPECT_EQ(c.trigger, trigger);
  EXPECT_EQ(c.other, body);
  EXPECT_EQ(c.triggerUser, &triggerTag);
  EXPECT_EQ(c.otherUser, &bodyTag);
}

// At the extremes the body is offset from the trigger by (1.4, 0.3, -1.1), within the box's half
// size of 2 m, so its centre stays inside throughout. Each step swaps the sign and moves both
// proxies, which makes both sides candidates for finding the pair.
TEST_F(PhysicsWorldEntryTest, StationaryOrJostlingOverlapGivesNoSecondEntry) {
  const ProxyId trigger = AddAt(Trigger(Box(Vec3(4.0f))), Vec3(0.0f));
  const ProxyId body = AddAt(Body(Sphere(0.5f)), Vec3(0.0f));
  EXPECT_EQ(StepCount(), 1u);
  for (int i = 0; i < 20; ++i) {
    // Both sides move every step, always overlapping: the sweeps must not count it again.
    const float s = (i % 2 == 0) ? 1.0f : -1.0f;
    MoveTo(body, Vec3(1.2f * s, 0.3f * s, -1.0f * s));
    MoveTo(trigger, Vec3(-0.2f * s, 0, 0.1f * s));
    EXPECT_EQ(StepCount(), 0u) << "step " << i;
  }
}

// The door spans x from -2 to 2 and the zone from -2 to 4, so x = 0.5 lies in both. ElementsAre
// checks the order too: the pair of the trigger added first comes first. The last step, with
// nothing moved, must be empty.
TEST_F(PhysicsWorldEntryTest, ProxyInsideTwoOverlappingVolumesEntersEach) {
  const ProxyId body = AddAt(Body(Sphere(0.5f)), Vec3(-10, 0, 0));
  const ProxyId door = AddAt(Trigger(Box(Vec3(4, 4, 1))), Vec3(0.0f));
  const ProxyId zone = AddAt(Trigger(Sphere(3.0f)), Vec3(1, 0, 0));
  EXPECT_THAT(StepPairs(), testing::IsEmpty());

  MoveTo(body, Vec3(0.5f, 0, 0));
  EXPECT_THAT(StepPairs(), testing::ElementsAre(Pair(door, body), Pair(zone, body)));
  EXPECT_THAT(StepPairs(), testing::IsEmpty());
}

TEST_F(PhysicsWorldEntryTest, EntriesStayPutWhileTheyAreDelivered) {
  const ProxyId trigger = AddAt(Trigger(Box(Vec3(4.0f))), Vec3(0.0f));
  const ProxyId a = AddAt(Body(Sphere(0.5f)), Vec3(0.0f));
  const ProxyId b = AddAt(Body(Sphere(0.5f)), Vec3(1.0f));
  world.Step();
  // Held by reference on purpose: a copy would hide any change that Remove or Add made to the
  // world's own list.
  const std::vector<ContactPair>& entries = world.Entries();
  ASSERT_EQ(entries.size(), 2u);
  // A delivery that removes and adds proxies leaves the list being walked alone.
  for (const ContactPair& c : entries) {
    // If these calls resized the list, the range-for's iterators would be left dangling. The
    // entries also have to keep the ids of proxies that are already gone, as the checks below read
    // them.
    world.Remove(c.other);
    world.Add(Trigger(Sphere(1.0f)));
  }
  ASSERT_EQ(entries.size(), 2u);
  EXPECT_EQ(entries[0].trigger, trigger);
  EXPECT_EQ(entries[0].other, a);
  EXPECT_EQ(entries[1].other, b);
}

// ---- Sweeps ----

using PhysicsWorldSweepTest = PhysicsWorldTest;

// Every row takes two steps. The first fixes the starting poses and must give no entry; the second
// covers the move, and any entry it gives comes from the path or the end pose.
TEST_F(PhysicsWorldSweepTest, FastProxiesDoNotPassThroughThinVolumes) {
  struct Row {
    const char* why;
    ShapeDesc triggerShape;
    Vec3 triggerFrom, triggerTo;
    ShapeDesc bodyShape;
    Vec3 bodyFrom, bodyTo;
    size_t entries;
  };
  // A 4 x 4 m plate 5 cm thick in the xy plane, and proxies crossing it within one step.
  const ShapeDesc plate = Box(Vec3(4, 4, 0.05f));
  const Vec3 o(0.0f);
  // The misses in numbers: beside the edge, 2.2 - 2 - 0.1 leaves 0.1 m; stopping short, 0.2 - 0.1
  // - 0.025 leaves 0.075 m. The diagonal path follows x + z = 4 and passes the plate's edge at (2,
  // 0) by 2 / sqrt(2) = 1.41 m, though its bounding box covers that edge. In the last row both
  // sides travel 20 m and stay 1 m apart, so the sweep has to use their relative motion.
  const std::vector<Row> rows = {
      {"small sphere crosses", plate, o, o, Sphere(0.1f), {0, 0, -10}, {0, 0, 10}, 1},
      {"box crosses", plate, o, o, Box(Vec3(0.2f)), {1, 1, -10}, {1, 1, 10}, 1},
      {"thin capsule crosses along its axis",
       plate,
       o,
       o,
       Capsule(0.05f, 0.5f, 2),
       {-1, 0, -10},
       {-1, 0, 10},
       1},
      {"sphere crosses obliquely", plate, o, o, Sphere(0.1f), {-5, 0, -5}, {5, 0, 5}, 1},
      {"crosses at 50 km/step", plate, o, o, Sphere(0.1f), {0, 0, -25000}, {0, 0, 25000}, 1},
      {"plate sweeps over a resting body", plate, {0, 0, -10}, {0, 0, 10}, Sphere(0.1f), o, o, 1},
      {"thin plate against a thin plate",
       Box(Vec3(4, 4, 0.01f)),
       o,
       o,
       Box(Vec3(1, 1, 0.01f)),
       {0, 0, -3},
       {0, 0, 3},
       1},
      {"passes 10 cm beside the edge", plate, o, o, Sphere(0.1f), {2.2f, 0, -10}, {2.2f, 0, 10}, 0},
      {"stops 7.5 cm short", plate, o, o, Sphere(0.1f), {0, 0, -10}, {0, 0, -0.2f}, 0},
      {"bounds meet but the path misses the corner",
       plate,
       o,
       o,
       Sphere(0.1f),
       {6, 0, -2},
       {2, 0, 2},
       0},
      {"moves along with the plate",
       plate,
       {0, 0, 0},
       {0, 0, 20},
       Sphere(0.1f),
       {0, 0, -1},
       {0, 0, 19},
       0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    // A new world per row keeps the proxies and remembered overlaps of one row out of the next.
    PhysicsWorld w;
    const ProxyId t = w.Add(Trigger(row.triggerShape));
    const ProxyId b = w.Add(Body(row.bodyShape));
    w.SetPose(t, row.triggerFrom, kNoTurn);
    w.SetPose(b, row.bodyFrom, kNoTurn);
    // Makes the From poses the start of the sweep. Without this step the proxies would be new at
    // their To poses and nothing would be swept.
    w.Step();
    ASSERT_THAT(w.Entries(), testing::IsEmpty());
    w.SetPose(t, row.triggerTo, kNoTurn);
    w.SetPose(b, row.bodyTo, kNoTurn);
    w.Step();
    EXPECT_EQ(w.Entries().size(), row.entries);
  }
}

// After a crossing the body rests outside the plate, so no overlap may be remembered from it. If
// one were, the way back would not count as an entry.
TEST_F(PhysicsWorldSweepTest, CrossingBackEntersAgain) {
  const ProxyId plate = AddAt(Trigger(Box(Vec3(4, 4, 0.05f))), Vec3(0.0f));
  const ProxyId body = AddAt(Body(Sphere(0.1f)), Vec3(0, 0, -10));
  EXPECT_EQ(StepCount(), 0u);
  MoveTo(body, Vec3(0, 0, 10));
  EXPECT_THAT(StepPairs(), testing::ElementsAre(Pair(plate, body)));
  EXPECT_EQ(StepCount(), 0u) << "resting beyond the plate";
  MoveTo(body, Vec3(0, 0, -10));
  EXPECT_THAT(StepPairs(), testing::ElementsAre(Pair(plate, body)));
}

// All rows put the body at z = -10 and then at z = 10, clear of the plate at both ends. An entry
// can therefore come only from sweeping between the two.
TEST_F(PhysicsWorldSweepTest, JumpsThatAreNotPathsAreNotSwept) {
  struct Row {
    const char* why;
    bool stepBeforeMove;  // false: the jump happens before the body's first step
    bool teleport;
    size_t entries;
  };
  const std::vector<Row> rows = {
      {"a move between steps is swept", true, false, 1},
      {"the first step after Add uses the current pose only", false, false, 0},
      {"a teleport is not swept", true, true, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    PhysicsWorld w;
    const ProxyId plate = w.Add(Trigger(Box(Vec3(4, 4, 0.05f))));
    w.SetPose(plate, Vec3(0.0f), kNoTurn);
    const ProxyId body = w.Add(Body(Sphere(0.1f)));
    w.SetPose(body, Vec3(0, 0, -10), kNoTurn);
    if (row.stepBeforeMove) w.Step();
    // The unit scale is passed only to reach the teleport argument after it.
    w.SetPose(body, Vec3(0, 0, 10), kNoTurn, Vec3(1.0f), row.teleport);
    w.Step();
    EXPECT_EQ(w.Entries().size(), row.entries);
  }
}

// A proxy added with a pose in its description stands there from its first step, turned and
// scaled as given, and is not swept there from the origin.
TEST_F(PhysicsWorldSweepTest, AProxyAddedAtAPoseStandsThereFromItsFirstStep) {
  struct Row {
    const char* why;
    Vec3 position;
    Quat rotation;
    Vec3 scale;
    size_t entries;
  };
  // Half a turn about z: a capsule along y lies along x.
  const Quat lying = glm::angleAxis(0.5f * 3.14159265f, Vec3(0, 0, 1));
  // The trigger box spans x from 2.5 to 3.5. From x = 1.75 the lying capsule reaches 1.75 + 1 =
  // 2.75 and overlaps, the upright one reaches 1.75 + 0.25 = 2 and does not, and scaled by 4 its
  // radius becomes 1 and it reaches 2.75 again.
  const std::vector<Row> rows = {
      {"at the volume", {3, 0, 0}, kNoTurn, Vec3(1.0f), 1},
      {"beside it: the path from the origin through it is no path",
       {6, 0, 0},
       kNoTurn,
       Vec3(1.0f),
       0},
      {"lying, its end reaches the volume", {1.75f, 0, 0}, lying, Vec3(1.0f), 1},
      {"upright it does not", {1.75f, 0, 0}, kNoTurn, Vec3(1.0f), 0},
      {"scaled up upright, its side reaches the volume", {1.75f, 0, 0}, kNoTurn, Vec3(4.0f), 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    PhysicsWorld w;
    const ProxyId box = w.Add(Trigger(Box(Vec3(1.0f))));
    w.SetPose(box, Vec3(3, 0, 0), kNoTurn);
    // The pose goes in through the description alone. Calling SetPose on this proxy would hide
    // whether Add takes position, rotation and scale into account.
    ProxyDesc d = Body(Capsule(0.25f, 2.0f));
    d.position = row.position;
    d.rotation = row.rotation;
    d.scale = row.scale;
    w.Add(d);
    w.Step();
    EXPECT_EQ(w.Entries().size(), row.entries);
  }
}

// ---- Filters: layers, bodies, enabled ----

using PhysicsWorldFilterTest = PhysicsWorldTest;

// The setting is symmetric: switching off (5, 3) has to stop a body on 3 and a trigger on 5 just
// as (3, 5) does. Layers 0 and 31 check both ends of the range.
TEST_F(PhysicsWorldFilterTest, LayerMatrixFiltersPairs) {
  struct Row {
    const char* why;
    int bodyLayer, triggerLayer;
    int offA, offB;  // layer pair switched off, -1 for none
    size_t entries;
  };
  const std::vector<Row> rows = {
      {"all layers collide at first", 3, 5, -1, -1, 1},
      {"the pair's layers switched off", 3, 5, 3, 5, 0},
      {"switched off the other way round", 3, 5, 5, 3, 0},
      {"an unrelated pair switched off", 3, 5, 3, 4, 1},
      {"a layer with itself", 3, 3, 3, 3, 0},
      {"the highest layer with the lowest", 31, 0, 0, 31, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    PhysicsWorld w;
    if (row.offA >= 0) w.SetLayerCollision(row.offA, row.offB, false);
    // Neither proxy gets a pose, so both stay where the description's defaults put them, and the
    // rows that expect one entry show that they overlap there.
    w.Add(Body(Sphere(0.5f), row.bodyLayer));
    w.Add(Trigger(Box(Vec3(2.0f)), row.triggerLayer));
    w.Step();
    EXPECT_EQ(w.Entries().size(), row.entries);
  }
}

// Nothing moves in this test. The pair has to be looked at again because a layer or the layer
// matrix changed, even though both proxies are at rest.
TEST_F(PhysicsWorldFilterTest, FilterLiftedWhileInsideGivesAnEntry) {
  world.SetLayerCollision(7, 9, false);
  const ProxyId body = AddAt(Body(Sphere(0.5f), 7), Vec3(0.0f));
  AddAt(Trigger(Box(Vec3(2.0f)), 9), Vec3(0.0f));
  EXPECT_EQ(StepCount(), 0u);
  world.SetLayer(body, 8);
  EXPECT_EQ(StepCount(), 1u) << "moved to a layer that collides";
  world.SetLayer(body, 7);
  // This step matters: it drops the overlap while the layers are filtered, so that lifting the
  // filter gives a fresh entry.
  EXPECT_EQ(StepCount(), 0u);
  // The layers are given in the opposite order from the call that switched them off.
  world.SetLayerCollision(9, 7, true);
  EXPECT_EQ(StepCount(), 1u) << "the layers collide again";
}

// Two triggers could each claim the other, yet they must give a single entry, with the lower id as
// the trigger.
TEST_F(PhysicsWorldFilterTest, APairNeedsABodyOnOneSideAndTwoTriggersCountOnce) {
  struct Row {
    const char* why;
    bool triggerHasBody, otherHasBody, otherIsTrigger;
    size_t entries;
  };
  const std::vector<Row> rows = {
      {"no body on either side", false, false, false, 0},
      {"body on the trigger", true, false, false, 1},
      {"body on the other", false, true, false, 1},
      {"bodies on both", true, true, false, 1},
      {"two triggers without bodies", false, false, true, 0},
      {"two triggers, one with a body", true, false, true, 1},
      {"two triggers with bodies", true, true, true, 1},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    PhysicsWorld w;
    // Both proxies start as triggers, and the row then sets the body flags of both and the trigger
    // flag of the second, so the table decides every case by itself.
    ProxyDesc t = Trigger(Box(Vec3(2.0f)));
    t.hasBody = row.triggerHasBody;
    ProxyDesc o = Trigger(Sphere(0.5f));
    o.isTrigger = row.otherIsTrigger;
    o.hasBody = row.otherHasBody;
    // Added first to get the lower id, which the check on two triggers below relies on.
    const ProxyId tid = w.Add(t);
    const ProxyId oid = w.Add(o);
    w.Step();
    ASSERT_EQ(w.Entries().size(), row.entries);
    if (row.entries == 1) {
      EXPECT_EQ(w.Entries()[0].trigger, tid) << "of two triggers, the lower id";
      EXPECT_EQ(w.Entries()[0].other, oid);
    }
  }
}

TEST_F(PhysicsWorldFilterTest, BodyAddedLaterInsideGivesAnEntry) {
  AddAt(Trigger(Box(Vec3(2.0f))), Vec3(0.0f));
  ProxyDesc plain = Body(Sphere(0.5f));
  // Body is used for the shape and then stripped of its body, which leaves a proxy that is neither
  // trigger nor body and so can't pair with the trigger.
  plain.hasBody = false;
  const ProxyId other = AddAt(plain, Vec3(0.0f));
  EXPECT_EQ(StepCount(), 0u);
  // Changes only a flag, with both proxies at rest; the next step still has to find the pair.
  world.SetHasBody(other, true);
  EXPECT_EQ(StepCount(), 1u);
}

// Either side may be the disabled one. Enabling it again moves nothing, but must lead to one entry
// on the next step and none on the step after.
TEST_F(PhysicsWorldFilterTest, DisabledProxyGivesNoContactAndReenablingInsideEnters) {
  for (const bool disableTrigger : {false, true}) {
    SCOPED_TRACE(disableTrigger ? "trigger disabled" : "body disabled");
    PhysicsWorld w;
    const ProxyId trigger = w.Add(Trigger(Box(Vec3(2.0f))));
    const ProxyId body = w.Add(Body(Sphere(0.5f)));
    const ProxyId off = disableTrigger ? trigger : body;
    w.SetEnabled(off, false);
    for (int i = 0; i < 3; ++i) {
      w.Step();
      EXPECT_THAT(w.Entries(), testing::IsEmpty());
    }
    w.SetEnabled(off, true);
    w.Step();
    EXPECT_EQ(w.Entries().size(), 1u);
    w.Step();
    EXPECT_THAT(w.Entries(), testing::IsEmpty());
  }
}

// No step sees the proxy disabled, yet the overlap has to be forgotten at once. If Step only
// compared the flag with its last value, the change would go unnoticed and the count would be 0.
TEST_F(PhysicsWorldFilterTest, DisablingBetweenTwoStepsDropsTheOverlap) {
  AddAt(Trigger(Box(Vec3(2.0f))), Vec3(0.0f));
  const ProxyId body = AddAt(Body(Sphere(0.5f)), Vec3(0.0f));
  EXPECT_EQ(StepCount(), 1u);
  world.SetEnabled(body, false);
  world.SetEnabled(body, true);
  EXPECT_EQ(StepCount(), 1u);
}

TEST_F(PhysicsWorldFilterTest, AddedDisabledGivesNothingUntilEnabled) {
  ProxyDesc d = Body(Sphere(0.5f));
  d.enabled = false;
  const ProxyId body = world.Add(d);
  world.Add(Trigger(Box(Vec3(2.0f))));
  EXPECT_EQ(StepCount(), 0u);
  world.SetEnabled(body, true);
  EXPECT_EQ(StepCount(), 1u);
}

// ---- Removal and stale ids ----

using PhysicsWorldRemoveTest = PhysicsWorldTest;

// A newcomer can get the index of a removed proxy, so an overlap remembered by index alone would
// be taken for the old pair and swallow its entry. The id as a whole has to tell them apart.
TEST_F(PhysicsWorldRemoveTest, RemovalDropsThePairAndANewcomerInTheSameSlotEnters) {
  const ProxyId trigger = AddAt(Trigger(Box(Vec3(2.0f))), Vec3(0.0f));
  const ProxyId body = AddAt(Body(Sphere(0.5f)), Vec3(0.0f));
  EXPECT_EQ(StepCount(), 1u);
  world.Remove(body);
  EXPECT_EQ(StepCount(), 0u);
  EXPECT_EQ(world.Count(), 1);

  const ProxyId newcomer = AddAt(Body(Sphere(0.5f)), Vec3(0.0f));
  EXPECT_EQ(newcomer.index, body.index) << "the slot is reused";
  EXPECT_THAT(StepPairs(), testing::ElementsAre(Pair(trigger, newcomer)));
}

// There is no step between the removal and the new trigger, so the old pair must not carry over to
// the trigger that replaces it in the same place.
TEST_F(PhysicsWorldRemoveTest, RemovingAndReaddingTheTriggerEntersAgain) {
  const ProxyId trigger = AddAt(Trigger(Box(Vec3(2.0f))), Vec3(0.0f));
  AddAt(Body(Sphere(0.5f)), Vec3(0.0f));
  EXPECT_EQ(StepCount(), 1u);
  world.Remove(trigger);
  AddAt(Trigger(Box(Vec3(2.0f))), Vec3(0.0f));
  EXPECT_EQ(StepCount(), 1u);
}

TEST_F(PhysicsWorldRemoveTest, StaleIdTouchesNothing) {
  const ProxyId old = AddAt(Body(Sphere(0.5f)), Vec3(0.0f));
  world.Remove(old);
  const ProxyId now = AddAt(Body(Sphere(0.5f)), Vec3(10, 0, 0));
  // The checks below mean something only if both ids share a slot. With different slots, a call on
  // the old id could not reach the new proxy in any case.
  ASSERT_EQ(now.index, old.index);
  EXPECT_FALSE(world.IsValid(old));
  EXPECT_TRUE(world.IsValid(now));

  // Each of these calls would show if it reached the new proxy: it would be moved to the origin,
  // disabled or given radius 4, and the checks on its bounds, its radius and its later entry would
  // fail.
  world.SetPose(old, Vec3(0.0f), kNoTurn);
  world.SetEnabled(old, false);
  world.SetShape(old, Sphere(4.0f));
  EXPECT_EQ(world.Shape(old), nullptr) << "a stale id has no shape";
  world.Remove(old);
  EXPECT_TRUE(world.IsValid(now));
  ASSERT_NE(world.Shape(now), nullptr);
  EXPECT_EQ(world.Shape(now)->radius, 0.5f)
      << "the shape it was added with, untouched by the stale id";
  // Read before any step, so the bounds have to follow from SetPose directly.
  EXPECT_EQ(world.WorldBounds(now).center, Vec3(10, 0, 0));
  const ProxyId trigger = AddAt(Trigger(Sphere(1.0f)), Vec3(10, 0, 0));
  EXPECT_THAT(StepPairs(), testing::ElementsAre(Pair(trigger, now)));
  // A default-constructed id must name no proxy.
  EXPECT_FALSE(world.IsValid(ProxyId{}));
}

// Exact comparisons are fine here because 0.5, 2 and the resulting bounds are exact in a float. A
// sphere's bounds measure twice its radius: 1 m for radius 0.5 and 4 m for radius 2.
TEST_F(PhysicsWorldRemoveTest, ProxiesOfOneShapeEachKeepTheirOwnThroughChangesAndRemovals) {
  // A crowd's proxies share one description: a change or a removal of one leaves the rest.
  const ProxyId a = AddAt(Body(Sphere(0.5f)), Vec3(0.0f));
  const ProxyId b = AddAt(Body(Sphere(0.5f)), Vec3(10, 0, 0));
  const ProxyId c = AddAt(Body(Sphere(0.5f)), Vec3(20, 0, 0));
  world.SetShape(a, Sphere(2.0f));
  world.Remove(c);
  const ProxyId d = AddAt(Body(Box(Vec3(3.0f))), Vec3(30, 0, 0));  // may take c's description
  ASSERT_NE(world.Shape(a), nullptr);
  ASSERT_NE(world.Shape(b), nullptr);
  EXPECT_EQ(world.Shape(a)->radius, 2.0f);
  EXPECT_EQ(world.Shape(b)->radius, 0.5f) << "b shared a's first shape";
  EXPECT_EQ(world.Shape(d)->kind, ShapeDesc::Kind::Box);
  EXPECT_EQ(world.WorldBounds(b).size, Vec3(1.0f));
  // Gives b the same shape as a, so that removing a next checks that a description still used by b
  // survives.
  world.SetShape(b, Sphere(2.0f));  // now a's again
  world.Remove(a);
  EXPECT_EQ(world.Shape(b)->radius, 2.0f);
  EXPECT_EQ(world.WorldBounds(b).size, Vec3(4.0f));
}

// ---- Narrow phase ----

struct Placed {
  ShapeDesc shape;
  Vec3 position{0.0f};
  Vec3 euler{0.0f};  // degrees
  // A row that writes {} for a member bypasses the default given here. Leave scale off or write it
  // out in full, because an empty pair of braces would not give a scale of 1.
  Vec3 scale{1.0f};
};

// Side a becomes the trigger and side b the body. The text in why also becomes the test's name, so
// it has to stay unique after RowName has replaced its punctuation.
struct NarrowRow {
  const char* why;
  Placed a, b;
  bool overlaps;
};

// gtest finds this by argument-dependent lookup when it prints a parameter; without it a failure
// would show the raw bytes of the struct.
void PrintTo(const NarrowRow& row, std::ostream* os) { *os << row.why; }

// Does not derive from PhysicsWorldTest, so the test body makes its own world.
class PhysicsWorldNarrowTest : public testing::TestWithParam<NarrowRow> {};

// Each pair of shape kinds at touching and 1 cm apart (a 0.1 mm tolerance counts as touching).
const NarrowRow kNarrowRows[] = {
    {"sphere-sphere touching", {Sphere(0.5f)}, {Sphere(0.5f), {1, 0, 0}}, true},
    {"sphere-sphere apart", {Sphere(0.5f)}, {Sphere(0.5f), {1.01f, 0, 0}}, false},
    {"scaled sphere takes the largest scale",
     {Sphere(0.5f), {}, {}, {1, 3, 1}},
     {Sphere(0.5f), {2, 0, 0}},
     true},
    {"scaled sphere apart",
     {Sphere(0.5f), {}, {}, {1, 3, 1}},
     {Sphere(0.5f), {2.01f, 0, 0}},
     false},
    {"box face-sphere touching", {Box(Vec3(2.0f))}, {Sphere(0.5f), {1.5f, 0, 0}}, true},
    {"box face-sphere apart", {Box(Vec3(2.0f))}, {Sphere(0.5f), {1.51f, 0, 0}}, false},
    {"box corner-sphere touching",
     {Box(Vec3(2.0f))},
     {Sphere(0.5f), Vec3(1.0f + 0.5f / std::sqrt(3.0f))},
     true},
    {"box corner-sphere apart",
     {Box(Vec3(2.0f))},
     {Sphere(0.5f), Vec3(1.0f + 0.51f / std::sqrt(3.0f))},
     false},
    {"rotated box reaches along its diagonal",
     {Box(Vec3(2.0f)), {}, {0, 45, 0}},
     {Sphere(0.5f), {kRoot2 + 0.5f, 0, 0}},
     true},
    {"rotated box-sphere apart",
     {Box(Vec3(2.0f)), {}, {0, 45, 0}},
     {Sphere(0.5f), {kRoot2 + 0.51f, 0, 0}},
     false},
    {"scale before rotation: long box turned to z",
     {Box(Vec3(1.0f)), {}, {0, 90, 0}, {4, 1, 1}},
     {Sphere(0.5f), {0, 0, 2.5f}},
     true},
    {"scale before rotation, apart",
     {Box(Vec3(1.0f)), {}, {0, 90, 0}, {4, 1, 1}},
     {Sphere(0.5f), {0, 0, 2.51f}},
     false},
    {"box-box faces touching", {Box(Vec3(2.0f))}, {Box(Vec3(2.0f)), {2, 0.5f, 0}}, true},
    {"box-box faces apart", {Box(Vec3(2.0f))}, {Box(Vec3(2.0f)), {2.01f, 0.5f, 0}}, false},
    {"box-box edges touching",
     {Box(Vec3(1.0f)), {}, {0, 45, 0}},
     {Box(Vec3(1.0f)), {kRoot2, 0, 0}, {0, 0, 45}},
     true},
    // Only the cross of the two edges separates these: no face normal does.
    {"box-box edges apart",
     {Box(Vec3(1.0f)), {}, {0, 45, 0}},
     {Box(Vec3(1.0f)), {kRoot2 + 0.01f, 0, 0}, {0, 0, 45}},
     false},
    {"capsule side-sphere touching", {Capsule(0.5f, 3)}, {Sphere(0.5f), {1, 0.7f, 0}}, true},
    {"capsule side-sphere apart", {Capsule(0.5f, 3)}, {Sphere(0.5f), {1.01f, 0.7f, 0}}, false},
    {"capsule end-sphere touching: height includes the caps",
     {Capsule(0.5f, 3)},
     {Sphere(0.5f), {0, 2, 0}},
     true},
    {"capsule end-sphere apart", {Capsule(0.5f, 3)}, {Sphere(0.5f), {0, 2.01f, 0}}, false},
    {"capsule along x", {Capsule(0.5f, 3, 0)}, {Sphere(0.5f), {2, 0, 0}}, true},
    {"capsule turned to x by rotation",
     {Capsule(0.5f, 3), {}, {0, 0, 90}},
     {Sphere(0.5f), {2, 0, 0}},
     true},
    {"capsule-capsule parallel touching", {Capsule(0.5f, 3)}, {Capsule(0.5f, 3), {1, 1, 0}}, true},
    {"capsule-capsule parallel apart",
     {Capsule(0.5f, 3)},
     {Capsule(0.5f, 3), {1.01f, 1, 0}},
     false},
    {"capsule-capsule crossed touching",
     {Capsule(0.5f, 3)},
     {Capsule(0.5f, 3, 0), {0, 1, 1}},
     true},
    {"capsule-capsule crossed apart",
     {Capsule(0.5f, 3)},
     {Capsule(0.5f, 3, 0), {0, 1, 1.01f}},
     false},
    {"capsule-capsule end to end", {Capsule(0.5f, 3)}, {Capsule(0.5f, 3), {0, 3, 0}}, true},
    {"capsule-capsule end to end apart",
     {Capsule(0.5f, 3)},
     {Capsule(0.5f, 3), {0, 3.01f, 0}},
     false},
    {"box-capsule side touching", {Box(Vec3(2.0f))}, {Capsule(0.5f, 3), {1.5f, 0.3f, 0}}, true},
    {"box-capsule side apart", {Box(Vec3(2.0f))}, {Capsule(0.5f, 3), {1.51f, 0.3f, 0}}, false},
    {"box-capsule end on a face", {Box(Vec3(2.0f))}, {Capsule(0.5f, 3), {0.2f, 2.5f, 0}}, true},
    {"box-capsule end on a face, apart",
     {Box(Vec3(2.0f))},
     {Capsule(0.5f, 3), {0.2f, 2.51f, 0}},
     false},
    {"long capsule along a box edge",
     {Box(Vec3(2.0f))},
     {Capsule(0.5f, 10, 2), {1 + 0.5f / kRoot2, 1 + 0.5f / kRoot2, 0}},
     true},
    {"long capsule along a box edge, apart",
     {Box(Vec3(2.0f))},
     {Capsule(0.5f, 10, 2), {1 + 0.51f / kRoot2, 1 + 0.51f / kRoot2, 0}},
     false},
    {"capsule through a box, both ends outside",
     {Box(Vec3(1.0f))},
     {Capsule(0.1f, 10, 0), {0, 0.3f, 0.2f}},
     true},
    {"capsule beside a rotated box's edge",
     {Box(Vec3(2.0f)), {}, {0, 0, 45}},
     {Capsule(0.5f, 10, 2), {kRoot2 + 0.5f, 0, 0}},
     true},
    {"capsule beside a rotated box's edge, apart",
     {Box(Vec3(2.0f)), {}, {0, 0, 45}},
     {Capsule(0.5f, 10, 2), {kRoot2 + 0.51f, 0, 0}},
     false},
    {"tilted capsule over a box",
     {Box(Vec3(2.0f))},
     {Capsule(0.5f, 3), {0.6f, 1.5f, 0.2f}, {0, 0, 90}},
     true},
    {"tilted capsule over a box, apart",
     {Box(Vec3(2.0f))},
     {Capsule(0.5f, 3), {0.6f, 1.51f, 0.2f}, {0, 0, 90}},
     false},
};

// gtest accepts only letters, digits and underscores in parameter names and needs them to be
// distinct. For example, "box face-sphere apart" becomes box_face_sphere_apart.
std::string RowName(const testing::TestParamInfo<NarrowRow>& row) {
  std::string name;
  // The cast inside the loop is needed because isalnum has undefined behaviour for negative char
  // values other than EOF.
  for (const char* c = row.param.why; *c; ++c)
    name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
  return name;
}

// Registers one separate test per row, so a failing row is named in the output and can be run
// alone with a filter.
INSTANTIATE_TEST_SUITE_P(PhysicsWorld, PhysicsWorldNarrowTest, testing::ValuesIn(kNarrowRows),
                         RowName);

// Rows come in touching and apart versions 1 cm from each other. For the box corner, an offset of
// 0.5 / sqrt(3) on each axis puts the sphere's centre sqrt(3 * 0.25 / 3) = 0.5 m from the corner,
// exactly its radius; 0.51 leaves a 1 cm gap. The turned 1 m boxes meet at 2 * 0.7071 = 1.4142 m.
TEST_P(PhysicsWorldNarrowTest, OverlapsAtTouchingButNotJustApart) {
  const NarrowRow& row = GetParam();
  PhysicsWorld world;
  const ProxyId a = world.Add(Trigger(row.a.shape));
  const ProxyId b = world.Add(Body(row.b.shape));
  world.SetPose(a, row.a.position, QuatFromEuler(row.a.euler), row.a.scale);
  world.SetPose(b, row.b.position, QuatFromEuler(row.b.euler), row.b.scale);
  // Overlaps is asked before any step, so it has to work from the poses just set. Asking both ways
  // round checks that the result does not depend on which shape kind comes first.
  EXPECT_EQ(world.Overlaps(a, b), row.overlaps);
  EXPECT_EQ(world.Overlaps(b, a), row.overlaps);
  // The broadphase bounds must not cull a touching pair either.
  world.Step();
  EXPECT_EQ(world.Entries().size(), row.overlaps ? 1u : 0u);
}

// ---- Proxies at rest ----

using PhysicsWorldRestTest = PhysicsWorldTest;

// Only the side that moves is placed again and looked up, yet a pair that begins to overlap is
// found whichever side moved, also when the move sweeps past without ending inside.
TEST_F(PhysicsWorldRestTest, AProxyAtRestIsNotPlacedAgainButStillEntersWhatMovesOntoIt) {
  struct Row {
    const char* why;
    bool triggerMoves;  // otherwise the body moves and the trigger rests
    float thickness;    // m, of the trigger plate along z
    float to;           // z the moving side ends at
  };
  const std::vector<Row> rows = {
      {"a trigger lands on a resting body", true, 2.0f, 0.0f},
      {"a thin trigger sweeps across a resting body", true, 0.05f, 10.0f},
      {"a body lands in a resting trigger", false, 2.0f, 0.0f},
      {"a body crosses a resting thin trigger", false, 0.05f, 10.0f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    PhysicsWorld w;
    const ProxyId trigger = w.Add(Trigger(Box(Vec3(4, 4, row.thickness))));
    const ProxyId body = w.Add(Body(Sphere(0.1f)));
    // The roles of trigger and body stay fixed while the roles of mover and rester swap, so one
    // sequence covers both directions of the lookup.
    const ProxyId mover = row.triggerMoves ? trigger : body;
    const ProxyId rester = row.triggerMoves ? body : trigger;
    w.SetPose(mover, Vec3(0, 0, -10), kNoTurn);
    w.SetPose(rester, Vec3(0.0f), kNoTurn);
    // Places both proxies for the first time; only from here on can they count as being at rest.
    w.Step();
    ASSERT_THAT(w.Entries(), testing::IsEmpty());
    for (int i = 0; i < 3; ++i) {
      // Told the same pose again, as the engine does every step.
      w.SetPose(mover, Vec3(0, 0, -10), kNoTurn);
      w.SetPose(rester, Vec3(0.0f), kNoTurn);
      w.Step();
      // Calling SetPose is not enough to count as moving: an unchanged pose must be recognised, or
      // every proxy would be placed again on each step.
      EXPECT_EQ(w.LastStepStats().placed, 0);
      EXPECT_EQ(w.LastStepStats().moving, 0);
    }
    // A 2 m thick plate and a target of 0 end in an overlap, while the 5 cm plate and a target of
    // 10 leave both end poses clear, so only the sweep can find that pair.
    w.SetPose(mover, Vec3(0, 0, row.to), kNoTurn);
    w.SetPose(rester, Vec3(0.0f), kNoTurn);
    w.Step();
    EXPECT_EQ(w.LastStepStats().placed, 1) << "only the side that moved";
    EXPECT_EQ(w.LastStepStats().moving, 1);
    ASSERT_EQ(w.Entries().size(), 1u);
    EXPECT_EQ(w.Entries()[0].trigger, trigger);
    EXPECT_EQ(w.Entries()[0].other, body);
  }
}

// The overlap of two resting proxies is kept without a test; were it dropped, the next jostle
// inside would give a second entry.
TEST_F(PhysicsWorldRestTest, AnOverlapKeptWhileBothRestGivesNoSecondEntryWhenOneMovesAgain) {
  struct Row {
    const char* why;
    bool moveTrigger;
    bool moveBody;
  };
  const std::vector<Row> rows = {
      {"the body jostles inside", false, true},
      {"the trigger jostles around the body", true, false},
      {"both move", true, true},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    PhysicsWorld w;
    const ProxyId trigger = w.Add(Trigger(Box(Vec3(4.0f))));
    const ProxyId body = w.Add(Body(Sphere(0.5f)));
    const ProxyId bystander = w.Add(Body(Sphere(0.5f)));  // keeps other pairs in the set
    w.SetPose(bystander, Vec3(1, 0, 0), kNoTurn);
    w.Step();
    // Two entries, since the bystander at x = 1 is inside the 4 m box as well. It stays inside
    // through every move below, so it adds nothing to the later counts.
    ASSERT_EQ(w.Entries().size(), 2u);
    for (int i = 0; i < 3; ++i) {
      w.Step();
      EXPECT_THAT(w.Entries(), testing::IsEmpty());
    }
    // With both moves the body is 0.7 m off the trigger's centre in x, well within the box's half
    // size of 2 m, so the overlap holds in all three rows.
    if (row.moveTrigger) w.SetPose(trigger, Vec3(0.3f, 0, 0), kNoTurn);
    if (row.moveBody) w.SetPose(body, Vec3(-0.4f, 0.2f, 0), kNoTurn);
    w.Step();
    EXPECT_THAT(w.Entries(), testing::IsEmpty());
    // And the kept overlap ends when the body leaves, so coming back is an entry.
    w.SetPose(body, Vec3(10, 0, 0), kNoTurn);
    // The step with the body outside is what ends the overlap; without it the two moves would
    // merge into one and the body would never have left.
    w.Step();
    w.SetPose(body, Vec3(0.0f), kNoTurn);
    w.Step();
    EXPECT_EQ(w.Entries().size(), 1u);
  }
}

TEST_F(PhysicsWorldRestTest, ProxiesOnLayersThatMeetNoTriggerLookNothingUp) {
  world.SetLayerCollision(7, 9, false);
  AddAt(Trigger(Box(Vec3(2.0f)), 9), Vec3(0.0f));
  // The centres run from x = 0 to 0.99, all inside the trigger box. Distance can't be what rules
  // these bodies out, only the layers can.
  for (int i = 0; i < 100; ++i) AddAt(Body(Sphere(0.5f), 7), Vec3(0.01f * i, 0, 0));
  const ProxyId other = AddAt(Body(Sphere(0.5f), 8), Vec3(0.0f));
  world.Step();
  // That is the trigger, the 100 bodies on layer 7 and the one on layer 8, all new in this step.
  EXPECT_EQ(world.LastStepStats().moving, 102);
  EXPECT_EQ(world.LastStepStats().layerSkipped, 101)
      << "all but the body on layer 8; the trigger meets no other trigger with a body";
  ASSERT_EQ(world.Entries().size(), 1u);
  EXPECT_EQ(world.Entries()[0].other, other);
}

// ---- Poses and sizes out of range ----

using PhysicsWorldRangeTest = PhysicsWorldTest;

// An out-of-range proxy must neither pair with others nor disturb them. The sphere of radius 1e8
// and the 1e9 m box are centred on the origin and would enclose the normal pair if they were let
// in.
TEST_F(PhysicsWorldRangeTest, OutOfRangeProxiesAreLeftOutAndTheRestStillMeet) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  struct Row {
    const char* why;
    ProxyDesc bad;
    Vec3 position;
    Vec3 scale;
  };
  const std::vector<Row> rows = {
      {"NaN position", Body(Sphere(0.5f)), {nan, 0, 0}, Vec3(1.0f)},
      {"infinite position", Body(Sphere(0.5f)), {0, inf, 0}, Vec3(1.0f)},
      {"beyond 1e7 m", Body(Sphere(0.5f)), {0, 0, 2e7f}, Vec3(1.0f)},
      {"NaN scale", Body(Sphere(0.5f)), Vec3(0.0f), {1, nan, 1}},
      {"sphere of radius 1e8", Body(Sphere(1e8f)), Vec3(0.0f), Vec3(1.0f)},
      {"trigger box of 1e9 m", Trigger(Box(Vec3(1e9f))), Vec3(0.0f), Vec3(1.0f)},
      {"trigger at infinity", Trigger(Box(Vec3(2.0f))), {-inf, 0, 0}, Vec3(1.0f)},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    PhysicsWorld w;
    const ProxyId trigger = w.Add(Trigger(Box(Vec3(2.0f))));
    const ProxyId body = w.Add(Body(Sphere(0.5f)));
    w.SetPose(body, Vec3(-10, 0, 0), kNoTurn);
    const ProxyId bad = w.Add(row.bad);
    w.SetPose(bad, row.position, kNoTurn, row.scale);
    // Checked before the step, so the range test has to happen when the pose is set or when it is
    // asked for.
    EXPECT_TRUE(w.OutOfRange(bad));
    w.Step();
    EXPECT_THAT(w.Entries(), testing::IsEmpty());
    // The body waits at x = -10 during this step, so the empty list shows that the bad proxy met
    // nothing, and the normal pair's entry is left for the next step.
    EXPECT_EQ(w.LastStepStats().outOfRange, 1);
    w.SetPose(body, Vec3(0.0f), kNoTurn);
    w.Step();
    ASSERT_EQ(w.Entries().size(), 1u) << "the normal pair still meets, and only it";
    EXPECT_EQ(w.Entries()[0].trigger, trigger);
    EXPECT_EQ(w.Entries()[0].other, body);
  }
}

TEST_F(PhysicsWorldRangeTest, BroughtBackInRangeItEntersWithoutASweepFromWhereItWas) {
  const ProxyId plate = AddAt(Trigger(Box(Vec3(4, 4, 0.05f))), Vec3(0.0f));
  const ProxyId body = AddAt(Body(Sphere(0.1f)), Vec3(0, 0, -5));
  EXPECT_EQ(StepCount(), 0u);
  // 5e7 is past the 1e7 m limit. The straight way from z = -5 would cross the plate at z = 0, so a
  // sweep here would show up as an entry.
  MoveTo(body, Vec3(0, 0, 5e7f));
  EXPECT_TRUE(world.OutOfRange(body));
  EXPECT_EQ(StepCount(), 0u) << "the jump past the plate is no path";
  // The last pose in range was z = -5, so a sweep resumed from there to z = 5 would also cross the
  // plate. The step must use the new pose alone.
  MoveTo(body, Vec3(0, 0, 5));
  EXPECT_FALSE(world.OutOfRange(body));
  EXPECT_EQ(StepCount(), 0u) << "nor is the way back";
  // A normal move from one valid pose to another, which shows that the proxy takes part again.
  MoveTo(body, Vec3(0.0f));
  EXPECT_THAT(StepPairs(), testing::ElementsAre(Pair(plate, body)));
}

// ---- Broadphase ----

using PhysicsWorldBroadphaseTest = PhysicsWorldTest;

TEST_F(PhysicsWorldBroadphaseTest, NeverTestsTwoNonTriggers) {
  // The centres span only 0.5 m, so all 500 spheres overlap one another. If pairs of bodies were
  // tested at all, shapeTests would be far from zero.
  for (int i = 0; i < 500; ++i) AddAt(Body(Sphere(0.5f)), Vec3(0.001f * i, 0, 0));
  world.Step();
  EXPECT_THAT(world.Entries(), testing::IsEmpty());
  EXPECT_EQ(world.LastStepStats().shapeTests, 0);
}

TEST_F(PhysicsWorldBroadphaseTest, FarProxiesReachNoShapeTest) {
  AddAt(Trigger(Box(Vec3(2.0f))), Vec3(0.0f));
  // The nearest sphere begins at x = 9.5 and the box ends at x = 1, so 8.5 m separate them. All
  // 1001 proxies are looked up, yet the broadphase has to reject every pair.
  for (int i = 0; i < 1000; ++i) AddAt(Body(Sphere(0.5f)), Vec3(10.0f + i, 0, 0));
  world.Step();
  EXPECT_EQ(world.LastStepStats().queried, 1001);
  EXPECT_EQ(world.LastStepStats().shapeTests, 0);
}

// Random proxies jump (teleport, so nothing is swept) between steps; the entries must be the
// pairs that a test of every (trigger, other) pair finds overlapping now and not before.
TEST_F(PhysicsWorldBroadphaseTest, MatchesTestingEveryPair) {
  // The fixed seed repeats the same number sequence on each run, so a failing step can be
  // reproduced.
  std::mt19937 rng(1234);
  // Dropping 8 of the 32 random bits leaves 24, which a float holds exactly, and dividing by 2^24
  // gives a value from 0 up to just below 1. For example, a draw of 2^31 becomes 2^23 and then
  // 0.5, so uniform(-40, 40) returns 0.
  auto uniform = [&](float lo, float hi) {
    return lo + (hi - lo) * static_cast<float>(rng() >> 8) / static_cast<float>(1u << 24);
  };
  auto randomShape = [&](float scale) {
    switch (rng() % 3) {
      case 0: return Box(Vec3(uniform(0.1f, 2), uniform(0.1f, 2), uniform(0.1f, 2)) * scale);
      case 1: return Sphere(uniform(0.1f, 1) * scale);
      default:
        // The height can come out smaller than twice the radius, such as 0.2 with a radius of 0.5,
        // so capsules with no straight part take part too.
        return Capsule(uniform(0.1f, 0.5f) * scale, uniform(0.2f, 3) * scale,
                       static_cast<int>(rng() % 3));
    }
  };
  world.SetLayerCollision(1, 2, false);
  std::vector<ProxyId> ids;
  std::vector<ProxyDesc> descs;
  for (int i = 0; i < 400; ++i) {
    // Every eighth proxy is a trigger, 50 of the 400. The order of the scale conditions decides
    // ties: i = 0 is huge although it is also a multiple of 13, and i = 104 is a tiny trigger.
    const bool trigger = i % 8 == 0;
    // A few huge volumes exercise the oversize list, a few tiny ones the grid's fine cells.
    const float scale = (i % 97 == 0) ? 60.0f : (i % 13 == 0 ? 0.1f : (trigger ? 3.0f : 1.0f));
    ProxyDesc d;
    d.shape = randomShape(scale);
    d.isTrigger = trigger;
    d.hasBody = rng() % 4 != 0;
    d.layer = static_cast<int>(rng() % 4);
    // Index i names the same proxy in ids and descs. The brute-force check depends on this, and no
    // proxy is removed during the test.
    ids.push_back(world.Add(d));
    descs.push_back(d);
  }
  auto jump = [&](size_t i) {
    const Vec3 p(uniform(-40, 40), uniform(-5, 5), uniform(-40, 40));
    world.SetPose(ids[i], p, QuatFromEuler(Vec3(uniform(0, 360), uniform(0, 360), 0)),
                  Vec3(uniform(0.5f, 2), uniform(0.5f, 2), uniform(0.5f, 2)), true);
  };
  // Repeats the pair rules without any broadphase: a trigger on one side, a body on at least one,
  // and layers that collide. The set also sorts the pairs, which makes the result comparable with
  // the world's own order.
  auto overlapping = [&] {
    std::set<Pair> pairs;
    for (size_t t = 0; t < ids.size(); ++t) {
      if (!descs[t].isTrigger) continue;
      for (size_t o = 0; o < ids.size(); ++o) {
        // Two triggers are visited both ways round, so only the visit with the lower index as the
        // trigger is kept. Ids were handed out in the same order, which matches the rule that the
        // lower id is the trigger.
        if (o == t || (descs[o].isTrigger && o < t)) continue;
        if (!descs[t].hasBody && !descs[o].hasBody) continue;
        if (!world.LayersCollide(descs[t].layer, descs[o].layer)) continue;
        if (world.Overlaps(ids[t], ids[o])) pairs.emplace(ids[t], ids[o]);
      }
    }
    return pairs;
  };
  // Gives every proxy a random pose before the first step, so step 0 tests the whole scene as
  // newly added.
  for (size_t i = 0; i < ids.size(); ++i) jump(i);
  std::set<Pair> before;
  int totalEntries = 0;
  for (int step = 0; step < 30; ++step) {
    SCOPED_TRACE(step);
    if (step > 0) {
      // Moves about a third of the proxies and leaves the rest where they are, so overlaps between
      // resting proxies have to be carried over correctly as well.
      for (size_t i = 0; i < ids.size(); ++i)
        if (rng() % 3 == 0) jump(i);
    }
    // Worked out after the jumps and from the same poses the coming step will use.
    const std::set<Pair> now = overlapping();
    std::vector<Pair> expected;
    for (const Pair& p : now)
      if (!before.count(p)) expected.push_back(p);
    const std::vector<Pair> got = StepPairs();
    // Compares vectors and not sets, so Entries must list each pair once and in ascending
    // (trigger, other) order. A mismatch stops the test, because later steps would build on a
    // differing history.
    ASSERT_EQ(got, expected);
    totalEntries += static_cast<int>(got.size());
    // The full set of overlaps is kept, not just the new ones; otherwise a pair that stays inside
    // would be expected again two steps later.
    before = now;
  }
  // Guards against an empty success: if the scene made no pairs, both lists would match at every
  // step without testing anything.
  EXPECT_GT(totalEntries, 100) << "the scene should make plenty of pairs";
  // Confirms that the five proxies scaled by 60 really reach the oversize path in the last step.
  EXPECT_GT(world.LastStepStats().oversize, 0);
}

}  // namespace
}  // namespace Engine

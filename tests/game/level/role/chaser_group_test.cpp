#include "game/level/role/chaser_group.h"

#include "game/input/object_follower.h"
#include "game/role/hexagon_constructor.h"
#include "tests/game/level/role/roles_fixture.h"
#include "tests/support/expect_near.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>
#include <vector>

namespace RoleTest {
namespace {

using Engine::Vec3;
using TestSupport::ExpectNear;

constexpr int32_t kMax = std::numeric_limits<int32_t>::max();

int AliveMembers(const ChaserGroup& group) {
  int n = 0;
  for (const auto& e : group.Entities())
    if (e && e->IsAlive()) ++n;
  return n;
}

// The hexagon's k-th point, as the crowd's formation hands it out (k = 0 is the centre).
Vec3 HexPoint(int k, float spacing = 1.0f) {
  Orvo::Role::HexagonConstructor h;
  h.Init(spacing);
  Vec3 p(0.0f);
  for (int i = 0; i <= k; ++i) p = h.NextPointPosition();
  return p;
}

// ---- door arithmetic on a crowd of ten ----

struct DoorRow {
  CountOperator op;
  int32_t value;
  int32_t expected;
  bool crowdDead;  // the level scene hears that the crowd died out
  bool runs;       // the living members are switched to the running animation
  const char* why;
};

class DoorArithmetic : public RolesFixture, public ::testing::WithParamInterface<DoorRow> {};

TEST_P(DoorArithmetic, GivesTheNewSizeOnARealCrowd) {
  const DoorRow& r = GetParam();
  UseLevel(Level(10));
  MakeLevelScene();
  ChaserGroup& group = MakeGroup();
  SpawnAll(group);
  ASSERT_EQ(group.AliveCount(), 10);
  ASSERT_EQ(play_->starts, 1);
  group.Idle();

  group.Count(r.op, r.value);

  EXPECT_EQ(group.AliveCount(), r.expected) << r.why;
  EXPECT_EQ(AliveMembers(group), r.expected) << r.why;
  EXPECT_EQ(play_->wins, r.crowdDead ? 1 : 0) << r.why;
  for (const auto& e : group.Entities()) {
    if (!e->IsAlive()) continue;
    EXPECT_EQ(Speed(*e), r.runs ? 1.0f : 0.0f) << r.why;
  }
}

INSTANTIATE_TEST_SUITE_P(
    ChaserGroup, DoorArithmetic,
    ::testing::Values(
        DoorRow{CountOperator::Add, 5, 15, false, true, "plain add"},
        DoorRow{CountOperator::Sub, 3, 7, false, false, "plain subtract"},
        DoorRow{CountOperator::Sub, 20, 0, true, false, "never below 0; the crowd is dead"},
        DoorRow{CountOperator::Mul, 3, 30, false, true, "plain multiply"},
        DoorRow{CountOperator::Mul, 0, 0, true, false, "times 0 kills the crowd"},
        DoorRow{CountOperator::Div, 4, 2, false, false, "2.5 goes to the even 2"},
        DoorRow{CountOperator::Div, 3, 3, false, false, "3.33 rounds down"},
        DoorRow{CountOperator::Div, 0, 1, false, false, "divide by 0 leaves one"},
        DoorRow{CountOperator::Non, 7, 10, false, false, "no operation, no running"},
        DoorRow{CountOperator::Add, 0, 10, false, false, "adding 0 changes nothing"},
        DoorRow{CountOperator::Mul, -1, 0, true, false, "a negative product kills the crowd"}));
// Overflowing doors: see ASaturatedDoorGrowsTheCrowdToTheCapAndWarns.

TEST_F(RolesFixture, ASaturatedDoorGrowsTheCrowdToTheCapAndWarns) {
  UseLevel(Level(1));
  MakeLevelScene();
  ChaserGroup& group = MakeGroup("roles/bare_chaser");
  group.Count(CountOperator::Add, 9);
  ASSERT_EQ(group.AliveCount(), 10);

  // 10 x 858993460 wrapped to 32 bits would be 8 and shrink the crowd; it saturates instead,
  // and the crowd stops at the cap rather than spawning two billion chasers.
  group.Count(CountOperator::Mul, 858993460);
  EXPECT_EQ(group.AliveCount(), ChaserGroup::MAX_CHASER_COUNT);
  EXPECT_EQ(static_cast<int32_t>(group.Entities().size()), ChaserGroup::MAX_CHASER_COUNT);
  EXPECT_TRUE(log_.Contains(Engine::LogLevel::Warning, "CAPPED"));
  EXPECT_EQ(play_->wins, 0);

  // At the cap a door that asks for more adds nothing; 100000 + INT_MAX would wrap negative.
  log_.Clear();
  group.Count(CountOperator::Add, kMax);
  EXPECT_EQ(group.AliveCount(), ChaserGroup::MAX_CHASER_COUNT);
  EXPECT_TRUE(log_.Contains(Engine::LogLevel::Warning, "CAPPED"));
}

// ---- growing and shrinking ----

TEST_F(RolesFixture, GrowingRevivesTheDeadLeaderFirstThenSpawnsAtTheNextPoints) {
  UseLevel(Level(10));
  MakeLevelScene();
  ChaserGroup& group = MakeGroup();
  SpawnAll(group);
  const auto& m = group.Entities();
  m[0]->GoDie();
  m[4]->GoDie();
  m[7]->GoDie();
  ASSERT_EQ(group.AliveCount(), 7);
  // The slots ride with the group; revived members stand where their slots are now.
  group.GetTransform().SetPosition(Vec3(0, 0, 5));

  group.Count(CountOperator::Add, 1);
  EXPECT_TRUE(m[0]->IsAlive()) << "the leader comes back first";
  EXPECT_FALSE(m[4]->IsAlive());
  ExpectNear(m[0]->GetTransform().Position(), Vec3(0, 0, 5), "the leader at its slot");

  group.Count(CountOperator::Add, 1);
  EXPECT_TRUE(m[4]->IsAlive()) << "then the oldest dead member";
  EXPECT_FALSE(m[7]->IsAlive());
  ExpectNear(m[4]->GetTransform().Position(), HexPoint(4) + Vec3(0, 0, 5));

  group.Count(CountOperator::Add, 3);
  EXPECT_TRUE(m[7]->IsAlive());
  ASSERT_EQ(m.size(), 12u) << "dead members ran out: two spawned";
  // The spawned ones take the points after those handed out before, never a dead one's again.
  ExpectNear(m[10]->GetTarget()->GetTransform().LocalPosition(), HexPoint(10), "point 10");
  ExpectNear(m[11]->GetTarget()->GetTransform().LocalPosition(), HexPoint(11), "point 11");
  ExpectNear(m[11]->GetTransform().Position(), HexPoint(11) + Vec3(0, 0, 5), "spawned at its slot");
  EXPECT_EQ(m[11]->m_center.Get(), m[0]->GetTarget()) << "the centre marker is the leader's slot";
  EXPECT_EQ(group.AliveCount(), 12);
}

TEST_F(RolesFixture, ShrinkingKillsTheNewestLivingMembersAndTheLeaderLast) {
  UseLevel(Level(10));
  MakeLevelScene();
  ChaserGroup& group = MakeGroup();
  SpawnAll(group);
  const auto& m = group.Entities();

  group.Count(CountOperator::Sub, 2);
  EXPECT_FALSE(m[9]->IsAlive());
  EXPECT_FALSE(m[8]->IsAlive());
  EXPECT_TRUE(m[7]->IsAlive());

  // Dead members are skipped, not counted twice.
  m[5]->GoDie();
  group.Count(CountOperator::Sub, 2);
  EXPECT_FALSE(m[7]->IsAlive());
  EXPECT_FALSE(m[6]->IsAlive());
  EXPECT_TRUE(m[4]->IsAlive());
  EXPECT_EQ(group.AliveCount(), 5);

  group.Count(CountOperator::Sub, 4);
  EXPECT_TRUE(m[0]->IsAlive()) << "the leader dies last";
  EXPECT_EQ(group.AliveCount(), 1);

  // Running again touches only the living: the dead keep physics off.
  group.Run(true);
  EXPECT_TRUE(m[0]->Collider()->IsEnabled());
  EXPECT_FALSE(m[9]->Collider()->IsEnabled());
}

TEST_F(RolesFixture, ADoorThatShrinksTheCrowdPopsUpThePraiseForTheNumberRemoved) {
  UseLevel(Level(30));
  MakeLevelScene();
  MakeHud();
  ChaserGroup& group = MakeGroup("roles/bare_chaser");
  group.Count(CountOperator::Add, 29);
  EXPECT_TRUE(PraiseTexts().empty()) << "growing earns nothing";

  group.Count(CountOperator::Sub, 3);
  EXPECT_EQ(PraiseTexts(), std::vector<std::string>{"Excellent"}) << "3 removed";
  world().RunSeconds(1.5f);
  ASSERT_TRUE(PraiseTexts().empty());

  group.Count(CountOperator::Div, 9);  // 27 / 9 = 3: 24 removed
  EXPECT_EQ(PraiseTexts(), std::vector<std::string>{"Perfect"}) << "24 removed";
  world().RunSeconds(1.5f);

  group.OnTriggerBounds();
  group.Entities()[0]->GoDie();
  EXPECT_TRUE(PraiseTexts().empty()) << "only doors pop it up";
}

TEST_F(RolesFixture, TheCrowdsDeathIsReportedOnceWhenTheLastMemberDies) {
  UseLevel(Level(10));
  MakeLevelScene();
  ChaserGroup& group = MakeGroup();
  SpawnAll(group);
  group.Count(CountOperator::Sub, 9);
  EXPECT_EQ(play_->wins, 0);
  group.Entities()[0]->GoDie();
  EXPECT_EQ(group.AliveCount(), 0);
  EXPECT_EQ(play_->stops, 1);
  EXPECT_EQ(play_->wins, 1) << "a dead crowd lets the master win";
  EXPECT_EQ(end_->starts, 0) << "and no finale plays";
  // A dead crowd can be brought back by an adding door.
  group.Count(CountOperator::Add, 2);
  EXPECT_EQ(group.AliveCount(), 2);
}

// ---- the starting crowd ----

TEST_F(RolesFixture, SpawnSoldiersSpawnsTheFirstAtOnceAndEndsAfterNMinusOneIntervals) {
  UseLevel(Level(5));
  MakeLevelScene();
  ChaserGroup& group = MakeGroup();
  int ended = 0;
  bool boundsCoverAllAtEnd = false;
  group.SpawnSoldiers(0.1f, [&] {
    ++ended;
    const Engine::Box3& b = group.EntityBounds();
    boundsCoverAllAtEnd = true;
    for (const auto& e : group.Entities())
      boundsCoverAllAtEnd = boundsCoverAllAtEnd && b.Contains(e->GetTransform().Position());
  });
  EXPECT_EQ(group.AliveCount(), 2) << "the first member at once";

  // Frames of 0.05 s; members at 0, 0.1, 0.2, 0.3 and the end action at 0.4.
  struct Step {
    int frames;  // frames run so far
    int alive;
    int ended;
  };
  const Step steps[] = {{1, 2, 0}, {2, 3, 0}, {3, 3, 0}, {4, 4, 0},
                        {6, 5, 0}, {7, 5, 0}, {8, 5, 1}, {12, 5, 1}};
  int run = 0;
  for (const Step& s : steps) {
    for (; run < s.frames; ++run) world().RunFrame(0.05f);
    EXPECT_EQ(group.AliveCount(), s.alive) << "after " << s.frames << " frames";
    EXPECT_EQ(ended, s.ended) << "after " << s.frames << " frames";
  }
  EXPECT_TRUE(boundsCoverAllAtEnd) << "the extent is refreshed before the end action";
  // Members stand at the formation's points 1 to 4 around the leader at point 0.
  for (int k = 1; k < 5; ++k)
    ExpectNear(group.Entities()[static_cast<size_t>(k)]->GetTransform().Position(), HexPoint(k));
}

TEST_F(RolesFixture, ACrowdOfOneEndsSpawningAtOnce) {
  UseLevel(Level(1));
  MakeLevelScene();
  ChaserGroup& group = MakeGroup();
  int ended = 0;
  group.SpawnSoldiers(0.1f, [&] { ++ended; });
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(group.Entities().size(), 1u);
}

TEST_F(RolesFixture, WithoutALevelNothingIsSpawnedButTheOpeningGoesOn) {
  UseNoLevel();
  MakeLevelScene();
  ChaserGroup& group = MakeGroup();
  EXPECT_EQ(group.AliveCount(), 1) << "the leader is there all the same";
  int ended = 0;
  group.SpawnSoldiers(0.1f, [&] { ++ended; });
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(group.Entities().size(), 1u);
  Engine::Transform& master = world().CreateObject("master").GetTransform();
  group.FollowStart(master);
  world().RunFrames(3);
  EXPECT_TRUE(group.IsFollowing());
}

// ---- missing scene data ----

TEST_F(RolesFixture, AGroupWithoutLeaderOrTemplateWarnsAndCarriesOn) {
  UseLevel(Level(5));
  MakeLevelScene();
  Engine::SceneObject& o = world().CreateObject("ChaserGroup");
  ChaserGroup* group = o.AddComponent<ChaserGroup>();
  EXPECT_TRUE(log_.Contains(Engine::LogLevel::Warning, "bossEntity"));
  EXPECT_EQ(group->AliveCount(), 0);
  group->Count(CountOperator::Add, 3);
  EXPECT_EQ(group->AliveCount(), 0);
  EXPECT_TRUE(log_.Contains(Engine::LogLevel::Warning, "soldierEntityPrefab"));
  int ended = 0;
  group->SpawnSoldiers(0.0f, [&] { ++ended; });
  world().RunFrames(5);
  EXPECT_EQ(ended, 1) << "a missing template ends spawning instead of stalling the opening";
}

// ---- the count panel ----

TEST_F(RolesFixture, TheCountPanelFollowsTheCountUnlessSuppressed) {
  UseLevel(Level(5));
  MakeLevelScene();
  Engine::SceneObject* panel = nullptr;
  Engine::Text* label = nullptr;
  ChaserGroup& group = MakeGroupWithPanel(panel, label);
  EXPECT_FALSE(panel->IsActiveSelf()) << "hidden at creation";
  EXPECT_EQ(label->text, "1");

  group.Count(CountOperator::Add, 4);
  EXPECT_EQ(label->text, "5") << "the text keeps changing";
  EXPECT_FALSE(panel->IsActiveSelf()) << "while suppressed";

  group.ShowCountUI();
  EXPECT_TRUE(panel->IsActiveSelf());
  group.Count(CountOperator::Sub, 2);
  EXPECT_EQ(label->text, "3");
  EXPECT_TRUE(panel->IsActiveSelf());

  group.Count(CountOperator::Sub, 3);
  EXPECT_FALSE(panel->IsActiveSelf()) << "a count of 0 hides the panel";
  group.ShowCountUI();
  EXPECT_FALSE(panel->IsActiveSelf()) << "and showing it with 0 leaves it hidden";

  group.Count(CountOperator::Add, 2);
  EXPECT_TRUE(panel->IsActiveSelf()) << "a count above 0 shows it again";
  group.HideCountUI();
  group.Count(CountOperator::Add, 1);
  EXPECT_EQ(label->text, "3");
  EXPECT_FALSE(panel->IsActiveSelf());
}

// ---- end triggers ----

struct BatchRow {
  int32_t alive;
  int32_t firstKill;
  int32_t secondKill;
  const char* why;
};

TEST_F(RolesFixture, EndTriggerBatchesAreSizedOnceFromTheFirstContact) {
  const BatchRow rows[] = {
      {95, 10, 10, "9.5 + 1 = 10.5 truncates to 10"},    {150, 16, 16, "15 + 1"},
      {109, 11, 11, "10.9 + 1 truncates to 11"},         {40, 10, 10, "never fewer than 10"},
      {9, 9, 0, "more asked than alive kills them all"},
  };
  for (const BatchRow& r : rows) {
    RestartWorld();
    UseLevel(Level(1));
    MakeLevelScene();
    ChaserGroup& group = MakeGroup("roles/bare_chaser");
    world().RunFrame();
    group.Count(CountOperator::Add, r.alive - 1);
    ASSERT_EQ(group.AliveCount(), r.alive) << r.why;

    group.OnTriggerBounds();
    EXPECT_EQ(group.AliveCount(), r.alive - r.firstKill) << r.why;
    // The second contact reuses the first batch size, whatever the count is now.
    group.OnTriggerBounds();
    EXPECT_EQ(group.AliveCount(), r.alive - r.firstKill - r.secondKill) << r.why;
    EXPECT_EQ(play_->wins, group.AliveCount() == 0 ? 1 : 0) << r.why;
  }
}

// ---- the extent and the follow target ----

TEST_F(RolesFixture, TheExtentRefreshStopsAtTheFirstDeadMemberAndRunsAgainEachFrame) {
  UseLevel(Level(10));
  MakeLevelScene();
  ChaserGroup& group = MakeGroup();
  SpawnAll(group);
  const auto& m = group.Entities();
  world().RunFrame();
  Engine::Box3 all(Vec3(0.0f), Vec3(0.0f));
  for (const auto& e : m) all.Encapsulate(e->GetTransform().Position());
  ExpectNear(group.EntityBounds().Min(), all.Min(), "every member");
  ExpectNear(group.EntityBounds().Max(), all.Max(), "every member");

  m[3]->GoDie();
  world().RunFrame();
  Engine::Box3 head(Vec3(0.0f), Vec3(0.0f));
  for (int i = 0; i < 3; ++i)
    head.Encapsulate(m[static_cast<size_t>(i)]->GetTransform().Position());
  ExpectNear(group.EntityBounds().Min(), head.Min(), "only the members before the dead one");
  ExpectNear(group.EntityBounds().Max(), head.Max(), "only the members before the dead one");

  // Still flagged: a member that moves is seen next frame.
  m[1]->GetTransform().SetPosition(Vec3(-7, 0, 0));
  world().RunFrame();
  EXPECT_NEAR(group.EntityBounds().Min().x, -7.0f, 1e-5f);

  // Once every member is alive the refresh completes and then rests until the count changes.
  group.Count(CountOperator::Add, 1);
  world().RunFrame();
  EXPECT_TRUE(group.EntityBounds().Contains(m[9]->GetTransform().Position()));
  m[1]->GetTransform().SetPosition(Vec3(-9, 0, 0));
  world().RunFrame();
  EXPECT_NEAR(group.EntityBounds().Min().x, -7.0f, 1e-5f);
}

TEST_F(RolesFixture, TheFollowTargetFollowsTheMasterWithinTheLaneAndKeepsItsHeight) {
  UseLevel(Level(10, 10));
  MakeLevelScene();
  ChaserGroup& group = MakeGroup();
  SpawnAll(group);
  world().RunFrame();
  const Engine::Box3 b = group.EntityBounds();
  ASSERT_LT(b.Max().x - b.Min().x, 10.0f);
  const float lo = -5.0f - b.Min().x;
  const float hi = 5.0f - b.Max().x;

  Engine::Transform& master = world().CreateObject("master").GetTransform();
  master.SetPosition(Vec3(4.9f, 1.5f, 12));
  group.FollowStart(master);
  Engine::Transform* target = group.FollowTarget();
  ASSERT_NE(target, nullptr);
  EXPECT_EQ(target->GetSceneObject().Name(), "ChaserFollowTarget");
  EXPECT_EQ(target->Parent(), nullptr);
  ExpectNear(target->Position(), Vec3(hi, 0, 12),
             "clamped right; its own height, not the master's");
  auto* follower = group.GetComponent<Orvo::ObjectFollower>();
  ASSERT_NE(follower, nullptr);
  EXPECT_TRUE(follower->IsFollowing());

  struct Row {
    float masterX;
    float expectedX;
    const char* why;
  };
  target->SetPosition(Vec3(target->Position().x, 2.5f, target->Position().z));
  const Row rows[] = {
      {-4.9f, lo, "clamped left"}, {0.3f, 0.3f, "inside the range"}, {hi, hi, "on the edge"}};
  float z = 12;
  for (const Row& r : rows) {
    z += 3;
    master.SetPosition(Vec3(r.masterX, 0.7f, z));
    world().RunFrame();
    ExpectNear(target->Position(), Vec3(r.expectedX, 2.5f, z), r.why);
  }
}

TEST_F(RolesFixture, ACrowdWiderThanTheLaneIsCentredInsteadOfJumpingBetweenEnds) {
  UseLevel(Level(10, 10));
  MakeLevelScene();
  ChaserGroup& group = MakeGroup();
  SpawnAll(group);
  group.Entities()[1]->GetTransform().SetPosition(Vec3(-8, 0, 0));
  group.Entities()[2]->GetTransform().SetPosition(Vec3(7, 0, 0));
  group.Count(CountOperator::Sub, 1);  // a count change refreshes the extent
  world().RunFrame();
  Engine::Transform& master = world().CreateObject("master").GetTransform();
  for (float x : {-4.0f, 0.0f, 4.0f}) {
    master.SetPosition(Vec3(x, 0, 3));
    group.FollowStart(master);
    // The box runs from -8 to 7; shifted by 0.5 it spans -7.5 to 7.5, centred on the lane.
    EXPECT_NEAR(group.FollowTarget()->Position().x, 0.5f, 1e-5f) << "master at " << x;
  }
}

// ---- a crowd wider than its lane ----

struct FoldRow {
  int32_t count;  // the crowd's size, leader included
  float groundWidth;
  float spacing;
  int32_t fittingRing;  // the largest hexagon ring within the lane
  const char* why;
};

class CrowdFolding : public RolesFixture, public ::testing::WithParamInterface<FoldRow> {};

TEST_P(CrowdFolding, KeepsTheHexagonWhileItFitsAndLaysTheRestInRowsBehind) {
  const FoldRow& r = GetParam();
  UseLevel(Level(1, r.groundWidth, 10, r.spacing));
  MakeLevelScene();
  ChaserGroup& group = MakeGroup();
  SpawnAll(group);  // starts the formation's sequence at the level's spacing
  group.Count(CountOperator::Add, r.count - 1);
  const auto& m = group.Entities();
  ASSERT_EQ(static_cast<int32_t>(m.size()), r.count) << r.why;

  const int32_t g = r.fittingRing;
  const int32_t hexagonPoints = 1 + 3 * g * (g + 1);
  const float half = 0.5f * r.groundWidth;
  const float front = static_cast<float>(g) * r.spacing * 0.86602545f;
  std::vector<Vec3> slots;
  for (const auto& e : m) slots.push_back(e->GetTarget()->GetTransform().LocalPosition());
  float hexRear = 0.0f;
  for (int32_t k = 0; k < std::min(r.count, hexagonPoints); ++k) {
    // Bit for bit: the stored digests of the levels' runs rest on these points.
    const Vec3 hex = HexPoint(k, r.spacing);
    EXPECT_TRUE(slots[k].x == hex.x && slots[k].y == hex.y && slots[k].z == hex.z)
        << r.why << ": point " << k << " is the hexagon's";
    hexRear = std::min(hexRear, slots[k].z);
  }
  for (int32_t k = hexagonPoints; k < r.count; ++k) {
    EXPECT_LE(std::abs(slots[k].x), half + 1e-4f) << r.why << ": slot " << k << " in the lane";
    EXPECT_LT(slots[k].z, hexRear) << r.why << ": slot " << k << " behind the hexagon";
  }
  for (int32_t k = 0; k < r.count; ++k) {
    EXPECT_LE(slots[k].z, front + 1e-4f) << r.why << ": slot " << k << " ahead of the crowd";
    // Neighbours one spacing apart: no two closer, and every slot with one at that distance.
    float nearest = std::numeric_limits<float>::infinity();
    for (int32_t j = 0; j < r.count; ++j)
      if (j != k) nearest = std::min(nearest, Engine::Length(slots[j] - slots[k]));
    EXPECT_NEAR(nearest, r.spacing, 1e-3f * r.spacing) << r.why << ": slot " << k;
  }
}

INSTANTIATE_TEST_SUITE_P(
    ChaserGroup, CrowdFolding,
    ::testing::Values(
        FoldRow{24, 8, 1, 4, "level_01's crowd fits: today's hexagon"},
        FoldRow{61, 8, 1, 4, "ring 4 reaches both edges of an 8 m lane exactly"},
        FoldRow{62, 8, 1, 4, "the first point of ring 5 would stand outside: the crowd folds"},
        FoldRow{400, 8, 1, 4, "a door's crowd streams in rows nine wide"},
        FoldRow{127, 12, 1, 6, "a full hexagon of ring 6 fits a 12 m lane"},
        FoldRow{700, 12, 1, 6, "a 12 m lane holds rows of thirteen and twelve"},
        FoldRow{30, 10, 0.8f, 6, "level_04's crowd fits at its closer spacing"},
        FoldRow{300, 10, 0.8f, 6, "folded rows keep the level's spacing, not the default"},
        FoldRow{91, 9, 0.9f, 5, "ring 5 at 0.9 m fills a 9 m lane to the edge"},
        FoldRow{20, 1, 1, 0, "a lane one spacing wide holds rows of one and two"},
        FoldRow{20, 0.6f, 1, 0, "a lane narrower than a spacing runs the crowd single file"}));

// A pit's trigger volume on the lane, `z0` to `z1`, across x from -2 to 2.
void Pit(Engine::World& world, float z0, float z1) {
  Engine::SceneObject& pit = world.CreateObject("Pit");
  pit.SetLayer(world.Project().LayerFromName("OutGround"));
  pit.GetTransform().SetPosition(Vec3(0, 0.3f, 0.5f * (z0 + z1)));
  auto* box = pit.AddComponent<Engine::BoxCollider>();
  box->isTrigger = true;
  box->size = Vec3(4, 1, z1 - z0);
}

struct DoorStartRow {
  bool running;    // the crowd follows the master when the door is passed
  bool pitBehind;  // a pit lies wholly behind the crowd
  const char* why;
};

class DoorStart : public RolesFixture, public ::testing::WithParamInterface<DoorStartRow> {};

TEST_P(DoorStart, NewMembersStartInsideTheLaneAndShortOfAPassedHazard) {
  const DoorStartRow& r = GetParam();
  UseLevel(Level(10, 8));
  MakeLevelScene();
  ChaserGroup& group = MakeGroup();
  SpawnAll(group);
  // A pit ahead is not passed: nobody is kept from the ground before it.
  Pit(world(), 5, 7);
  if (r.pitBehind) Pit(world(), -30, -20);
  world().RunFrame();  // the pits' volumes enter the physics
  if (r.running) {
    Engine::Transform& master = world().CreateObject("master").GetTransform();
    master.SetPosition(Vec3(4, 0, 3));
    group.FollowStart(master);
  }
  // The crowd's object carried to the lane's edge: every slot on its far side is off the lane.
  group.GetTransform().SetPosition(Vec3(3.5f, 0, 0));
  const size_t before = group.Entities().size();
  group.Count(CountOperator::Mul, 50);
  const auto& m = group.Entities();
  ASSERT_EQ(m.size(), 500u);
  const float cut = r.running && r.pitBehind ? -20 + ChaserGroup::kHazardMargin
                                             : -std::numeric_limits<float>::infinity();
  bool someCut = false;
  for (size_t i = before; i < m.size(); ++i) {
    const Vec3 p = m[i]->GetTransform().Position();
    const Vec3 slot = m[i]->GetTarget()->GetTransform().Position();
    // The nearest point of the lane: x only as far as the edge, and z no further back than the
    // front of the hazard passed.
    EXPECT_EQ(p.x, Engine::Clamp(slot.x, -4.0f, 4.0f)) << r.why << ": member " << i;
    EXPECT_EQ(p.z, std::max(slot.z, cut)) << r.why << ": member " << i;
    someCut = someCut || slot.z < cut;
  }
  EXPECT_EQ(someCut, r.running && r.pitBehind) << r.why << ": the rows reach back past the pit";
}

INSTANTIATE_TEST_SUITE_P(
    ChaserGroup, DoorStart,
    ::testing::Values(
        DoorStartRow{true, true, "on the run the rows stop short of the pit left behind"},
        DoorStartRow{true, false, "with no hazard behind, every member starts at its slot"},
        DoorStartRow{false, true, "before the run nothing has been passed"}));

TEST_F(RolesFixture, FollowEndStopsTheCrowdAndASecondFollowStartBringsItBack) {
  UseLevel(Level(5));
  MakeLevelScene();
  ChaserGroup& group = MakeGroup();
  SpawnAll(group);
  group.FollowEnd();  // not following: nothing happens
  EXPECT_EQ(group.FollowTarget(), nullptr);
  EXPECT_EQ(group.GetComponent<Orvo::ObjectFollower>(), nullptr);

  Engine::Transform& master = world().CreateObject("master").GetTransform();
  group.FollowStart(master);
  Engine::Transform* target = group.FollowTarget();
  auto* follower = group.GetComponent<Orvo::ObjectFollower>();
  group.FollowEnd();
  EXPECT_FALSE(group.IsFollowing());
  EXPECT_FALSE(target->GetSceneObject().IsActiveSelf());
  EXPECT_FALSE(follower->IsEnabled());

  group.FollowStart(master);
  EXPECT_EQ(group.FollowTarget(), target) << "the follow target is reused";
  EXPECT_EQ(group.GetComponent<Orvo::ObjectFollower>(), follower) << "and so is the follower";
  EXPECT_TRUE(target->GetSceneObject().IsActiveSelf());
  EXPECT_TRUE(follower->IsEnabled());
  // The crowd runs after the master again: its object catches up with the moving target.
  const float start = group.GetTransform().Position().z;
  for (int i = 0; i < 30; ++i) {
    master.SetPosition(master.Position() + Vec3(0, 0, 0.2f));
    world().RunFrame();
  }
  EXPECT_GT(group.GetTransform().Position().z, start + 4.0f);
}

// Once the crowd stops following, a member something else has moved stays where it was put: its
// agent holds no old destination to pull it back to.
TEST_F(RolesFixture, AfterFollowEndAMovedMemberIsNotPulledBackByItsAgent) {
  UseLevel(Level(5));
  MakeLevelScene();
  ChaserGroup& group = MakeGroup();
  SpawnAll(group);
  Engine::Transform& master = world().CreateObject("master").GetTransform();
  group.FollowStart(master);
  for (int i = 0; i < 30; ++i) {
    master.SetPosition(master.Position() + Vec3(0, 0, 0.3f));
    world().RunFrame();
  }
  group.FollowEnd();
  ChaserEntity& member = *group.Entities().back();
  member.GetTransform().SetPosition(member.GetTransform().Position() + Vec3(1.5f, 0, -3));
  const Vec3 placed = member.GetTransform().Position();
  world().RunSeconds(2.0f);
  const Vec3 now = member.GetTransform().Position();
  EXPECT_LT(Engine::Length(now - placed), 0.5f) << "only separation may nudge it, not its old slot";
}

// A crowd killed and regrown all level long: its members' deaths share one bounded set.
TEST_F(RolesFixture, ACrowdKilledAndRegrownKeepsABoundedNumberOfFloorSplats) {
  UseLevel(Level(10));
  MakeLevelScene();
  ChaserGroup& group = MakeGroup();
  SpawnAll(group);
  const int bound = static_cast<int>(Orvo::Level::Role::FloorSplats::kMaxSplats);
  int deaths = 0;
  while (deaths <= bound + 10) {
    group.Count(CountOperator::Sub, 9);  // the leader stays: the crowd lives on
    deaths += 9;
    world().RunFrame();
    group.Count(CountOperator::Add, 9);
    world().RunFrame();
    EXPECT_LE(CountActiveRoots("FloorSplat"), bound) << deaths << " deaths";
  }
  EXPECT_EQ(CountActiveRoots("FloorSplat"), bound);
  EXPECT_EQ(group.Splats().Count(), static_cast<size_t>(bound));
  EXPECT_EQ(group.AliveCount(), 10);
}

}  // namespace
}  // namespace RoleTest

/*
 * Exercises the finale in which the crowd fills pyramids on the stairs and the master takes the
 * first free one. A role is first given a place, which uses up one of a pyramid's places, and then
 * asks its stage for a direction each time it moves. The early tests call the pyramids and the
 * stage directly; the later ones play the whole finale and read its verdict, warnings and told
 * events.
 */
#include "engine/navigation.h"
#include "game/game_events.h"
#include "tests/game/level/role/roles_fixture.h"
#include "tests/support/event_recorder.h"
#include "tests/support/expect_near.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace {

using namespace RoleTest;
using Engine::Vec3;
using TestSupport::ExpectNear;

constexpr float kTolerance = 1e-5f;

class EndStairsTest : public RolesFixture {
 protected:
  SixPyramidConstructor& Pyramid(Vec3 at, bool masterOnly = false, int rows = 3) {
    Engine::SceneObject& o = world().CreateObject("Pyramid");
    o.GetTransform().SetPosition(at);
    auto* p = o.AddComponent<SixPyramidConstructor>();
    p->m_masterOnly = masterOnly;
    p->m_rowCount = rows;
    return *p;
  }
  // The order of the list matters, as the chasers fill the pyramids in that order and the last one
  // decides the verdict. The stage is activated only after the list is complete.
  EndStairsStage& Stairs(std::initializer_list<SixPyramidConstructor*> pyramids) {
    Engine::SceneObject& o = world().CreateObject("Stairs");
    o.SetActive(false);
    auto* stage = o.AddComponent<EndStairsStage>();
    for (auto* p : pyramids) stage->m_sixPyramidConstrucors.emplace_back(p);
    o.SetActive(true);
    return *stage;
  }
};

TEST_F(EndStairsTest, APyramidHandsOutItsPlacesRowByRowThenRefuses) {
  SixPyramidConstructor& p = Pyramid({10, 20, 30});
  // With three rows the places are 3, 2 and 1 from the bottom up. A row of n starts at x = -(n -
  // 1) / 2, and its height is half a unit plus one for each row below it.
  const Vec3 places[] = {{-1, 0.5f, 0},    {0, 0.5f, 0},    {1, 0.5f, 0},
                         {-0.5f, 1.5f, 0}, {0.5f, 1.5f, 0}, {0, 2.5f, 0}};
  for (const Vec3& offset : places) {
    Vec3 at(0.0f);
    ASSERT_TRUE(p.AddCount(world().CreateObject("member"), at));
    ExpectNear(at, Vec3(10, 20, 30) + offset, kTolerance, "world position plus the place's offset");
  }
  // A value no place could give, so any write by the refused call would show.
  Vec3 untouched(7, 7, 7);
  EXPECT_FALSE(p.AddCount(world().CreateObject("seventh"), untouched));
  EXPECT_EQ(untouched, Vec3(7, 7, 7)) << "a full pyramid leaves the output alone";
  EXPECT_TRUE(p.OutOfCapacity());
}

TEST_F(EndStairsTest, PlacesBeyondTheRowsShareTheSpotLeftOfTheBottomRow) {
  SixPyramidConstructor& three = Pyramid({0, 0, 0});
  // Places count from 1. The seventh is one more than three rows hold and lands one unit left of
  // the bottom row's first place, at -1 - 1 = -2, instead of failing.
  ExpectNear(three.CalculatePosition(7), {-2, 0.5f, 0}, kTolerance, "past the six places");
  SixPyramidConstructor& four = Pyramid({0, 0, 0}, false, 4);
  ExpectNear(four.CalculatePosition(1), {-1.5f, 0.5f, 0}, kTolerance,
             "a bottom row of four starts at -1.5");
  ExpectNear(four.CalculatePosition(10), {0, 3.5f, 0}, kTolerance, "the apex of four rows");
  // Place 5 is the second in the row of two, after the three at the bottom, so both results are 2.
  // Place 9 is beyond the six and gives 3 and 0.
  int32_t line = -1;
  EXPECT_EQ(three.CalculateLineCount(5, line), 2);
  EXPECT_EQ(line, 2);
  EXPECT_EQ(three.CalculateLineCount(9, line), 3);
  EXPECT_EQ(line, 0);
}

TEST_F(EndStairsTest, ChaserDirectionsClimbAndAdvancePastEarlierPyramidsThenHeadForThePlace) {
  SixPyramidConstructor& first = Pyramid({0, 2, 5});
  SixPyramidConstructor& second = Pyramid({0, 4, 10});
  EndStairsStage& stairs = Stairs({&first, &second});
  Engine::SceneObject& chaser = world().CreateObject("chaser");
  Vec3 ignored(0.0f);
  // Six fillers use up the first pyramid, so the chaser's place is in the second, at (-1, 4.5,
  // 10), and its way leads past the first.
  for (int i = 0; i < 6; ++i) first.AddCount(world().CreateObject("filler"), ignored);
  Vec3 place(0.0f);
  ASSERT_TRUE(stairs.GetMoveTarget(chaser, place));
  Engine::Transform& t = chaser.GetTransform();
  struct Row {
    Vec3 at;
    Vec3 expected;
    const char* why;
  };
  // Height is settled before depth: the chaser climbs to y 2, advances to z 5, and only then turns
  // towards its place. Far away the direction has length 1; at 0.05 from the place it is just the
  // remaining offset, so it shrinks to nothing on arrival.
  const Row rows[] = {
      {{0, 0, 0}, {0, 1, 0}, "below the first pyramid: climb"},
      {{0, 2, 0}, {0, 0, 1}, "level with it but behind: advance"},
      {{0, 2, 5},
       Engine::Normalized(place - Vec3(0, 2, 5)),
       "past it: head for the place, length 1"},
      {place + Vec3(0.05f, 0, 0), {-0.05f, 0, 0}, "close by: the raw offset"},
  };
  for (const Row& r : rows) {
    t.SetPosition(r.at);
    ExpectNear(stairs.GetCurrentMoveDirection(chaser, place), r.expected, kTolerance, r.why);
  }
}

TEST_F(EndStairsTest, TheMasterClimbsHalfAUnitAboveEachPyramidButTheLast) {
  SixPyramidConstructor& first = Pyramid({0, 2, 5});
  SixPyramidConstructor& last = Pyramid({0, 4, 10});
  EndStairsStage& stairs = Stairs({&first, &last});
  Engine::SceneObject& master = world().CreateObject("master");
  Engine::Transform& t = master.GetTransform();
  t.SetPosition({0, 2.4f, 0});
  EXPECT_EQ(stairs.GetMasterMoveDirection(master, {}), Vec3(0, 1, 0))
      << "not yet half a unit above";
  // The first pyramid is passed here, since 2.5 is half a unit above its height of 2 and z 6 lies
  // beyond 5. What still asks for a climb is the last one, at height 4.
  t.SetPosition({0, 2.5f, 6});
  EXPECT_EQ(stairs.GetMasterMoveDirection(master, {}), Vec3(0, 1, 0))
      << "the last one's own height";
  t.SetPosition({0, 4, 11});
  EXPECT_EQ(stairs.GetMasterMoveDirection(master, {}), Vec3(0.0f)) << "past every pyramid";
  EXPECT_EQ(Stairs({}).GetMasterMoveDirection(master, {}), Vec3(0.0f)) << "no pyramids at all";
}

// The verdict: chasers fill the pyramids in order, the master takes the first empty one.
struct VerdictRow {
  int chasers;
  int pyramids;
  bool lastMasterOnly;
  bool win;
  const char* why;
};

// Plays the finale once for each VerdictRow, with a real crowd, level scene and master.
class StairsVerdict : public EndStairsTest, public ::testing::WithParamInterface<VerdictRow> {};

TEST_P(StairsVerdict, DependsOnHowFarTheChasersReach) {
  const VerdictRow& row = GetParam();
  UseLevel(Level(row.chasers));
  MakeLevelScene();
  Master& master = MakeMaster();
  ChaserGroup& group = MakeGroup();
  SpawnAll(group);
  std::vector<SixPyramidConstructor*> pyramids;
  // Pyramids rise by one and lie three apart along z. The flag for the master alone can fall only
  // on the last of them, and each has three rows, so six places.
  for (int i = 0; i < row.pyramids; ++i)
    pyramids.push_back(
        &Pyramid({0, 1.0f + i, 8.0f + 3.0f * i}, row.lastMasterOnly && i + 1 == row.pyramids));
  Engine::SceneObject& o = world().CreateObject("Stairs");
  o.SetActive(false);
  auto* stage = o.AddComponent<EndStairsStage>();
  for (auto* p : pyramids) stage->m_sixPyramidConstrucors.emplace_back(p);
  o.SetActive(true);
  stage->PlayStart();
  world().RunSeconds(20.0f);
  EXPECT_EQ(stage->m_isSuccess, row.win) << row.why;
  EXPECT_TRUE(master.m_moveToEndStairs);
}

// The master wins when the pyramid he gets is not the last. Eighteen chasers fill three of five,
// so he takes the fourth and wins; the nineteenth enters the fourth and pushes him to the last.
// Thirteen are more than the twelve places of two pyramids, so none is left for him.
INSTANTIATE_TEST_SUITE_P(
    Table, StairsVerdict,
    ::testing::Values(
        VerdictRow{3, 2, false, false, "pyramid 1 holds them; the master takes the last"},
        VerdictRow{6, 3, true, true, "six fill pyramid 1; the master takes pyramid 2"},
        VerdictRow{7, 3, true, false, "one spills into pyramid 2; the master takes the last"},
        VerdictRow{13, 2, false, false, "no pyramid is left for the master"},
        VerdictRow{18, 5, false, true, "three of five filled: the master takes the fourth"},
        VerdictRow{19, 5, false, false, "one reaches the fourth: the master takes the last"},
        VerdictRow{25, 5, false, false, "all five taken: the master heads for the finish"}));

// Chasers that can not walk would keep the finale waiting for ever: no verdict, no button.
TEST_F(EndStairsTest, ChasersWithoutAWalkingSpeedStayWhereTheyStandAndTheVerdictComes) {
  // The value that is not a number matters because each ordered comparison with it is false: a
  // test for "0 or less" would let it through, while "not above 0" catches it.
  const struct {
    const char* why;
    float speed;
  } rows[] = {
      {"speed 0", 0.0f},
      {"a speed below 0 would walk them away", -2.0f},
      {"a speed that is not a number", std::numeric_limits<float>::quiet_NaN()},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    // Each row gets a new world, an empty log and its own recorder, so the counts of one row can
    // not leak into the next.
    RestartWorld();
    log_.Clear();
    TestSupport::EventRecorder told;
    UseLevel(Level(4));
    MakeLevelScene();
    MakeMaster();
    ChaserGroup& group = MakeGroup();
    SpawnAll(group);
    for (Engine::SceneObject* chaser : group.GetAllAliveEntities())
      chaser->GetComponent<Engine::NavAgent>()->speed = row.speed;
    SixPyramidConstructor& first = Pyramid({0, 2, 8});
    SixPyramidConstructor& second = Pyramid({0, 3, 11});
    EndStairsStage& stage = Stairs({&first, &second});
    stage.PlayStart();
    world().RunSeconds(10.0f);
    // Chasers that stand still are still given their places: the four of them take up the first
    // pyramid, which leaves the second, and last, for the master.
    EXPECT_EQ(told.Outcome(), "fail") << "the master takes the last pyramid";
    EXPECT_EQ(log_.Count(Engine::LogLevel::Warning,
                         "[4] chasers have NO walking speed (NavAgent speed not above 0)"),
              1);
  }
}

TEST_F(EndStairsTest, WithoutAFinishTheMasterHeadsForTheLastPyramidAndTheStoryTellsIt) {
  TestSupport::EventRecorder told;
  UseLevel(Level(7));
  MakeLevelScene();
  Master& master = MakeMaster();
  ChaserGroup& group = MakeGroup();
  SpawnAll(group);
  // One pyramid with six places for seven chasers: the seventh finds none, and neither does the
  // master. With no finish set, his target falls back to this pyramid's position raised by half a
  // unit.
  SixPyramidConstructor& only = Pyramid({0, 2, 8});
  EndStairsStage& stage = Stairs({&only});
  stage.PlayStart();
  world().RunSeconds(10.0f);
  EXPECT_FALSE(stage.m_isSuccess);
  ExpectNear(master.m_stairTargetPos, Vec3(0, 2.5f, 8), kTolerance,
             "the last pyramid's place, half a unit up");
  EXPECT_EQ(log_.Count(Engine::LogLevel::Warning, "has NO m_finish"), 1);
  const std::vector<Orvo::GameEvent> placed = told.EventsOf(Orvo::GameEventKind::MasterPlaced);
  ASSERT_FALSE(placed.empty());
  EXPECT_EQ(placed[0].value, 0) << "no pyramid for the master";
  EXPECT_EQ(placed[0].after, 6) << "six chasers found a place";
}

TEST_F(EndStairsTest, TheStageThatSendsARoleUpTheStairsLeadsItsWalk) {
  SixPyramidConstructor& decoy = Pyramid({0, 9, 9});
  Stairs({&decoy});  // found first by a search of the scene
  SixPyramidConstructor& own = Pyramid({0, 1, 4});
  EndStairsStage& stage = Stairs({&own});
  ProbeGroup* owner = nullptr;
  ChaserEntity& chaser = MakeChaser(owner);
  Vec3 place(0.0f);
  // The place has to be taken before the walk starts, as MoveToEndStairs is given both the target
  // and the stage that leads there. Following the decoy's stage would steer by a pyramid at height
  // 9 instead.
  ASSERT_TRUE(stage.GetMoveTarget(chaser.GetSceneObject(), place));
  chaser.MoveToEndStairs(place, &stage);
  EXPECT_EQ(chaser.m_enstairStage.Get(), &stage);
  world().RunSeconds(5.0f);
  EXPECT_TRUE(chaser.m_stairMoveEnd) << "it reached its place in its own stage's pyramid";
}

}  // namespace

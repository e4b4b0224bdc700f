#include "engine/navigation.h"

#include "engine/physics.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "tests/engine/engine_fixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

using namespace Engine;
using EngineTest::EngineFixture;

constexpr float kLaneWidth = 12.0f;  // m, as the crowd benchmark's lane
constexpr float kChaserRadius = 0.3f;

class NavigationTest : public EngineFixture {
 protected:
  NavigationSystem& nav() { return world().Navigation(); }

  // A solid ground box on LevelGround: the walkable bounds the agents are held in.
  void Lane() {
    SceneObject& ground = world().CreateObject("ground");
    ground.SetLayer(8);  // LevelGround in the fixture project
    ground.AddComponent<BoxCollider>()->size = {kLaneWidth, 1, 10000};
  }
  // An agent with the shipped chaser's settings.
  NavAgent& Agent(Vec3 at, const std::string& name = "agent") {
    SceneObject& o = world().CreateObject(name);
    o.GetTransform().SetPosition(at);
    auto* a = o.AddComponent<NavAgent>();
    a->speed = 14;
    a->acceleration = 60;
    a->radius = kChaserRadius;
    a->ApplySettings();
    return *a;
  }
};

// Points of a triangular lattice with the given spacing, nearest the origin first: the shape
// of the crowd's hexagon formation.
std::vector<Vec3> Formation(int count, float spacing) {
  std::vector<Vec3> points;
  const int rings = static_cast<int>(std::sqrt(static_cast<float>(count))) + 2;
  for (int row = -rings; row <= rings; ++row)
    for (int col = -rings; col <= rings; ++col) {
      const float x = (static_cast<float>(col) + 0.5f * static_cast<float>(row & 1)) * spacing;
      const float z = static_cast<float>(row) * spacing * 0.8660254f;
      points.emplace_back(x, 0.0f, z);
    }
  std::stable_sort(points.begin(), points.end(),
                   [](Vec3 a, Vec3 b) { return Length(a) < Length(b); });
  points.resize(static_cast<size_t>(count));
  return points;
}

// The smallest x-z distance between two centres; brute force, so it cannot share a fault with
// the grid it checks.
float ClosestPair(const std::vector<NavAgent*>& agents) {
  float best = std::numeric_limits<float>::infinity();
  for (size_t i = 0; i < agents.size(); ++i) {
    const Vec3 a = agents[i]->GetTransform().Position();
    for (size_t j = i + 1; j < agents.size(); ++j) {
      const Vec3 b = agents[j]->GetTransform().Position();
      best = std::min(best, std::hypot(a.x - b.x, a.z - b.z));
    }
  }
  return best;
}

// ---- handles ----

struct RemovalCase {
  const char* why;
  std::vector<int> disable;  // agents switched off, in order
  std::vector<int> enable;   // then switched on again, in order
};

TEST_F(NavigationTest, SwapRemovalKeepsEveryLiveHandlePointingAtItsOwnAgent) {
  const RemovalCase cases[] = {
      {"remove the first: the last is moved into its place", {0}, {}},
      {"remove one in the middle", {1}, {}},
      {"remove the last: nothing moves", {3}, {}},
      {"remove all but one, the survivor ends at the front", {0, 1, 2}, {}},
      {"remove then add: the freed id comes back with a new generation", {1}, {1}},
      {"remove two, add in the other order", {0, 2}, {2, 0}},
      {"remove everyone and bring them back", {3, 2, 1, 0}, {0, 1, 2, 3}},
  };
  for (const RemovalCase& c : cases) {
    SCOPED_TRACE(c.why);
    RestartWorld();
    // Four agents along x, each heading off along its own z so a mixed-up link shows.
    std::vector<NavAgent*> agents;
    for (int i = 0; i < 4; ++i) {
      NavAgent& a = Agent(Vec3(static_cast<float>(3 * i), 0, 0), "agent" + std::to_string(i));
      a.SetDestination(Vec3(static_cast<float>(3 * i), 0, static_cast<float>(10 * (i + 1))));
      agents.push_back(&a);
    }
    std::vector<NavAgentHandle> first;
    for (NavAgent* a : agents) first.push_back(a->Handle());
    for (int i : c.disable) agents[static_cast<size_t>(i)]->SetEnabled(false);
    for (int i : c.enable) agents[static_cast<size_t>(i)]->SetEnabled(true);

    world().RunFrame();
    int live = 0;
    for (int i = 0; i < 4; ++i) {
      SCOPED_TRACE("agent " + std::to_string(i));
      NavAgent& a = *agents[static_cast<size_t>(i)];
      const bool enabled = a.IsEnabled();
      const bool wasRemoved = std::find(c.disable.begin(), c.disable.end(), i) != c.disable.end();
      EXPECT_EQ(nav().IsValid(first[static_cast<size_t>(i)]), !wasRemoved)
          << "a handle from before a removal of its agent must read as stale";
      if (wasRemoved) {
        EXPECT_FALSE(nav().Destination(first[static_cast<size_t>(i)]).has_value());
      }
      const Vec3 at = a.GetTransform().Position();
      if (!enabled) {
        EXPECT_FALSE(nav().IsValid(a.Handle()));
        EXPECT_EQ(at, Vec3(static_cast<float>(3 * i), 0, 0)) << "a disabled agent stays put";
        continue;
      }
      ++live;
      ASSERT_TRUE(nav().IsValid(a.Handle()));
      // Brought back without a new destination, an agent stands still.
      EXPECT_EQ(a.HasDestination(), !wasRemoved);
      if (!wasRemoved) {
        EXPECT_EQ(nav().Destination(a.Handle()).value_or(Vec3(-1)).z,
                  static_cast<float>(10 * (i + 1)));
      }
      EXPECT_EQ(at.x, static_cast<float>(3 * i)) << "moved by another agent's steering";
      if (!wasRemoved) {
        EXPECT_GT(at.z, 0.0f) << "its own steering was lost";
      }
      EXPECT_EQ(*nav().Position(a.Handle()), at);
    }
    EXPECT_EQ(nav().AgentCount(), live);
  }
}

TEST_F(NavigationTest, AStaleHandleReadsEmptyAndWritesNothing) {
  NavAgent& gone = Agent({0, 0, 0});
  NavAgent& kept = Agent({5, 0, 0});
  const NavAgentHandle stale = gone.Handle();
  gone.SetEnabled(false);
  // The freed id goes to the next agent: only the generation tells the two apart.
  NavAgent& next = Agent({9, 0, 0});
  ASSERT_EQ(next.Handle().id, stale.id);
  EXPECT_FALSE(nav().IsValid(stale));
  EXPECT_FALSE(nav().Destination(stale).has_value());
  EXPECT_FALSE(nav().Position(stale).has_value());
  EXPECT_FALSE(nav().Velocity(stale).has_value());
  nav().SetDestination(stale, {100, 0, 100});
  EXPECT_FALSE(next.HasDestination());
  EXPECT_FALSE(kept.HasDestination());

  // Disabling twice, then destroying: the later removals find nothing and take nobody along.
  next.SetEnabled(false);
  next.SetEnabled(false);
  Destroy(next.GetSceneObject());
  world().RunFrame();
  EXPECT_EQ(nav().AgentCount(), 1);
  EXPECT_TRUE(nav().IsValid(kept.Handle()));
}

TEST_F(NavigationTest, SettingsChangedWhileEnabledTakeEffectAtTheNextDestination) {
  NavAgent& a = Agent({0, 0, 0});
  a.acceleration = 1000;
  a.speed = 1;
  a.SetDestination({0, 0, 100});
  world().RunFrame(0.1f);
  EXPECT_NEAR(a.GetTransform().Position().z, 0.1f, 1e-4f);
  a.speed = 2;
  a.SetDestination({0, 0, 100});
  world().RunFrame(0.1f);
  EXPECT_NEAR(a.GetTransform().Position().z, 0.3f, 1e-4f);
}

// Agents are steered four at a time where the processor allows, the rest one by one: an agent
// must get the same velocity, bit for bit, wherever it sits, or replays drift with crowd size.
TEST_F(NavigationTest, AnAgentIsSteeredTheSameBitForBitWhereverItSitsInThePackedArray) {
  struct Row {
    float x;  // start; rows stand 10 m apart along the lane, so separation plays no part
    Vec3 destination;
    bool hasDestination;
    float stoppingDistance;
    const char* why;
  };
  const Row rows[] = {
      {0, {3.1f, 0, 77.7f}, true, 0, "far: the turn is cut to the acceleration"},
      {0.1f, {0.7f, 0.2f, 1.13f}, true, 0, "near: braking on the last stretch"},
      {0.2f, {0.05f, 0.01f, 0.11f}, true, 0, "within one frame's reach"},
      {0.3f, {0.3f, 0, 1.5f}, true, 2, "inside the stopping distance: no pull"},
      {0.4f, {0, 0, 0}, false, 0, "no destination"},
      {5.4f, {9.3f, 0, 0.37f}, true, 0, "held by the lane's wall"},
  };
  constexpr int kRows = 6;
  Lane();
  const auto start = [&](int row) { return Vec3(rows[row].x, 0, 10.0f * static_cast<float>(row)); };
  const auto run = [&](int rotation) {
    std::vector<NavAgent*> agents(kRows);
    for (int k = 0; k < kRows; ++k) {
      const int row = (k + rotation) % kRows;
      NavAgent& a = Agent(start(row));
      a.stoppingDistance = rows[row].stoppingDistance;
      a.ApplySettings();
      if (rows[row].hasDestination) a.SetDestination(start(row) + rows[row].destination);
      agents[static_cast<size_t>(row)] = &a;
    }
    std::vector<Vec3> seen;
    for (int frame = 0; frame < 4; ++frame) {
      world().RunFrame(0.05f);
      for (NavAgent* a : agents) {
        seen.push_back(nav().Velocity(a->Handle()).value_or(Vec3(-1)));
        seen.push_back(a->GetTransform().Position());
      }
    }
    for (NavAgent* a : agents) Destroy(a->GetSceneObject());
    world().RunFrame();
    return seen;
  };
  const std::vector<Vec3> inOrder = run(0);
  // Two places on: the first two rows go to the one-by-one tail, the last two come out of it.
  const std::vector<Vec3> rotated = run(2);
  ASSERT_EQ(inOrder.size(), rotated.size());
  for (size_t i = 0; i < inOrder.size(); ++i) {
    SCOPED_TRACE(rows[(i / 2) % kRows].why);
    EXPECT_EQ(inOrder[i], rotated[i]);
  }
}

// ---- separation ----

struct CrowdCase {
  const char* why;
  int count;
  bool stacked;  // all start on one spot, else each at its slot
  bool settles;  // every pair at least half the spacing apart after three seconds
};

// The crowd runs on at 10 m/s behind its leader. A pair may come closer than half the spacing
// for a moment while the crowd settles or jostles, but no pair may stay that close for a second,
// and nobody may leave the lane.
TEST_F(NavigationTest, AMultipliedCrowdKeepsApartWithinASecondAndStaysInTheLane) {
  const CrowdCase cases[] = {
      {"ten born on one spot, every pair coincident", 10, true, true},
      {"a hundred born on one spot, many rings deep", 100, true, true},
      // More pairs than an agent keeps: the heap spreads more slowly, but still no pair stays.
      {"four hundred born on one spot, a heap deeper than an agent's pairs", 400, true, false},
      {"a hundred at slots that just fit the lane", 100, false, false},
      {"a thousand at slots three lanes wide, squeezed against both walls", 1000, false, false},
  };
  constexpr float kSpacing = 1.0f;
  constexpr float kLeaderSpeed = 10.0f;  // m/s
  constexpr int kSecond = 60;            // frames
  for (const CrowdCase& c : cases) {
    SCOPED_TRACE(c.why);
    RestartWorld();
    Lane();
    const std::vector<Vec3> slots = Formation(c.count, kSpacing);
    std::vector<NavAgent*> agents;
    for (const Vec3& s : slots) agents.push_back(&Agent(c.stacked ? Vec3(0.0f) : s));
    const float halfLane = 0.5f * kLaneWidth - kChaserRadius;
    // Frames each pair has been too close in a row, by pair index i * count + j.
    std::vector<int> streak(agents.size() * agents.size(), 0);
    int longest = 0;
    float run = 0;
    for (int frame = 0; frame < 3 * kSecond; ++frame) {
      run += kLeaderSpeed / 60.0f;
      for (size_t i = 0; i < agents.size(); ++i)
        nav().SetDestination(agents[i]->Handle(), slots[i] + Vec3(0, 0, run));
      world().RunFrame();
      std::vector<Vec3> at;
      for (const NavAgent* a : agents) at.push_back(a->GetTransform().Position());
      for (const Vec3& p : at)
        ASSERT_LE(std::abs(p.x), halfLane + 1e-4f) << "left the lane at frame " << frame;
      for (size_t i = 0; i < at.size(); ++i)
        for (size_t j = i + 1; j < at.size(); ++j) {
          int& s = streak[i * at.size() + j];
          s = std::hypot(at[i].x - at[j].x, at[i].z - at[j].z) < 0.5f * kSpacing ? s + 1 : 0;
          longest = std::max(longest, s);
        }
    }
    EXPECT_LE(longest, kSecond) << "frames a pair stayed closer than half the spacing";
    if (c.settles) {
      EXPECT_GE(ClosestPair(agents), 0.5f * kSpacing) << "a small crowd settles completely";
    }
  }
}

struct SpacingCase {
  const char* why;
  float spacing;  // m, between neighbouring slots
  bool moved;
};

TEST_F(NavigationTest, AgentsAtSlotsWiderThanTheirRadiiAreNotMoved) {
  // Radii of 0.3 m: pairs are pushed only below 0.6 m.
  const SpacingCase cases[] = {
      {"the crowd's own spacing", 1.0f, false},
      {"just wider than two radii", 0.61f, false},
      {"just narrower than two radii", 0.59f, true},
  };
  for (const SpacingCase& c : cases) {
    SCOPED_TRACE(c.why);
    RestartWorld();
    Lane();
    const std::vector<Vec3> slots = Formation(37, c.spacing);  // three rings and the centre
    std::vector<NavAgent*> agents;
    for (const Vec3& s : slots) {
      agents.push_back(&Agent(s));
      agents.back()->SetDestination(s);
    }
    world().RunFrames(10);
    bool anyMoved = false;
    for (size_t i = 0; i < agents.size(); ++i)
      anyMoved |= agents[i]->GetTransform().Position() != slots[i];
    EXPECT_EQ(anyMoved, c.moved);
  }
}

TEST_F(NavigationTest, TwoAgentsPushedAgainstAWallSlideAlongItInsteadOfThroughIt) {
  Lane();
  const float wall = 0.5f * kLaneWidth - kChaserRadius;
  NavAgent& a = Agent({wall, 0, 0});
  NavAgent& b = Agent({wall, 0, 0.1f});
  // Both want a point beyond the wall: steering presses them in, separation must push along.
  a.SetDestination({20, 0, 0});
  b.SetDestination({20, 0, 0.1f});
  world().RunSeconds(1.0f);
  const Vec3 pa = a.GetTransform().Position(), pb = b.GetTransform().Position();
  EXPECT_LE(pa.x, wall + 1e-5f);
  EXPECT_LE(pb.x, wall + 1e-5f);
  EXPECT_GE(std::hypot(pa.x - pb.x, pa.z - pb.z), 2 * kChaserRadius - 0.05f);
}

// A level narrows the walkable area for a while (the ground its crowd has passed); once reset,
// the bounds are the ground's again, worked out from the boxes as they stand then.
TEST_F(NavigationTest, ResetWalkableBoundsGoesBackToTheGroundBoxes) {
  Lane();
  const std::optional<Box3> ground = nav().WalkableBounds();
  ASSERT_TRUE(ground.has_value());
  nav().SetWalkableBounds(Box3::FromMinMax(Vec3(-1, -1, 10), Vec3(1, 1, 20)));
  NavAgent& a = Agent(Vec3(0, 0, 15));
  a.SetDestination(Vec3(5, 0, 0));
  world().RunFrames(30);
  const Vec3 held = a.GetTransform().Position();
  EXPECT_LE(held.x, 1.0f) << "held in the narrowed bounds";
  EXPECT_GE(held.z, 10.0f) << "held in the narrowed bounds";

  nav().ResetWalkableBounds();
  ASSERT_TRUE(nav().WalkableBounds().has_value());
  EXPECT_EQ(nav().WalkableBounds()->Min().x, ground->Min().x);
  EXPECT_EQ(nav().WalkableBounds()->Max().z, ground->Max().z);
  SceneObject& wider = world().CreateObject("wider ground");
  wider.SetLayer(8);
  wider.AddComponent<BoxCollider>()->size = {40, 1, 10};
  world().RunFrame();
  EXPECT_EQ(nav().WalkableBounds()->Min().x, -20.0f) << "a box added later is seen again";
}

// Far-off agents come from bad level data (a spacing of 3e38) or a fault elsewhere: they stay
// out of the separation grid with one error each, and the rest of the crowd is still kept apart.
struct FarAgentCase {
  const char* why;
  std::vector<Vec3> far;
  int errors;  // one per agent left out, however many frames it stays out
};

TEST_F(NavigationTest, AgentsOutOfRangeStayOutOfTheGridWithOneErrorAndTheRestSeparate) {
  const float inf = std::numeric_limits<float>::infinity();
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const FarAgentCase cases[] = {
      {"+-3e38 on x: finite, but their extent is infinite", {{3e38f, 0, 0}, {-3e38f, 0, 0}}, 2},
      {"+-3e38 on z", {{0, 0, 3e38f}, {0, 0, -3e38f}}, 2},
      {"the largest floats on both axes",
       {{std::numeric_limits<float>::max(), 0, -std::numeric_limits<float>::max()},
        {-std::numeric_limits<float>::max(), 0, std::numeric_limits<float>::max()}},
       2},
      {"just beyond 1e7 m", {{1.01e7f, 0, 0}}, 1},
      {"at 1e7 m either side: in the grid, a wide one", {{1e7f, 0, 0}, {-1e7f, 0, -1e7f}}, 0},
      {"infinite", {{inf, 0, 0}}, 1},
      {"not a number", {{nan, 0, 0}, {0, 0, nan}}, 2},
  };
  for (const FarAgentCase& c : cases) {
    SCOPED_TRACE(c.why);
    RestartWorld();
    log_.Clear();
    NavAgent& a = Agent({0, 0, 0});
    NavAgent& b = Agent({0, 0, 0.1f});
    for (size_t i = 0; i < c.far.size(); ++i) Agent(c.far[i], "far " + std::to_string(i));
    world().RunFrames(30);
    const Vec3 pa = a.GetTransform().Position(), pb = b.GetTransform().Position();
    EXPECT_GE(std::hypot(pa.x - pb.x, pa.z - pb.z), 2 * kChaserRadius - 0.05f);
    EXPECT_EQ(log_.Count(LogLevel::Error), c.errors);
    for (int i = 0; i < c.errors; ++i)
      EXPECT_EQ(log_.Count(LogLevel::Error, "the agent of [far " + std::to_string(i) +
                                                "] is left out of the separation"),
                1);
  }
}

TEST_F(NavigationTest, SeparationSwitchedOffLeavesStackedAgentsStacked) {
  NavigationSettings s = nav().Settings();
  s.separation = false;
  nav().SetSettings(s);
  NavAgent& a = Agent({0, 0, 0});
  NavAgent& b = Agent({0, 0, 0});
  world().RunFrames(10);
  EXPECT_EQ(a.GetTransform().Position(), b.GetTransform().Position());
}

}  // namespace

// Our crowd steering against its peer, DetourCrowd, on the same scene: a lane 12 m wide, N
// agents at the crowd's own slots 1 m apart (the hexagon's rings that fit the lane, then rows
// as wide as it behind) that follow a leader running at 10 m/s and swaying across the lane.
// Four programs of the same frame:
//   BM_OrvoNavigation      our navigation system (steering, separation, write-back),
//                          destinations set by handle as the follower does;
//   BM_OrvoSteeringOnly    the same without separation, to show what separation costs;
//   BM_DetourVelocity      dtCrowd with velocity requests towards the slots, the neighbour range
//                          of the library's sample tool, no separation or avoidance flags;
//   BM_DetourAvoidance     the same with separation and obstacle avoidance.
// Each reports per_agent and fails when agents stray from their slots (a jam, or stragglers).
// After the run, lines give each Detour variant's cost over ours with separation, like for like
// (ours always keeps its crowd apart), from the median of the repetitions
// (--benchmark_repetitions=N; one run is its own median).
#include "engine/navigation.h"
#include "engine/physics.h"
#include "engine/project_settings.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "game/level/role/lane_slots.h"
#include "game/role/hexagon_constructor.h"

#include <DetourCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMesh.h>
#include <DetourNavMeshBuilder.h>
#include <DetourNavMeshQuery.h>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <time.h>

namespace {

using Engine::Vec3;

constexpr float kLaneWidth = 12.0f;      // m
constexpr float kLaneLength = 20000.0f;  // m, more than any run covers
// m behind the start: 10,000 agents folded into rows of the lane's width stream about 850 m
// back, and an agent placed off the navmesh never moves.
constexpr float kLaneTail = 2000.0f;
constexpr float kLeaderSpeed = 10.0f;   // m/s
constexpr float kFrame = 1.0f / 60.0f;  // s
constexpr float kSpacing = 1.0f;        // m
// The shipped chaser's agent.
constexpr float kRadius = 0.3f;
constexpr float kSpeed = 14.0f;
constexpr float kAcceleration = 60.0f;

// An agent this far from its slot is jammed or left behind.
constexpr float kStrayDistance = 5.0f;  // m

// Per-agent nanoseconds of each benchmark and size, one per repetition, for the ratio lines.
std::map<std::string, std::map<int, std::vector<double>>> g_perAgentNs;
std::map<std::string, std::map<int, int64_t>> g_iterations;
// Benchmarks and sizes whose run failed its check: their ratio lines say so.
std::map<std::string, std::map<int, std::string>> g_failed;

// The crowd's slots on the lane, as the chaser group lays them out.
std::vector<Vec3> Slots(int n) {
  Orvo::Role::HexagonConstructor hex;
  hex.Init(kSpacing);
  Orvo::Level::Role::LaneSlots lane;
  lane.Init(kSpacing);
  std::vector<Vec3> out;
  out.reserve(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) out.push_back(lane.Next(hex, 0.5f * kLaneWidth));
  return out;
}

// Empty when at most one agent in a hundred is farther than kStrayDistance along the lane from
// its slot.
template <class PositionOf>
std::string Strays(const std::vector<Vec3>& slots, Vec3 leader, PositionOf&& positionOf) {
  int strays = 0;
  for (size_t i = 0; i < slots.size(); ++i) {
    const Vec3 at = positionOf(i);
    const Vec3 slot = leader + slots[i];
    // Along the lane only: the leader's sway jumps across the lane once a cycle, and for a few
    // frames after it every agent is metres from its slot's x without being stuck or behind.
    if (std::abs(slot.z - at.z) > kStrayDistance) ++strays;
  }
  if (static_cast<size_t>(strays) * 100 <= slots.size()) return {};
  return std::to_string(strays) + " of " + std::to_string(slots.size()) +
         " agents more than 5 m along the lane from their slots: jammed or left behind";
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  const size_t m = v.size() / 2;
  return v.size() % 2 ? v[m] : 0.5 * (v[m - 1] + v[m]);
}

// The leader runs on and sways across the lane, as in the crowd benchmark. The formation's
// centre follows it as the crowd's follow target does: level with it, and sideways only as far
// as keeps every slot inside the lane (a crowd as wide as the lane stays centred).
struct Leader {
  int frame = 0;
  Vec3 at{0, 0, 4};
  void Step() {
    ++frame;
    const float sway = static_cast<float>(frame % 120) / 120.0f - 0.5f;
    at = Vec3(sway * kLaneWidth * 0.5f, 0, at.z + kLeaderSpeed * kFrame);
  }
  // The slots' x extent is worked out once, outside the timed frames' cost.
  mutable bool sized = false;
  mutable float lo = 0.0f, hi = 0.0f;
  Vec3 Centre(const std::vector<Vec3>& slots) const {
    if (!sized) {
      for (const Vec3& s : slots) {
        lo = std::min(lo, s.x);
        hi = std::max(hi, s.x);
      }
      sized = true;
    }
    const float from = -0.5f * kLaneWidth - lo, to = 0.5f * kLaneWidth - hi;
    return Vec3(from <= to ? std::clamp(at.x, from, to) : 0.5f * (from + to), 0, at.z);
  }
};

// The thread's CPU time, ns: on a shared machine the wall clock also counts the time other
// processes held the core, which would tilt a ratio towards whichever side was preempted more.
double ThreadNs() {
  timespec t{};
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e9 + static_cast<double>(t.tv_nsec);
}

template <class F>
void Measure(benchmark::State& state, const char* name, int n, F&& frame) {
  const double start = ThreadNs();
  for (auto _ : state) frame();
  const double ns = ThreadNs() - start;
  const double perAgent = ns / static_cast<double>(state.iterations()) / n;
  // The library runs a benchmark a few times to find its iteration count, then each repetition
  // with that count: only runs of the largest count so far are the reported ones.
  std::vector<double>& runs = g_perAgentNs[name][n];
  int64_t& count = g_iterations[name][n];
  if (state.iterations() > count) {
    count = state.iterations();
    runs.clear();
  }
  if (state.iterations() == count) runs.push_back(perAgent);
  state.counters["agents"] = n;
  state.counters["per_agent"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * n,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// ---- ours ----

void RunOrvo(benchmark::State& state, bool separation, const char* name) {
  const int n = static_cast<int>(state.range(0));
  Engine::World world({.assetRoot = ORVO_ASSET_DIR, .seed = 7});
  Engine::NavigationSettings settings = world.Navigation().Settings();
  settings.separation = separation;
  world.Navigation().SetSettings(settings);
  Engine::SceneObject& ground = world.CreateObject("ground");
  ground.SetLayer(world.Project().LayerFromName("LevelGround"));
  ground.AddComponent<Engine::BoxCollider>()->size = {kLaneWidth, 1, 2 * kLaneLength};
  const std::vector<Vec3> slots = Slots(n);
  Leader leader;
  std::vector<Engine::NavAgent*> agents;
  for (const Vec3& s : slots) {
    Engine::SceneObject& o = world.CreateObject("chaser");
    o.GetTransform().SetPosition(leader.Centre(slots) + s);
    auto* a = o.AddComponent<Engine::NavAgent>();
    a->speed = kSpeed;
    a->acceleration = kAcceleration;
    a->radius = kRadius;
    a->ApplySettings();
    agents.push_back(a);
  }
  Engine::NavigationSystem& nav = world.Navigation();
  auto frame = [&] {
    leader.Step();
    const Vec3 centre = leader.Centre(slots);
    for (size_t i = 0; i < agents.size(); ++i)
      nav.SetDestination(agents[i]->Handle(), centre + slots[i]);
    nav.Update(kFrame);
  };
  for (int i = 0; i < 120; ++i) frame();  // settled into the slots
  Measure(state, name, n, frame);
  const std::string wrong = Strays(slots, leader.Centre(slots), [&](size_t i) {
    return nav.Position(agents[i]->Handle()).value_or(Vec3(1e9f));
  });
  if (!wrong.empty()) {
    g_failed[name][n] = wrong;
    state.SkipWithError(wrong.c_str());
  }
}

void BM_OrvoNavigation(benchmark::State& state) { RunOrvo(state, true, "orvo with separation"); }
// Without separation: what the jam against the lane's walls costs on top of the steering.
void BM_OrvoSteeringOnly(benchmark::State& state) { RunOrvo(state, false, "orvo steering only"); }

// ---- DetourCrowd ----

// One convex polygon covering the lane: the simplest navmesh the crowd can run on.
dtNavMesh* LaneNavMesh() {
  const float cs = 0.5f, ch = 0.2f;
  const float bmin[3] = {-0.5f * kLaneWidth, -1.0f, -kLaneTail};
  const float bmax[3] = {0.5f * kLaneWidth, 1.0f, kLaneLength};
  const auto cellsX = static_cast<unsigned short>((bmax[0] - bmin[0]) / cs);
  const auto cellsZ = static_cast<unsigned short>((bmax[2] - bmin[2]) / cs);
  const unsigned short y = static_cast<unsigned short>(1.0f / ch);  // at height 0
  // Clockwise seen from above, as Recast's polygons.
  const unsigned short verts[] = {0, y, 0, 0, y, cellsZ, cellsX, y, cellsZ, cellsX, y, 0};
  constexpr int nvp = 6;
  constexpr unsigned short kNone = 0xffff;
  // Vertex indices, then the neighbour of each edge: 0xffff is a border.
  const unsigned short polys[2 * nvp] = {0,     1,     2,     3,     kNone, kNone,
                                         kNone, kNone, kNone, kNone, kNone, kNone};
  const unsigned short flags[] = {1};
  const unsigned char areas[] = {0};
  dtNavMeshCreateParams p{};
  p.verts = verts;
  p.vertCount = 4;
  p.polys = polys;
  p.polyFlags = flags;
  p.polyAreas = areas;
  p.polyCount = 1;
  p.nvp = nvp;
  dtVcopy(p.bmin, bmin);
  dtVcopy(p.bmax, bmax);
  p.walkableHeight = 2.0f;
  p.walkableRadius = kRadius;
  p.walkableClimb = 0.5f;
  p.cs = cs;
  p.ch = ch;
  p.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&p, &data, &size)) return nullptr;
  dtNavMesh* mesh = dtAllocNavMesh();
  if (!mesh || dtStatusFailed(mesh->init(data, size, DT_TILE_FREE_DATA))) {
    dtFreeNavMesh(mesh);
    return nullptr;
  }
  return mesh;
}

struct DetourScene {
  dtNavMesh* mesh = nullptr;
  dtCrowd* crowd = nullptr;
  std::vector<int> ids;
  ~DetourScene() {
    dtFreeCrowd(crowd);
    dtFreeNavMesh(mesh);
  }
};

bool BuildDetour(DetourScene& scene, const std::vector<Vec3>& slots, const Leader& leader,
                 bool avoid) {
  scene.mesh = LaneNavMesh();
  if (!scene.mesh) return false;
  scene.crowd = dtAllocCrowd();
  if (!scene.crowd->init(static_cast<int>(slots.size()), kRadius, scene.mesh)) return false;
  dtCrowdAgentParams ap{};
  ap.radius = kRadius;
  ap.height = 1.6f;
  ap.maxAcceleration = kAcceleration;
  ap.maxSpeed = kSpeed;
  ap.collisionQueryRange = kRadius * 12.0f;  // the sample tool's neighbour range
  ap.pathOptimizationRange = kRadius * 30.0f;
  ap.separationWeight = avoid ? 2.0f : 0.0f;
  ap.updateFlags = avoid ? (DT_CROWD_SEPARATION | DT_CROWD_OBSTACLE_AVOIDANCE) : 0;
  ap.obstacleAvoidanceType = 0;
  ap.queryFilterType = 0;
  for (const Vec3& s : slots) {
    const Vec3 p = leader.Centre(slots) + s;
    const float pos[3] = {std::clamp(p.x, -5.6f, 5.6f), 0.0f, p.z};
    const int id = scene.crowd->addAgent(pos, &ap);
    if (id < 0) return false;
    scene.ids.push_back(id);
  }
  return true;
}

void RunDetour(benchmark::State& state, bool avoid, const char* name) {
  const int n = static_cast<int>(state.range(0));
  const std::vector<Vec3> slots = Slots(n);
  Leader leader;
  DetourScene scene;
  if (!BuildDetour(scene, slots, leader, avoid)) {
    state.SkipWithError("the DetourCrowd scene could not be built");
    return;
  }
  auto frame = [&] {
    leader.Step();
    const Vec3 centre = leader.Centre(slots);
    for (size_t i = 0; i < slots.size(); ++i) {
      const dtCrowdAgent* a = scene.crowd->getAgent(scene.ids[i]);
      const Vec3 to = centre + slots[i] - Vec3(a->npos[0], a->npos[1], a->npos[2]);
      const float dist = std::hypot(to.x, to.z);
      const float speed = std::min(kSpeed, dist / kFrame);
      const float vel[3] = {dist > 1e-4f ? to.x / dist * speed : 0.0f, 0.0f,
                            dist > 1e-4f ? to.z / dist * speed : 0.0f};
      scene.crowd->requestMoveVelocity(scene.ids[i], vel);
    }
    scene.crowd->update(kFrame, nullptr);
  };
  for (int i = 0; i < 120; ++i) frame();
  // The lane must hold them all: an agent off the mesh stands still, costs next to nothing and
  // would make the comparison meaningless.
  const auto off = std::count_if(scene.ids.begin(), scene.ids.end(), [&](int id) {
    return scene.crowd->getAgent(id)->state != DT_CROWDAGENT_STATE_WALKING;
  });
  if (off > 0) {
    const std::string why = std::to_string(off) + " DetourCrowd agents are off the navmesh";
    g_failed[name][n] = why;
    state.SkipWithError(why.c_str());
    return;
  }
  Measure(state, name, n, frame);
  const std::string wrong = Strays(slots, leader.Centre(slots), [&](size_t i) {
    const dtCrowdAgent* a = scene.crowd->getAgent(scene.ids[i]);
    return Vec3(a->npos[0], a->npos[1], a->npos[2]);
  });
  if (!wrong.empty()) {
    g_failed[name][n] = wrong;
    state.SkipWithError(wrong.c_str());
  }
}

void BM_OrvoNavigationArgs(benchmark::internal::Benchmark* b) {
  b->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);
}

void BM_DetourVelocity(benchmark::State& state) { RunDetour(state, false, "detour velocity"); }
void BM_DetourAvoidance(benchmark::State& state) { RunDetour(state, true, "detour avoidance"); }

BENCHMARK(BM_OrvoNavigation)->Apply(BM_OrvoNavigationArgs);
BENCHMARK(BM_OrvoSteeringOnly)->Apply(BM_OrvoNavigationArgs);
BENCHMARK(BM_DetourVelocity)->Apply(BM_OrvoNavigationArgs);
BENCHMARK(BM_DetourAvoidance)->Apply(BM_OrvoNavigationArgs);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Each DetourCrowd variant over ours with separation, from the medians of the repetitions.
  const auto ours = g_perAgentNs.find("orvo with separation");
  for (const auto& [theirs, theirSizes] : g_perAgentNs) {
    if (theirs.starts_with("orvo") || ours == g_perAgentNs.end()) continue;
    for (const auto& [n, runs] : theirSizes) {
      const auto o = ours->second.find(n);
      if (o == ours->second.end() || o->second.empty() || runs.empty()) continue;
      const double mine = Median(o->second), their = Median(runs);
      if (mine <= 0) continue;
      std::printf(
          "ratio %s / orvo with separation at %d agents: %.1fx (medians of %zu: %.1f ns vs %.1f ns "
          "per agent)\n",
          theirs.c_str(), n, their / mine, runs.size(), their, mine);
      for (const std::string& who : {theirs, std::string("orvo with separation")})
        if (const auto f = g_failed[who].find(n); f != g_failed[who].end())
          std::printf("  but %s failed its check: %s\n", who.c_str(), f->second.c_str());
    }
  }
  return 0;
}

// The crowd at run time: one frame of a crowd of N chasers following a master (the follower's
// steering, N agents, the follow target, the chasers' own frame and physics), the same frame
// after a door has changed the count (so the extent refresh walks every member), and a door
// that multiplies 100 chasers to 10,000. Frames report a per-chaser time at 1,000 and 10,000;
// BM_CrowdBytesPerChaser reports the heap a member costs once the door has built it, and
// BM_Level1ResidentPerChaser the process's resident memory per chaser in a level run of 10,000.
// The headline is the lane levels run: 12 m wide with a level's trigger volumes every 20 m (a
// door pair, a dead line's strip, a pit), where a crowd wider than the lane folds into rows
// behind the master; it is measured right after spawning and after ten seconds of running, once
// the crowd has settled into its rows. The second row is a lane wide enough for the whole
// hexagon and without triggers. Every frame benchmark checks the crowd at the end: a member lost,
// or members far from their slots (a jam, or stragglers left behind), fails the run.
#include "core/singleton/instance_container.h"
#include "engine/animator.h"
#include "engine/event.h"
#include "engine/physics.h"
#include "engine/project_settings.h"
#include "engine/resources.h"
#include "engine/world.h"
#include "game/game_components.h"
#include "game/game_events.h"
#include "game/global/level_settings.h"
#include "game/level/level_scene.h"
#include "game/level/role/chaser_entity.h"
#include "game/level/role/chaser_group.h"
#include "game/level/role/master.h"
#include "game/level/stage/stage.h"
#include "level_crowd.h"

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <algorithm>
#include <cmath>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

namespace {

using Engine::Vec3;
using Orvo::CountOperator;
using Orvo::Level::Role::ChaserEntity;
using Orvo::Level::Role::ChaserGroup;

constexpr float kLaneWidth = 12.0f;     // m; the master sways across this much of any lane
constexpr float kWideLane = 120.0f;     // m, room for a 10,000-member hexagon at 1 m spacing
constexpr float kMasterSpeed = 10.0f;   // m/s
constexpr float kTriggerEvery = 20.0f;  // m, a level's density of doors, lines and pits
constexpr float kTriggersTo = 5000.0f;  // m, past any run the benchmark makes
// A member this far from its slot is jammed or left behind.
constexpr float kStrayDistance = 5.0f;  // m

// A trigger volume with no element behind it: a hazard's shape on the lane, costing the crowd
// its contact tests, without killing anyone (the benchmark keeps its crowd's size).
void TriggerVolume(Engine::World& world, const char* name, const char* layer, Vec3 at, Vec3 size) {
  Engine::SceneObject& o = world.CreateObject(name);
  o.SetLayer(world.Project().LayerFromName(layer));
  o.GetTransform().SetPosition(at);
  auto* box = o.AddComponent<Engine::BoxCollider>();
  box->isTrigger = true;
  box->size = size;
}

// Every 20 m in turn: the shipped two-sided door (its sides hear only the master's body, which
// the benchmark's master has not), a dead line's strip and a pit, each on one side of the lane
// as the levels place them.
void LevelTriggers(Engine::World& world) {
  int k = 0;
  for (float z = kTriggerEvery; z < kTriggersTo; z += kTriggerEvery, ++k) {
    const float side = (k / 3) % 2 == 0 ? 1.0f : -1.0f;
    switch (k % 3) {
      case 0:
        Engine::Instantiate(*Engine::Resources::LoadObject("elements/count_door_2"))
            .GetTransform()
            .SetPosition(Vec3(0, 0, z));
        break;
      case 1:
        TriggerVolume(world, "DeadLine", "LevelElement", Vec3(2 * side, 0.5f, z), {4, 1, 0.6f});
        break;
      default: TriggerVolume(world, "Pit", "Default", Vec3(2.5f * side, 0.3f, z), {3, 1, 4}); break;
    }
  }
}

// A fresh process state and world with a lane of `laneWidth`, and the catalogue made here:
// the shipped assets need not hold one.
std::unique_ptr<Engine::World> LaneWorld(float laneWidth, bool triggers = false) {
  Orvo::ResetProcessState();
  Orvo::RegisterGameComponents();
  auto world = std::make_unique<Engine::World>(
      Engine::WorldSettings{.assetRoot = ORVO_ASSET_DIR, .seed = 7});
  auto& settings = world->CreateAsset<Orvo::Global::LevelSettings>();
  Orvo::Global::LevelInfo info;
  info.groundWidth = laneWidth;
  info.chaserCount = 2;  // the spawn routine adds one member; a door adds the rest at once
  info.chaserSpacing = 1.0f;
  info.masterSpeed = static_cast<int32_t>(kMasterSpeed);
  settings.levelInfos = {info};
  Kest::Core::InstanceContainer::Bind(&settings);
  Engine::SceneObject& ground = world->CreateObject("ground");
  ground.SetLayer(world->Project().LayerFromName("LevelGround"));
  ground.AddComponent<Engine::BoxCollider>()->size = {laneWidth, 1, 100000};
  if (triggers) LevelTriggers(*world);
  return world;
}

// The shipped chaser template's crowd of `size`, on the current world.
ChaserGroup& SpawnCrowd(int size) {
  Engine::SceneObject& crowd = Engine::World::Current().CreateObject("ChaserGroup");
  crowd.SetActive(false);
  auto* group = crowd.AddComponent<ChaserGroup>();
  ChaserEntity* prototype = Engine::Resources::Load<ChaserEntity>("roles/chaser");
  group->soldierEntityPrefab = prototype;
  group->bossEntity = Engine::Instantiate(*prototype, &crowd.GetTransform(), false);
  crowd.SetActive(true);
  group->SpawnSoldiers(0.0f, nullptr);
  if (size > 2) group->Count(CountOperator::Add, size - 2);
  return *group;
}

// A lane, the shipped chaser template, a crowd of `size` and a master that runs ahead.
class CrowdScene {
 public:
  explicit CrowdScene(int size, float laneWidth = kLaneWidth, bool triggers = true) {
    world_ = LaneWorld(laneWidth, triggers);
    group_ = &SpawnCrowd(size);
    master_ = &world_->CreateObject("master").GetTransform();
    master_->SetPosition(Vec3(0, 0, 4));
  }
  ~CrowdScene() {
    world_.reset();
    Orvo::ResetProcessState();
  }

  void StartRun() {
    group_->Run(true);
    group_->FollowStart(*master_);
    world_->RunFrames(5);
  }
  // The master runs on and sways across the lane, as under a player's swipes.
  void Frame() {
    ++frame_;
    const float sway = static_cast<float>(frame_ % 120) / 120.0f - 0.5f;
    const Vec3 p = master_->Position();
    master_->SetPosition(Vec3(sway * kLaneWidth * 0.5f, p.y, p.z + kMasterSpeed / 60.0f));
    world_->RunFrame();
  }

  ChaserGroup& Group() { return *group_; }
  Engine::World& World() { return *world_; }

  // Empty when every member is alive and near its slot; otherwise what is wrong.
  std::string Check(int expected) const {
    if (group_->AliveCount() != expected)
      return "the crowd lost members: " + std::to_string(group_->AliveCount()) + " of " +
             std::to_string(expected) + " alive";
    int strays = 0;
    for (const auto& ref : group_->Entities()) {
      const ChaserEntity* member = ref.Get();
      if (!member || !member->IsAlive() || !member->GetTarget()) continue;
      const Vec3 slot = member->GetTarget()->GetTransform().Position();
      const Vec3 at = member->GetTransform().Position();
      if (std::hypot(slot.x - at.x, slot.z - at.z) > kStrayDistance) ++strays;
    }
    // A few members caught on a wall for a frame are a crowd; one in a hundred is a jam.
    if (strays * 100 > expected)
      return std::to_string(strays) + " of " + std::to_string(expected) +
             " members more than 5 m from their slots: the crowd jammed or left them behind";
    return {};
  }

 private:
  std::unique_ptr<Engine::World> world_;
  ChaserGroup* group_ = nullptr;
  Engine::Transform* master_ = nullptr;
  int frame_ = 0;
};

void PerChaser(benchmark::State& state, int chasers) {
  state.counters["chasers"] = chasers;
  state.counters["per_chaser"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * chasers,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Arguments: chasers, lane width in m, the level's trigger volumes (0 or 1), and whether the
// crowd has run ten seconds before the frames are timed (0: right after spawning).
CrowdScene& Prepared(std::unique_ptr<CrowdScene>& scene, benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  scene = std::make_unique<CrowdScene>(n, static_cast<float>(state.range(1)), state.range(2) != 0);
  scene->StartRun();
  if (state.range(3) != 0)
    for (int i = 0; i < 600; ++i) scene->Frame();
  return *scene;
}

void Checked(CrowdScene& scene, benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  if (const std::string wrong = scene.Check(n); !wrong.empty()) state.SkipWithError(wrong.c_str());
  PerChaser(state, n);
}

void BM_CrowdFrame(benchmark::State& state) {
  std::unique_ptr<CrowdScene> owned;
  CrowdScene& scene = Prepared(owned, state);
  for (auto _ : state) scene.Frame();
  Checked(scene, state);
}

// A door pair each frame: one death and one revival, so the extent is refreshed over the whole
// list; the revival reuses the dead member, so nothing accumulates but the floor splats.
void BM_CrowdFrameAfterDoor(benchmark::State& state) {
  std::unique_ptr<CrowdScene> owned;
  CrowdScene& scene = Prepared(owned, state);
  for (auto _ : state) {
    scene.Group().Count(CountOperator::Sub, 1);
    scene.Group().Count(CountOperator::Add, 1);
    scene.Frame();
  }
  Checked(scene, state);
}

void BM_CountMultiply100To10000(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = std::make_unique<CrowdScene>(100);
    state.ResumeTiming();
    scene->Group().Count(CountOperator::Mul, 100);
    state.PauseTiming();
    if (scene->Group().AliveCount() != 10000) state.SkipWithError("the door missed its size");
    scene.reset();
    state.ResumeTiming();
  }
  state.counters["per_spawn"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 9900,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// The same door inside level 1: its crowd grown to 100 past the opening, then multiplied to
// 10,000 and the frame that follows run, as a player's pass of a x100 door would.
void BM_Level1MultiplyDoor100To10000(benchmark::State& state) {
  for (auto _ : state) {
    state.PauseTiming();
    Orvo::ResetProcessState();
    Orvo::RegisterGameComponents();
    auto world =
        std::make_unique<Engine::World>(Engine::WorldSettings{.assetRoot = ORVO_ASSET_DIR});
    if (!Bench::GrowLevel1Crowd(*world, 100)) {
      state.SkipWithError("level 1 does not load");
      break;
    }
    state.ResumeTiming();
    Orvo::CurrentLevelScene()->CountChasers(CountOperator::Mul, 100);
    world->RunFrame();
    state.PauseTiming();
    if (Orvo::CurrentAliveChasers() != 10000) state.SkipWithError("the door missed its size");
    world.reset();
    Orvo::ResetProcessState();
    state.ResumeTiming();
  }
  state.counters["per_spawn"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * 9900,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// Bytes in use on the heap, as the allocator counts them (headers and padding included): the
// arena's chunks and the large blocks it maps on their own (the big per-crowd arrays).
size_t HeapInUse() {
  const struct mallinfo2 m = mallinfo2();
  return m.uordblks + m.hblkhd;
}

// The heap the door's 9,900 new members take, per member: body, model, slot, agent and physics
// proxy, everything a spawn leaves behind (a member's effects are made at its first death). One run
// is enough: the figure is not a time. Run it on its own (--benchmark_filter=Bytes): process-wide
// tables that an earlier benchmark grew (the object handle slots) would not grow again and go
// uncounted.
void BM_CrowdBytesPerChaser(benchmark::State& state) {
  constexpr int kFrom = 100;
  constexpr int kTo = 10000;
  for (auto _ : state) {
    CrowdScene scene(kFrom);
    scene.StartRun();
    const size_t before = HeapInUse();
    scene.Group().Count(CountOperator::Mul, kTo / kFrom);
    scene.Frame();  // what the first frame of the grown crowd settles (agents, proxies)
    const size_t after = HeapInUse();
    if (scene.Group().AliveCount() != kTo) state.SkipWithError("the door missed its size");
    state.counters["bytes_per_chaser"] =
        static_cast<double>(after - before) / static_cast<double>(kTo - kFrom);
    // Animators in step share a record: a whole crowd that runs together needs one or two.
    state.counters["animator_records"] =
        static_cast<double>(scene.World().Animators().TickingRecords());
  }
}

// A field of /proc/self/status in kB (VmRSS: resident now; VmHWM: the resident peak), or -1.
long StatusKb(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.compare(0, field.size() + 1, field + ":") == 0) {
      std::istringstream in(line.substr(field.size() + 1));
      long kb = -1;
      in >> kb;
      return kb;
    }
  return -1;
}

// The process's resident memory per chaser in a level run of 10,000: level 1 past its opening
// with its own crowd, then a door to 10,000 and ten seconds of the level played on (the crowd's
// frames, its deaths at the doors and hazards ahead, their effects and floor splats). The figure
// is the run's resident peak (VmHWM, reset before the door) less the resident size of the same
// run's level at its normal crowd (VmRSS, the heap's free memory handed back first), over the
// chasers the door added; the door's own share is read as it ends. Run it on its own
// (--benchmark_filter=Resident): memory an earlier benchmark left in the allocator would be reused
// without showing.
void BM_Level1ResidentPerChaser(benchmark::State& state) {
  constexpr int kTo = 10000;
  for (auto _ : state) {
    Orvo::ResetProcessState();
    Orvo::RegisterGameComponents();
    auto world =
        std::make_unique<Engine::World>(Engine::WorldSettings{.assetRoot = ORVO_ASSET_DIR});
    if (!Orvo::App::StartAtLevel(*world, ORVO_ASSET_DIR, 1)) {
      state.SkipWithError("level 1 does not load");
      break;
    }
    world->RunSeconds(6.0f);  // the opening's ride has ended behind the crowd
    const int normal = Orvo::CurrentAliveChasers();
    malloc_trim(0);
    const long before = StatusKb("VmRSS");
    // Writing 5 resets the peak to the present resident size (Linux 4.0 on).
    std::ofstream("/proc/self/clear_refs") << "5";
    Orvo::CurrentLevelScene()->CountChasers(CountOperator::Add, kTo - normal);
    const long afterDoor = StatusKb("VmRSS");
    world->RunSeconds(10.0f);
    const long peak = StatusKb("VmHWM");
    if (before < 0 || peak < 0) state.SkipWithError("no VmRSS or VmHWM in /proc/self/status");
    state.counters["chasers_before"] = normal;
    state.counters["alive_after"] = Orvo::CurrentAliveChasers();
    const auto perChaser = [&](long kb) {
      return 1024.0 * static_cast<double>(kb - before) / static_cast<double>(kTo - normal);
    };
    state.counters["resident_bytes_per_chaser"] = perChaser(peak);
    // The door's own share: the members as made, before any frame of theirs.
    state.counters["door_resident_bytes_per_chaser"] = perChaser(afterDoor);
    state.counters["peak_mb"] = static_cast<double>(peak) / 1024.0;
    world.reset();
    Orvo::ResetProcessState();
  }
}

// The headline first: the 12 m lane with triggers, right after spawning and settled; then the
// wide lane without triggers, settled.
void Lanes(benchmark::internal::Benchmark* b) {
  const int lane = static_cast<int>(kLaneWidth);
  const int wide = static_cast<int>(kWideLane);
  for (const int settled : {0, 1})
    for (const int n : {1000, 10000}) b->Args({n, lane, 1, settled});
  for (const int n : {1000, 10000}) b->Args({n, wide, 0, 1});
  b->ArgNames({"chasers", "lane", "triggers", "settled"})->Unit(benchmark::kMicrosecond);
}
BENCHMARK(BM_CrowdFrame)->Apply(Lanes);
BENCHMARK(BM_CrowdFrameAfterDoor)->Apply(Lanes);
BENCHMARK(BM_CountMultiply100To10000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_Level1MultiplyDoor100To10000)->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_CrowdBytesPerChaser)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(BM_Level1ResidentPerChaser)->Unit(benchmark::kMillisecond)->Iterations(1);

// ---- the finales ----

// The end of a level's lane: the crowd of `size` has come to a stop behind the master, which
// stands at the finale's "Finish" volume; the shipped finale is placed there and played until
// the outcome is told.
class FinaleScene {
 public:
  enum class Kind { Climb, Stairs };
  FinaleScene(int size, Kind kind) {
    world_ = LaneWorld(kLaneWidth);
    // The level scene first: the crowd and the master register with it as they are made.
    world_->CreateObject("LevelScene").AddComponent<Orvo::Level::LevelScene>();
    auto* master =
        Engine::Instantiate(*Engine::Resources::Load<Orvo::Level::Role::Master>("roles/master"));
    group_ = &SpawnCrowd(size);
    // The agents take the crowd into the lane, as the run would have.
    world_->RunFrames(10);
    float front = 0.0f;
    for (Engine::SceneObject* chaser : group_->GetAllAliveEntities())
      front = std::max(front, chaser->GetTransform().Position().z);
    master->GetTransform().SetPosition(Vec3(0, 0, front + 2.0f));
    group_->FollowEnd();
    group_->Idle();
    const char* finale = kind == Kind::Climb ? "elements/finale_climb" : "elements/finale_pyramids";
    Engine::SceneObject& placed = Engine::Instantiate(*Engine::Resources::LoadObject(finale));
    placed.GetTransform().SetPosition(Vec3(0, 0, front + 3.0f));
    stage_ = placed.GetComponent<Orvo::Level::Stage::Stage>();
    listener_ = Orvo::GameEvents::OnEvent().AddListener([this](const Orvo::GameEvent& e) {
      if (e.kind == Orvo::GameEventKind::Outcome) decided_ = true;
    });
  }
  ~FinaleScene() {
    world_.reset();
    Orvo::ResetProcessState();
  }
  // The level scene's flow is long past its End: the finale is started as the master's arrival
  // at the finish would. Frames until the outcome; false if 60 s of game time were not enough.
  bool PlayToOutcome() {
    const double start = world_->Now();
    if (stage_) stage_->PlayStart();
    for (int i = 0; i < 3600 && !decided_; ++i) world_->RunFrame();
    played_ = world_->Now() - start;
    return decided_;
  }
  ChaserGroup& Group() { return *group_; }
  // Game time the finale took.
  double Played() const { return played_; }

 private:
  std::unique_ptr<Engine::World> world_;
  ChaserGroup* group_ = nullptr;
  Orvo::Level::Stage::Stage* stage_ = nullptr;
  Engine::ListenerToken listener_;
  bool decided_ = false;
  double played_ = 0.0;
};

// The whole finale, from the End stage's start to the verdict, per chaser that reaches it: the
// climb stacks the first 55 and carries the rest with the group; the stairs hand out places to
// the nearest 30 and leave the rest standing.
void BM_Finale(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const auto kind = static_cast<FinaleScene::Kind>(state.range(1));
  for (auto _ : state) {
    state.PauseTiming();
    auto scene = std::make_unique<FinaleScene>(n, kind);
    if (scene->Group().AliveCount() != n) state.SkipWithError("the crowd missed its size");
    state.ResumeTiming();
    if (!scene->PlayToOutcome()) state.SkipWithError("the finale told no outcome");
    state.PauseTiming();
    state.counters["game_s"] = scene->Played();
    scene.reset();
    state.ResumeTiming();
  }
  PerChaser(state, n);
}
BENCHMARK(BM_Finale)
    ->ArgsProduct({{1000, 10000},
                   {static_cast<int>(FinaleScene::Kind::Climb),
                    static_cast<int>(FinaleScene::Kind::Stairs)}})
    ->ArgNames({"chasers", "stairs"})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(3);

}  // namespace

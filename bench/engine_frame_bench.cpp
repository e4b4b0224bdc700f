// One engine frame with N bodies (collider, rigid body, agent steering to a moving destination)
// among 50 trigger volumes; the physics step alone with some of them moving; and switching off N
// colliders. The per-object figures must stay flat as N grows.
#include "engine/navigation.h"
#include "engine/physics.h"
#include "engine/world.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

using namespace Engine;

// Fifty trigger volumes across the lane, 20 m apart, on the level elements' layer.
void AddDoors(World& world) {
  for (int i = 0; i < 50; ++i) {
    SceneObject& door = world.CreateObject("door");
    door.SetLayer(9);
    door.GetTransform().SetPosition({0, 1, 20.0f * static_cast<float>(i + 1)});
    auto* box = door.AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = {5, 2, 0.5f};
  }
}

void BM_EngineFrame(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  World world({.assetRoot = ORVO_ASSET_DIR, .seed = 7});
  SceneObject& ground = world.CreateObject("ground");
  ground.SetLayer(8);
  ground.AddComponent<BoxCollider>()->size = {12, 1, 2000};
  AddDoors(world);
  std::vector<NavAgent*> agents;
  std::vector<Vec3> homes;
  for (int i = 0; i < n; ++i) {
    SceneObject& o = world.CreateObject("body");
    o.SetLayer(7);
    const Vec3 home(Random::Range(-5, 5), 0, Random::Range(0, 1000));
    o.GetTransform().SetPosition(home);
    o.AddComponent<RigidBody>();
    auto* capsule = o.AddComponent<CapsuleCollider>();
    capsule->radius = 0.3f;
    capsule->height = 1.8f;
    auto* agent = o.AddComponent<NavAgent>();
    agent->speed = 12;
    agent->acceleration = 40;
    agents.push_back(agent);
    homes.push_back(home);
  }
  world.RunFrame();
  float travelled = 0;
  for (auto _ : state) {
    travelled += 10.0f / 60.0f;
    for (size_t i = 0; i < agents.size(); ++i) {
      const float sway = static_cast<float>(i % 7) - 3.0f;
      agents[i]->SetDestination(homes[i] + Vec3(sway * 0.5f, 0, travelled));
    }
    world.RunFrame();
  }
  state.counters["objects"] = n;
  state.counters["per_object"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * n,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_EngineFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

// The physics step alone: N chasers among 50 doors, of which the given percentage moved since
// the step before (the rest stand, as an idle crowd does). Bodies are kinematic, moved by code.
void BM_PhysicsStep(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const int movingPercent = static_cast<int>(state.range(1));
  World world({.assetRoot = ORVO_ASSET_DIR, .seed = 7});
  AddDoors(world);
  std::vector<Transform*> movers;
  for (int i = 0; i < n; ++i) {
    SceneObject& o = world.CreateObject("body");
    o.SetLayer(7);
    o.GetTransform().SetPosition({Random::Range(-5, 5), 0, Random::Range(0, 1000)});
    o.AddComponent<RigidBody>()->isKinematic = true;
    auto* capsule = o.AddComponent<CapsuleCollider>();
    capsule->radius = 0.3f;
    capsule->height = 1.8f;
    if (i % 100 < movingPercent) movers.push_back(&o.GetTransform());
  }
  world.RunFrame();
  PhysicsSystem& physics = world.Physics();
  for (auto _ : state) {
    for (Transform* t : movers) t->SetPosition(t->Position() + Vec3(0, 0, 0.2f));
    physics.Step(0.02f);
  }
  state.counters["per_object"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * n,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_PhysicsStep)
    ->ArgNames({"objects", "moving%"})
    ->Args({1000, 100})
    ->Args({10000, 100})
    ->Args({10000, 10})
    ->Args({10000, 0})
    ->Unit(benchmark::kMicrosecond);

// Switching off N colliders on bodies, in the order they came, as a crowd does when its members
// are put away. The per-collider figure stays flat only if one removal costs the same at any N.
void BM_RemoveColliders(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    auto world = std::make_unique<World>(WorldSettings{.assetRoot = ORVO_ASSET_DIR, .seed = 7});
    std::vector<CapsuleCollider*> colliders;
    colliders.reserve(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i) {
      SceneObject& o = world->CreateObject("body");
      o.SetLayer(7);
      o.GetTransform().SetPosition({Random::Range(-5, 5), 0, Random::Range(0, 1000)});
      o.AddComponent<RigidBody>();
      colliders.push_back(o.AddComponent<CapsuleCollider>());
    }
    world->RunFrame();
    state.ResumeTiming();
    for (CapsuleCollider* c : colliders) c->SetEnabled(false);
    state.PauseTiming();
    world.reset();
    state.ResumeTiming();
  }
  state.counters["per_collider"] =
      benchmark::Counter(static_cast<double>(state.iterations()) * n,
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

BENCHMARK(BM_RemoveColliders)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

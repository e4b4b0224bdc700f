// One engine frame with N bodies (collider, rigid body, agent steering to a moving destination)
// among 50 trigger volumes. The per-object figure must stay flat as N grows.
#include "engine/navigation.h"
#include "engine/physics.h"
#include "engine/world.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

using namespace Engine;

void BM_EngineFrame(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  World world({.assetRoot = ORVO_ASSET_DIR, .seed = 7});
  SceneObject& ground = world.CreateObject("ground");
  ground.SetLayer(8);
  ground.AddComponent<BoxCollider>()->size = {12, 1, 2000};
  for (int i = 0; i < 50; ++i) {
    SceneObject& door = world.CreateObject("door");
    door.SetLayer(9);
    door.GetTransform().SetPosition({0, 1, 20.0f * static_cast<float>(i + 1)});
    auto* box = door.AddComponent<BoxCollider>();
    box->isTrigger = true;
    box->size = {5, 2, 0.5f};
  }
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
  state.counters["per_object"] = benchmark::Counter(static_cast<double>(state.iterations()) * n,
                                                    benchmark::Counter::kIsRate |
                                                        benchmark::Counter::kInvert);
}

BENCHMARK(BM_EngineFrame)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

}  // namespace

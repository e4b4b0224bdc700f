// The engine instance: owns the running scene, the clock and every facility, and runs frames.
//   1. World world({.assetRoot = "assets"});      // becomes World::Current()
//   2. world.LoadSceneNow("level_01");
//   3. world.RunFrames(60);  or  world.RunSeconds(2.5f);
// One frame: starts, physics steps, touch, frame, animators, routines, delayed calls, navigation,
// tweens, timelines, camera rig, particles, rendering, then end-of-frame destruction and scene
// load.
#pragma once

#include "engine/component.h"
#include "engine/data_asset.h"
#include "engine/object_store.h"
#include "engine/scene_object.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <span>
#include <string>
#include <vector>

namespace Engine {

class Resources;
class ProjectSettings;
class PhysicsSystem;
class NavigationSystem;
class ParticleSimulation;
class TweenSystem;
class TimelineSystem;
class CameraRigSystem;
class TouchSystem;
class UiSystem;
class RenderSystem;
class Sdk;
class CopyPlanCache;
class AnimatorSystem;
struct RoutineScheduler;
struct InvokeScheduler;

// Game time is summed from float frame times; anything due "now" is due within this much, so a
// wait never slips a frame on the rounding of that sum. Seconds.
constexpr double kTimeEpsilon = 1e-6;

struct WorldSettings {
  std::string assetRoot = "assets";  // holds project.json, scenes/ and resources/
  float frameTime = 1.0f / 60.0f;    // seconds per frame when none is given, > 0
  uint32_t seed = 1;                 // the one random generator's seed
  bool loadProject = true;           // read assetRoot/project.json
};

class World {
 public:
  explicit World(WorldSettings settings = {});
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  static World& Current();
  static World* CurrentOrNull();

  // Frames. A frame time is clamped to the project's maximum so a stall never scatters things.
  void RunFrame();
  void RunFrame(float deltaTime);
  void RunFrames(int count);
  // Frames of the default frame time until `seconds` have passed.
  void RunSeconds(float seconds);

  double Now() const { return now_; }
  float DeltaTime() const { return deltaTime_; }
  int64_t FrameCount() const { return frame_; }
  float FixedDeltaTime() const;
  float DefaultFrameTime() const { return settings_.frameTime; }

  // Objects of the running scene.
  SceneObject& CreateObject(std::string name = "Object");
  // Named by a text shared with others, for objects made by the thousand.
  SceneObject& CreateObject(const SharedText& name);
  // The same made under `parent` with its local values at their defaults, as SetParent(parent,
  // false) would put it there, without passing through the scene's roots (a crowd's slots).
  SceneObject& CreateObject(const SharedText& name, Transform* parent);
  // A deep copy of `original` (children, components, field values; references inside the copy
  // point to the copies). Without parent the copy is a root. keepWorld places it at the
  // original's world pose, otherwise the original's local values become the copy's.
  SceneObject& Instantiate(const SceneObject& original, Transform* parent, bool keepWorld);
  // Room for a batch of known size, made next: `copies` more copies of the template `original`
  // (objects, handles, colliders, bodies, agents, per-frame lists), and `objects` more plain
  // objects of `CreateObject`. The arrays then grow once, to about what the batch needs. A
  // hint only: nothing else changes. `original` must be a template (outside any running
  // scene); anything else reserves no copies.
  void ReserveCopies(const SceneObject& original, size_t copies, size_t objects = 0);
  void Destroy(Object& object);
  ObjectStore& Objects() { return objects_; }
  template <class T>
  T* FindObjectOfType() const;
  template <class T>
  std::vector<T*> FindObjectsOfType() const;

  // A data asset owned by the world until destroyed.
  template <class T>
  T& CreateAsset();
  DataAsset& AdoptAsset(std::unique_ptr<DataAsset> asset);

  // Scenes, by name: assetRoot/scenes/<name>.json.
  bool LoadSceneNow(const std::string& name);
  // The same from a scene's text read elsewhere (a level kept outside the folder; its
  // references still resolve inside it): `name` becomes the scene's name, `fileName` names it
  // in messages.
  bool LoadSceneTextNow(const std::string& text, const std::string& name,
                        const std::string& fileName);
  // Loads at the end of this frame; a scene that fails to load leaves the running one as it is.
  void LoadScene(const std::string& name);
  const std::string& SceneName() const { return sceneName_; }

  // Application quit: every component hears OnQuit, then the scene is torn down. Asked for
  // during a frame, it happens when the frame ends.
  void Quit();
  bool IsQuitting() const { return quitting_ || quitRequested_; }
  bool HasQuit() const { return tornDown_; }

  Resources& GetResources() { return *resources_; }
  const ProjectSettings& Project() const { return *project_; }
  ProjectSettings& MutableProject() { return *project_; }
  std::mt19937& Random() { return random_; }
  PhysicsSystem& Physics() { return *physics_; }
  NavigationSystem& Navigation() { return *navigation_; }
  ParticleSimulation& Particles() { return *particles_; }
  AnimatorSystem& Animators() { return *animators_; }
  TweenSystem& Tweens() { return *tweens_; }
  TimelineSystem& Timelines() { return *timelines_; }
  CameraRigSystem& CameraRig() { return *cameraRig_; }
  TouchSystem& Touch() { return *touch_; }
  UiSystem& Ui() { return *ui_; }
  RenderSystem& Render() { return *render_; }
  Sdk& GetSdk() { return *sdk_; }

  // For Component.
  void StartRoutine(Component& owner, Routine routine);
  void StopRoutines(const Component& owner);
  void Invoke(Component& owner, std::string_view method, float seconds);
  void CancelInvoke(const Component& owner, std::string_view method);
  bool IsInvoking(const Component& owner, std::string_view method) const;
  // For SceneObject and Component: activity changes and run-time adds.
  void RefreshActive(SceneObject& object);
  void OnComponentAdded(Component& c);
  void OnComponentEnabledChanged(Component& c);
  // Puts a started component into, or takes it out of, the per-frame lists it asks for.
  void RefreshUpdateLists(Component& c);
  // Creation pass for components of a newly live subtree: execution order, then file order.
  void CreatePass(std::span<Component* const> components);

 private:
  void BeginFrame(float deltaTime);
  void StartPhase();
  void PhysicsPhase();
  void FramePhase();
  void EndFramePhase();
  void FlushDestroyed();
  bool PerformSceneLoad(const std::string& name);
  // Puts a loaded scene in place of the running one.
  void AdoptScene(ObjectStore& staging, const std::vector<Component*>& fileOrder,
                  const std::string& name);
  void BeginDestroy(SceneObject& root, std::vector<SceneObject*>& doomed);
  void RunRoutines();
  void RunInvokes();
  void Enable(Component& c);
  void Disable(Component& c);
  void TearDown();

  WorldSettings settings_;
  ObjectStore objects_{this};
  std::vector<std::unique_ptr<DataAsset>> assets_;
  std::string sceneName_;
  std::optional<std::string> pendingScene_;
  std::vector<Ref<Object>> destroyQueue_;
  std::vector<Component*> startList_;
  // Entries may be nullptr where a component left; compacted after each pass.
  std::vector<Component*> frameList_;
  std::vector<Component*> physicsStepList_;
  bool frameListHoles_ = false;
  bool physicsStepListHoles_ = false;
  double now_ = 0.0;
  float deltaTime_ = 0.0f;
  int64_t frame_ = 0;
  double physicsTime_ = 0.0;
  bool quitting_ = false;
  bool quitRequested_ = false;
  bool inFrame_ = false;
  bool tornDown_ = false;
  std::mt19937 random_;
  std::unique_ptr<RoutineScheduler> routines_;
  std::unique_ptr<InvokeScheduler> invokes_;
  std::unique_ptr<CopyPlanCache> copyPlans_;  // of templates, made at their first copy
  std::unique_ptr<ObjectStore> staging_;      // where a copy is built, empty between copies
  std::unique_ptr<ProjectSettings> project_;
  std::unique_ptr<Resources> resources_;
  std::unique_ptr<PhysicsSystem> physics_;
  std::unique_ptr<NavigationSystem> navigation_;
  std::unique_ptr<ParticleSimulation> particles_;
  std::unique_ptr<AnimatorSystem> animators_;
  std::unique_ptr<TweenSystem> tweens_;
  std::unique_ptr<TimelineSystem> timelines_;
  std::unique_ptr<CameraRigSystem> cameraRig_;
  std::unique_ptr<TouchSystem> touch_;
  std::unique_ptr<UiSystem> ui_;
  std::unique_ptr<RenderSystem> render_;
  std::unique_ptr<Sdk> sdk_;
  World* previous_ = nullptr;
};

// Shorthands on the current world.
SceneObject& CreateObject(std::string name = "Object");
SceneObject& Instantiate(const SceneObject& original, Transform* parent = nullptr,
                         bool keepWorld = false);
// The copy's component of the same class as `original`.
template <class T>
T* Instantiate(const T& original, Transform* parent = nullptr, bool keepWorld = false);

class Time {
 public:
  static float DeltaTime();
  static double Now();
  static float FixedDeltaTime();
  static int64_t FrameCount();
};

class Screen {
 public:
  static int Width();
  static int Height();
};

class Random {
 public:
  // Uniform in [min, max].
  static float Range(float min, float max);
  // Uniform in [0, 1].
  static float Value();
  static void Seed(uint32_t seed);
};

class Scene {
 public:
  static void Load(const std::string& name) { World::Current().LoadScene(name); }
  static const std::string& Name() { return World::Current().SceneName(); }
  template <class T>
  static T* FindObjectOfType() {
    return World::Current().FindObjectOfType<T>();
  }
};

}  // namespace Engine

namespace Engine::detail {
// The subtree under `root`, depth first, parents before children.
void CollectSubtree(SceneObject& root, bool activeOnly, std::vector<SceneObject*>& out);
// Every object of the store, roots in order, each followed by its subtree.
void CollectInOrder(const ObjectStore& store, bool activeOnly, std::vector<SceneObject*>& out);
}  // namespace Engine::detail

template <class T>
T* Engine::World::FindObjectOfType() const {
  std::vector<SceneObject*> all;
  detail::CollectInOrder(objects_, true, all);
  for (SceneObject* o : all)
    if (T* t = o->GetComponent<T>()) return t;
  return nullptr;
}

template <class T>
std::vector<T*> Engine::World::FindObjectsOfType() const {
  std::vector<SceneObject*> all;
  detail::CollectInOrder(objects_, true, all);
  std::vector<T*> out;
  for (SceneObject* o : all)
    for (T* t : o->GetComponents<T>()) out.push_back(t);
  return out;
}

template <class T>
T& Engine::World::CreateAsset() {
  return static_cast<T&>(AdoptAsset(std::make_unique<T>()));
}

template <class T>
T* Engine::Instantiate(const T& original, Transform* parent, bool keepWorld) {
  const SceneObject& source = original.GetSceneObject();
  SceneObject& copy = World::Current().Instantiate(source, parent, keepWorld);
  // The component at the same place in the copy.
  const auto& from = source.Components();
  for (size_t i = 0; i < from.size(); ++i)
    if (from[i].get() == &original) return static_cast<T*>(copy.Components()[i].get());
  return copy.GetComponent<T>();
}

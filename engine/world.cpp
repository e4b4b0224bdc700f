#include "engine/world.h"

#include "engine/animator.h"
#include "engine/block_pool.h"
#include "engine/camera_rig.h"
#include "engine/capacity.h"
#include "engine/copy.h"
#include "engine/engine_components.h"
#include "engine/loader.h"
#include "engine/log.h"
#include "engine/navigation.h"
#include "engine/particles.h"
#include "engine/physics.h"
#include "engine/project_settings.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/sdk.h"
#include "engine/timeline.h"
#include "engine/touch.h"
#include "engine/tween.h"
#include "engine/type_name.h"
#include "engine/ui.h"

#include <algorithm>
#include <cassert>
#include <map>
#include <unordered_set>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace Engine {

namespace detail {

struct RoutineTask {
  enum class Wait { None, Seconds, Frame, While };
  World* world = nullptr;  // the one that started it, whose clock its waits read
  Ref<Component> owner;
  Routine root;
  CoroutineHandle<> resume;
  Wait wait = Wait::None;
  double due = 0.0;
  int64_t since = 0;
  std::function<bool()> condition;
  bool done = false;
  bool cancelled = false;
};

}  // namespace detail

namespace {

// A level's crowds and arrays come back at the next door and the next level: memory the game
// frees stays with the process rather than going back to the system, to be faulted in again
// page by page (a door from 100 to 10,000 touches about 20 MB, and a fresh page costs more
// than the work done in it). The peak is what it was; only the giving back is left out.
void KeepFreedMemory() {
#if defined(__GLIBC__)
  static const bool once = [] {
    mallopt(M_MMAP_THRESHOLD, 32 << 20);   // the largest: arrays of a big crowd come from the heap
    mallopt(M_TRIM_THRESHOLD, 256 << 20);  // and the heap's top is not handed back
    return true;
  }();
  (void)once;
#endif
}

}  // namespace

struct RoutineScheduler {
  std::vector<std::unique_ptr<detail::RoutineTask>> tasks;
};

struct InvokeScheduler {
  struct Pending {
    Ref<Component> owner;
    std::string method;
    int64_t since;
    bool cancelled = false;
  };
  // Ordered by due time, then by the order of the Invoke calls.
  std::map<std::pair<double, uint64_t>, Pending> pending;
  uint64_t nextSequence = 0;
};

namespace {
World* g_current = nullptr;

// `seconds` from now, for a wait of seconds.
void SuspendOn(Routine::Handle h, detail::RoutineTask::Wait wait, double seconds,
               std::function<bool()> condition) {
  detail::RoutineTask* task = h.promise().task;
  assert(task && "a routine waits only when started with StartRoutine");
  const World& w = *task->world;
  task->resume = h;
  task->wait = wait;
  task->due = wait == detail::RoutineTask::Wait::Seconds ? w.Now() + seconds : 0.0;
  task->since = w.FrameCount();
  task->condition = std::move(condition);
}
}  // namespace

// ---- routines: the coroutine side ----

void Routine::FinalAwaiter::await_suspend(Handle h) noexcept {
  auto& p = h.promise();
  if (p.continuation) {
    // The awaiting routine goes on; it may destroy this frame, so nothing here is read after.
    if (!p.startedInline) p.continuation.resume();
    return;
  }
  if (p.task) p.task->done = true;
}

void Routine::promise_type::unhandled_exception() {
  Log::Error("Routine: a routine ended with an exception; it is dropped");
}

bool Routine::await_suspend(Handle parent) noexcept {
  promise_type& p = h_.promise();
  p.task = parent.promise().task;
  p.continuation = parent;
  p.startedInline = true;
  h_.resume();
  // This routine's frame lives on while the awaiting one is suspended in here.
  if (h_.done()) return false;
  // It waits: its end resumes the awaiting routine from the scheduler.
  h_.promise().startedInline = false;
  return true;
}

void WaitSeconds::await_suspend(Routine::Handle h) const {
  SuspendOn(h, detail::RoutineTask::Wait::Seconds, seconds, {});
}

void NextFrame::await_suspend(Routine::Handle h) const {
  SuspendOn(h, detail::RoutineTask::Wait::Frame, 0.0, {});
}

void WaitWhile::await_suspend(Routine::Handle h) {
  SuspendOn(h, detail::RoutineTask::Wait::While, 0.0, condition);
}

// ---- the world ----

World::World(WorldSettings settings)
    : settings_(std::move(settings)),
      random_(settings_.seed),
      routines_(std::make_unique<RoutineScheduler>()),
      invokes_(std::make_unique<InvokeScheduler>()),
      copyPlans_(std::make_unique<CopyPlanCache>()),
      staging_(std::make_unique<ObjectStore>()),
      project_(std::make_unique<ProjectSettings>()) {
  previous_ = g_current;
  g_current = this;
  KeepFreedMemory();
  RegisterEngineComponents();
  if (settings_.frameTime <= 0.0f) settings_.frameTime = 1.0f / 60.0f;
  if (settings_.loadProject) {
    std::string error;
    if (!project_->Load(settings_.assetRoot + "/project.json", error)) Log::Error("{0}", error);
  }
  resources_ = std::make_unique<Resources>(*this, settings_.assetRoot + "/resources");
  physics_ = std::make_unique<PhysicsSystem>(*this);
  navigation_ = std::make_unique<NavigationSystem>(*this);
  particles_ = std::make_unique<ParticleSimulation>(settings_.seed);
  animators_ = std::make_unique<AnimatorSystem>();
  tweens_ = std::make_unique<TweenSystem>(*this);
  timelines_ = std::make_unique<TimelineSystem>(*this);
  cameraRig_ = std::make_unique<CameraRigSystem>(*this);
  touch_ = std::make_unique<TouchSystem>(*this);
  ui_ = std::make_unique<UiSystem>(*this);
  render_ = std::make_unique<RenderSystem>(*this);
  sdk_ = std::make_unique<Sdk>(*this);
}

World::~World() {
  if (!tornDown_) TearDown();
  routines_->tasks.clear();
  sdk_.reset();
  render_.reset();
  ui_.reset();
  touch_.reset();
  cameraRig_.reset();
  timelines_.reset();
  tweens_.reset();
  navigation_.reset();
  particles_.reset();
  animators_.reset();
  physics_.reset();
  resources_.reset();
  assets_.clear();
  // Worlds nest only one inside another, never interleaved.
  if (g_current == this) g_current = previous_;
}

World& World::Current() {
  assert(g_current && "no engine world is running");
  return *g_current;
}

World* World::CurrentOrNull() { return g_current; }

float World::FixedDeltaTime() const { return project_->fixedStep; }

void World::RunFrame() { RunFrame(settings_.frameTime); }

void World::RunFrames(int count) {
  for (int i = 0; i < count; ++i) RunFrame();
}

void World::RunSeconds(float seconds) {
  const double end = now_ + seconds - kTimeEpsilon;
  while (now_ < end && !tornDown_) RunFrame();
}

void World::RunFrame(float deltaTime) {
  if (tornDown_) return;
  inFrame_ = true;
  BeginFrame(deltaTime);
  StartPhase();
  PhysicsPhase();
  touch_->Update();
  FramePhase();
  // After every OnFrame, so a parameter set in any of them is seen in this frame's step.
  animators_->Update(deltaTime_);
  RunRoutines();
  RunInvokes();
  navigation_->Update(deltaTime_);
  tweens_->Update();
  timelines_->Update();
  cameraRig_->Update();
  // After everything that moves an emitter's object or plays it, before the picture.
  particles_->Update(deltaTime_);
  render_->Update();
  EndFramePhase();
}

void World::BeginFrame(float deltaTime) {
  deltaTime_ = std::clamp(deltaTime, 0.0f, project_->maxFrameTime);
  ++frame_;
  now_ += deltaTime_;
}

namespace {
// Start-list entries kept allocated between frames.
constexpr size_t kKeptStartCapacity = 1024;
}  // namespace

void World::StartPhase() {
  // Components started here may add others; those start in this pass too.
  for (size_t i = 0; i < startList_.size(); ++i) {
    Component* c = startList_[i];
    c->startQueued_ = false;
    if (c->started_ || c->destroyed_ || !c->IsActiveAndEnabled()) continue;
    c->started_ = true;
    RefreshUpdateLists(*c);
    c->OnStart();
  }
  startList_.clear();
  // A door that spawned thousands left the list that long; a steady scene keeps a short one.
  if (startList_.capacity() > kKeptStartCapacity) std::vector<Component*>().swap(startList_);
}

namespace {

using ListSlot = uint32_t;
constexpr ListSlot kNoSlot = UINT32_MAX;

void Join(std::vector<Component*>& list, ListSlot& slot, Component* c) {
  if (slot != kNoSlot) return;
  slot = static_cast<ListSlot>(list.size());
  list.push_back(c);
}

void Leave(std::vector<Component*>& list, ListSlot& slot, bool& holes) {
  if (slot == kNoSlot) return;
  list[slot] = nullptr;
  slot = kNoSlot;
  holes = true;
}

void Compact(std::vector<Component*>& list, bool& holes, ListSlot Component::*slot) {
  if (!holes) return;
  std::erase(list, nullptr);
  for (size_t i = 0; i < list.size(); ++i) list[i]->*slot = static_cast<ListSlot>(i);
  holes = false;
}

}  // namespace

void World::RefreshUpdateLists(Component& c) {
  if (!c.started_ || c.destroyed_) return;
  if (c.type_->usesFrame && c.frameUpdates_)
    Join(frameList_, c.frameSlot_, &c);
  else
    Leave(frameList_, c.frameSlot_, frameListHoles_);
  if (c.type_->usesPhysicsStep && c.physicsStepUpdates_)
    Join(physicsStepList_, c.physicsStepSlot_, &c);
  else
    Leave(physicsStepList_, c.physicsStepSlot_, physicsStepListHoles_);
}

void World::PhysicsPhase() {
  const float step = project_->fixedStep;
  physicsTime_ += deltaTime_;
  while (physicsTime_ + kTimeEpsilon >= step) {
    physicsTime_ -= step;
    const size_t n = physicsStepList_.size();
    for (size_t i = 0; i < n; ++i) {
      Component* c = physicsStepList_[i];
      if (c && !c->destroyed_ && c->IsActiveAndEnabled()) c->OnPhysicsStep();
    }
    Compact(physicsStepList_, physicsStepListHoles_, &Component::physicsStepSlot_);
    physics_->Step(step);
  }
}

void World::FramePhase() {
  const size_t n = frameList_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = frameList_[i];
    if (c && !c->destroyed_ && c->IsActiveAndEnabled()) c->OnFrame();
  }
  Compact(frameList_, frameListHoles_, &Component::frameSlot_);
}

void World::RunRoutines() {
  auto& tasks = routines_->tasks;
  for (size_t i = 0; i < tasks.size(); ++i) {
    detail::RoutineTask* t = tasks[i].get();
    if (t->done || t->cancelled || !t->owner) continue;
    if (frame_ <= t->since) continue;
    bool ready = false;
    switch (t->wait) {
      case detail::RoutineTask::Wait::Seconds: ready = now_ + kTimeEpsilon >= t->due; break;
      case detail::RoutineTask::Wait::Frame: ready = true; break;
      case detail::RoutineTask::Wait::While: ready = !t->condition(); break;
      case detail::RoutineTask::Wait::None: ready = false; break;
    }
    if (!ready) continue;
    t->wait = detail::RoutineTask::Wait::None;
    t->condition = nullptr;
    t->resume.resume();
  }
  std::erase_if(tasks, [](const auto& t) { return t->done || t->cancelled || !t->owner; });
}

void World::StartRoutine(Component& owner, Routine routine) {
  if (!routine.Valid() || tornDown_) return;
  auto task = std::make_unique<detail::RoutineTask>();
  task->world = this;
  task->owner = &owner;
  routine.GetHandle().promise().task = task.get();
  task->resume = routine.GetHandle();
  task->since = frame_;
  task->root = std::move(routine);
  detail::RoutineTask* t = task.get();
  routines_->tasks.push_back(std::move(task));
  t->resume.resume();
}

void World::StopRoutines(const Component& owner) {
  for (auto& t : routines_->tasks)
    if (t->owner.Identity() == &owner) t->cancelled = true;
}

void World::Invoke(Component& owner, std::string_view method, float seconds) {
  const auto& methods = owner.Type().methods;
  if (methods.find(std::string(method)) == methods.end()) {
    Log::Error("{0}->Invoke: method [{1}] is NOT registered for calls by name", SimpleNameOf(owner),
               method);
    return;
  }
  invokes_->pending.emplace(std::make_pair(now_ + seconds, invokes_->nextSequence++),
                            InvokeScheduler::Pending{&owner, std::string(method), frame_});
}

void World::CancelInvoke(const Component& owner, std::string_view method) {
  for (auto& [key, p] : invokes_->pending)
    if (p.owner.Identity() == &owner && (method.empty() || p.method == method)) p.cancelled = true;
}

bool World::IsInvoking(const Component& owner, std::string_view method) const {
  for (const auto& [key, p] : invokes_->pending)
    if (!p.cancelled && p.owner && p.owner.Identity() == &owner &&
        (method.empty() || p.method == method))
      return true;
  return false;
}

void World::RunInvokes() {
  auto& pending = invokes_->pending;
  auto it = pending.begin();
  while (it != pending.end() && it->first.first <= now_ + kTimeEpsilon) {
    InvokeScheduler::Pending& p = it->second;
    if (p.cancelled || !p.owner) {
      it = pending.erase(it);
      continue;
    }
    if (p.since >= frame_) {  // asked for in this frame: never due before the next
      ++it;
      continue;
    }
    Component& owner = *p.owner;
    const std::string method = p.method;
    p.cancelled = true;
    const auto m = owner.Type().methods.find(method);
    if (m != owner.Type().methods.end()) m->second(owner);
    it = pending.erase(it);  // calls made meanwhile sort after this one
  }
  std::erase_if(pending, [](const auto& e) { return e.second.cancelled || !e.second.owner; });
}

// ---- objects ----

SceneObject& World::CreateObject(std::string name) {
  SceneObject& o = objects_.Add(std::make_unique<SceneObject>(std::move(name)));
  return o;
}

SceneObject& World::CreateObject(const SharedText& name) {
  return objects_.Add(std::make_unique<SceneObject>(name));
}

SceneObject& World::CreateObject(const SharedText& name, Transform* parent) {
  // Under an active parent of this scene a new object's activity stays as it is, and nothing
  // else of the move applies; anywhere else the move is made and checked as usual.
  if (!parent || parent->GetSceneObject().store_ != &objects_ ||
      !parent->GetSceneObject().activeInHierarchy_) {
    SceneObject& o = CreateObject(name);
    if (parent) o.GetTransform().SetParent(parent, false);
    return o;
  }
  auto fresh = std::make_unique<SceneObject>(name);
  Transform& t = fresh->GetTransform();
  t.parent_ = parent;
  parent->ChildList().push_back(&t);
  t.Touch();
  return objects_.Add(std::move(fresh));
}

SceneObject& World::Instantiate(const SceneObject& original, Transform* parent, bool keepWorld) {
  // Kept between copies, so a door's thousands of copies do not each allocate one; empty again
  // once the copy has moved to the scene, before any of its components' code runs.
  ObjectStore& staging = *staging_;
  assert(staging.Size() == 0);
  // A template does not change while the game plays: its plan is made once. An object of the
  // running scene may have changed since its last copy, so it is walked again.
  std::unique_ptr<CopyPlan> fresh;
  if (original.GetWorld()) fresh = std::make_unique<CopyPlan>(original);
  const CopyPlan& plan = fresh ? *fresh : copyPlans_->For(original);
  staging.Reserve(plan.NodeCount());
  // Every component of the copy, transforms included, in the order of a walk of its tree: the
  // order of the creation pass.
  ComponentBatch created;
  SceneObject& copy = plan.Build(staging, &created);
  objects_.TakeAll(staging);
  Transform& t = copy.GetTransform();
  const Transform& from = original.GetTransform();
  if (keepWorld) {
    // Place it as a root at the original's world pose; re-parenting then keeps that pose.
    t.SetPosition(from.Position());
    t.SetRotation(from.Rotation());
    t.SetLocalScale(from.LossyScale());
    if (parent) t.SetParent(parent, true);
  } else if (parent) {
    t.SetParent(parent, false);
  }
  RefreshActive(copy);
  CreatePass(created);
  return copy;
}

void World::ReserveCopies(const SceneObject& original, size_t copies, size_t objects) {
  size_t nodes = 0, parts = 0, colliders = 0, bodies = 0, agents = 0, frame = 0, step = 0;
  if (copies > 0 && !original.GetWorld()) {
    const CopyPlan& plan = copyPlans_->For(original);
    const auto count = [&](auto test) { return plan.CountParts(test) * copies; };
    nodes = plan.NodeCount() * copies;
    parts = plan.PartCount() * copies;
    colliders = count([](const ComponentType& t) {
      return &t == &TypeOf<BoxCollider>() || &t == &TypeOf<SphereCollider>() ||
             &t == &TypeOf<CapsuleCollider>();
    });
    bodies = count([](const ComponentType& t) { return &t == &TypeOf<RigidBody>(); });
    agents = count([](const ComponentType& t) { return &t == &TypeOf<NavAgent>(); });
    frame = count([](const ComponentType& t) { return t.usesFrame; });
    step = count([](const ComponentType& t) { return t.usesPhysicsStep; });
  }
  const size_t all = nodes + objects;
  // A copy is a root until it is given a parent.
  objects_.ReserveMore(all, copies);
  // Every object, transform and component holds a handle slot; freed slots are taken first.
  detail::g_objectSlots.Reserve(2 * all + parts);
  ReserveMore(startList_, all + parts);
  ReserveMore(frameList_, frame);
  ReserveMore(physicsStepList_, step);
  physics_->Reserve(colliders, bodies);
  navigation_->Reserve(agents);
}

void World::Destroy(Object& object) {
  if (object.destroyRequested_) return;
  if (dynamic_cast<Transform*>(&object)) {
    Log::Error("Destroy: a Transform goes only with its scene object [{0}]",
               static_cast<Transform&>(object).GetSceneObject().Name());
    return;
  }
  object.destroyRequested_ = true;
  destroyQueue_.emplace_back(&object);
}

DataAsset& World::AdoptAsset(std::unique_ptr<DataAsset> asset) {
  assets_.push_back(std::move(asset));
  return *assets_.back();
}

void World::RefreshActive(SceneObject& root) {
  const auto activeNow = [](const SceneObject& o) {
    const Transform* parent = o.GetTransform().Parent();
    return o.activeSelf_ && (!parent || parent->GetSceneObject().activeInHierarchy_);
  };
  // Most calls (a move between two active parents) change nothing: the object and its children
  // already agree with their parents, and the flags below them follow from theirs.
  if (activeNow(root) == root.activeInHierarchy_) {
    bool childChanges = false;
    for (const Transform* child : root.GetTransform().Children()) {
      const SceneObject& o = child->GetSceneObject();
      childChanges = childChanges || activeNow(o) != o.activeInHierarchy_;
    }
    if (!childChanges) return;
  }
  // Work out the new activity of the whole subtree first, then tell the components.
  std::vector<Component*> activated, deactivated;
  std::vector<SceneObject*> stack{&root};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    const Transform* parent = o->GetTransform().Parent();
    const bool now = o->activeSelf_ && (!parent || parent->GetSceneObject().activeInHierarchy_);
    if (now == o->activeInHierarchy_ && o != &root) continue;
    if (now != o->activeInHierarchy_) {
      o->activeInHierarchy_ = now;
      for (const auto& c : o->components_) (now ? activated : deactivated).push_back(c.get());
    }
    const auto& children = o->GetTransform().Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
      stack.push_back(&(*it)->GetSceneObject());
  }
  if (!root.IsLive()) return;
  for (Component* c : deactivated)
    if (c->live_) Disable(*c);
  std::vector<Component*> toCreate;
  for (Component* c : activated)
    if (!c->created_) toCreate.push_back(c);
  CreatePass(toCreate);
  for (Component* c : activated)
    if (c->created_ && c->enabled_ && !c->live_ && c->GetSceneObject().activeInHierarchy_)
      Enable(*c);
}

void World::CreatePass(std::span<Component* const> components) {
  // Pooled: a door's copies each make a pass of their few components.
  std::vector<Ref<Component>, PoolAllocator<Ref<Component>>> order(components.begin(),
                                                                   components.end());
  const auto earlier = [](const Ref<Component>& a, const Ref<Component>& b) {
    return a->type_->executionOrder < b->type_->executionOrder;
  };
  // A copy of a template mostly comes in order already; the sort's buffer is then not needed.
  if (!std::is_sorted(order.begin(), order.end(), earlier))
    std::stable_sort(order.begin(), order.end(), earlier);
  for (Ref<Component>& r : order) {
    Component* c = r.Get();
    if (!c || c->created_ || c->destroyed_ || !c->GetSceneObject().IsLive() ||
        !c->GetSceneObject().activeInHierarchy_)
      continue;
    c->created_ = true;
    c->OnCreate();
    if (c->enabled_ && !c->live_ && !c->destroyed_ && c->GetSceneObject().activeInHierarchy_)
      Enable(*c);
  }
}

void World::OnComponentAdded(Component& c) {
  if (!c.GetSceneObject().IsLive() || !c.GetSceneObject().activeInHierarchy_) return;
  Component* one = &c;
  CreatePass({&one, 1});
}

void World::OnComponentEnabledChanged(Component& c) {
  if (!c.GetSceneObject().IsLive() || !c.created_ || c.destroyed_) return;
  const bool shouldLive = c.enabled_ && c.GetSceneObject().activeInHierarchy_;
  if (shouldLive && !c.live_) Enable(c);
  if (!shouldLive && c.live_) Disable(c);
}

void World::Enable(Component& c) {
  c.live_ = true;
  c.OnEnabled();
  if (!c.started_ && !c.startQueued_) {
    c.startQueued_ = true;
    startList_.push_back(&c);
  }
}

void World::Disable(Component& c) {
  c.live_ = false;
  c.OnDisabled();
}

// ---- end of frame ----

void World::EndFramePhase() {
  FlushDestroyed();
  if (pendingScene_ && !quitRequested_) {
    std::string name = std::move(*pendingScene_);
    pendingScene_.reset();
    PerformSceneLoad(name);
  }
  inFrame_ = false;
  if (quitRequested_) Quit();
}

void World::FlushDestroyed() {
  std::vector<SceneObject*> doomedObjects;
  std::vector<Component*> doomedComponents;
  std::unordered_set<const Object*> doomedAssets;
  // Callbacks may ask for more destruction; keep going until nothing is asked.
  while (!destroyQueue_.empty()) {
    std::vector<Ref<Object>> queue;
    queue.swap(destroyQueue_);
    for (Ref<Object>& r : queue) {
      Object* o = r.Get();
      if (!o) continue;
      if (auto* so = dynamic_cast<SceneObject*>(o)) {
        if (!so->dying_) BeginDestroy(*so, doomedObjects);
      } else if (auto* c = dynamic_cast<Component*>(o)) {
        if (!c->destroyed_ && !c->GetSceneObject().dying_) {
          if (c->live_) Disable(*c);
          if (c->created_) c->OnDestroyed();
          c->destroyed_ = true;
          doomedComponents.push_back(c);
        }
      } else {
        doomedAssets.insert(o);
      }
    }
  }
  if (doomedObjects.empty() && doomedComponents.empty() && doomedAssets.empty()) return;
  std::erase_if(startList_, [](Component* c) { return c->destroyed_; });
  for (Component* c : frameList_)
    if (c && c->destroyed_) Leave(frameList_, c->frameSlot_, frameListHoles_);
  for (Component* c : physicsStepList_)
    if (c && c->destroyed_) Leave(physicsStepList_, c->physicsStepSlot_, physicsStepListHoles_);
  Compact(frameList_, frameListHoles_, &Component::frameSlot_);
  Compact(physicsStepList_, physicsStepListHoles_, &Component::physicsStepSlot_);
  for (Component* c : doomedComponents) c->GetSceneObject().RemoveComponentNow(*c);
  // Off the parents that stay first, while their children still live: the move looks at them.
  for (SceneObject* o : doomedObjects) {
    Transform& t = o->GetTransform();
    if (t.parent_ && !t.parent_->GetSceneObject().dying_) t.SetParent(nullptr, true);
  }
  // Children before parents, so no transform outlives the one it points to.
  for (auto it = doomedObjects.rbegin(); it != doomedObjects.rend(); ++it)
    if ((*it)->store_) (*it)->store_->Take(**it);  // the returned owner deletes it here
  std::erase_if(assets_, [&](const auto& a) { return doomedAssets.count(a.get()) > 0; });
  if (resources_) resources_->ForgetDestroyed();
}

void World::BeginDestroy(SceneObject& root, std::vector<SceneObject*>& doomed) {
  std::vector<SceneObject*> subtree;
  detail::CollectSubtree(root, false, subtree);
  for (SceneObject* o : subtree) o->dying_ = true;
  for (SceneObject* o : subtree)
    for (const auto& c : o->components_)
      if (c->live_) Disable(*c);
  for (SceneObject* o : subtree)
    for (const auto& c : o->components_) {
      if (c->created_ && !c->destroyed_) {
        c->destroyed_ = true;
        c->OnDestroyed();
      }
      c->destroyed_ = true;
    }
  doomed.insert(doomed.end(), subtree.begin(), subtree.end());
}

// ---- scenes ----

void World::LoadScene(const std::string& name) { pendingScene_ = name; }

bool World::LoadSceneNow(const std::string& name) {
  FlushDestroyed();
  return PerformSceneLoad(name);
}

bool World::PerformSceneLoad(const std::string& name) {
  ObjectStore staging;
  std::vector<Component*> fileOrder;
  std::string error;
  if (!LoadSceneFile(*this, settings_.assetRoot, name, staging, fileOrder, error)) {
    Log::Error("{0}", error);
    return false;
  }
  AdoptScene(staging, fileOrder, name);
  return true;
}

bool World::LoadSceneTextNow(const std::string& text, const std::string& name,
                             const std::string& fileName) {
  FlushDestroyed();
  ObjectStore staging;
  std::vector<Component*> fileOrder;
  std::string error;
  if (!LoadSceneText(*this, text, fileName, staging, fileOrder, error)) {
    Log::Error("{0}", error);
    return false;
  }
  AdoptScene(staging, fileOrder, name);
  return true;
}

void World::AdoptScene(ObjectStore& staging, const std::vector<Component*>& fileOrder,
                       const std::string& name) {
  // Everything not marked to survive goes before the new scene's objects arrive.
  for (SceneObject* root : objects_.Roots())
    if (root && !root->surviveLoads_) Destroy(*root);
  FlushDestroyed();
  objects_.TakeAll(staging);
  sceneName_ = name;
  CreatePass(fileOrder);
}

void World::Quit() {
  if (quitting_) return;
  if (inFrame_) {
    // Routines and callbacks of this frame are still on the stack; quit once it ends.
    quitRequested_ = true;
    return;
  }
  quitting_ = true;
  std::vector<SceneObject*> all;
  detail::CollectInOrder(objects_, true, all);
  std::vector<Ref<Component>> live;
  for (SceneObject* o : all)
    for (const auto& c : o->components_)
      if (c->live_) live.emplace_back(c.get());
  for (auto& r : live)
    if (r) r->OnQuit();
  TearDown();
}

void World::TearDown() {
  quitting_ = true;
  for (SceneObject* root : objects_.Roots())
    if (root) Destroy(*root);
  FlushDestroyed();
  for (auto& t : routines_->tasks) t->cancelled = true;
  routines_->tasks.clear();
  invokes_->pending.clear();
  tornDown_ = true;
}

// ---- shorthands ----

SceneObject& CreateObject(std::string name) {
  return World::Current().CreateObject(std::move(name));
}

SceneObject& Instantiate(const SceneObject& original, Transform* parent, bool keepWorld) {
  return World::Current().Instantiate(original, parent, keepWorld);
}

void Destroy(Object& object) {
  if (World* w = World::CurrentOrNull()) w->Destroy(object);
}

float Time::DeltaTime() { return World::Current().DeltaTime(); }
double Time::Now() { return World::Current().Now(); }
float Time::FixedDeltaTime() { return World::Current().FixedDeltaTime(); }
int64_t Time::FrameCount() { return World::Current().FrameCount(); }

int Screen::Width() { return World::Current().Project().screenWidth; }
int Screen::Height() { return World::Current().Project().screenHeight; }

float Random::Value() {
  // 24 random bits give every float step of [0, 1] the same chance, on every platform.
  const uint32_t bits = World::Current().Random()() >> 8;
  return static_cast<float>(bits) / static_cast<float>((1u << 24) - 1);
}
float Random::Range(float min, float max) { return min + (max - min) * Value(); }
void Random::Seed(uint32_t seed) { World::Current().Random().seed(seed); }

namespace detail {

void CollectSubtree(SceneObject& root, bool activeOnly, std::vector<SceneObject*>& out) {
  std::vector<SceneObject*> stack{&root};
  while (!stack.empty()) {
    SceneObject* o = stack.back();
    stack.pop_back();
    if (activeOnly && !o->IsActiveInHierarchy()) continue;
    out.push_back(o);
    const auto& children = o->GetTransform().Children();
    for (auto it = children.rbegin(); it != children.rend(); ++it)
      stack.push_back(&(*it)->GetSceneObject());
  }
}

void CollectInOrder(const ObjectStore& store, bool activeOnly, std::vector<SceneObject*>& out) {
  for (SceneObject* root : store.Roots())
    if (root) CollectSubtree(*root, activeOnly, out);
}

}  // namespace detail

}  // namespace Engine

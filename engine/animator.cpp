#include "engine/animator.h"

#include "engine/block_pool.h"
#include "engine/component_type.h"
#include "engine/log.h"
#include "engine/scene_object.h"
#include "engine/world.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <functional>

namespace Engine {

namespace detail {

// A controller with names resolved: states by index, parameters by index into the list.
struct AnimatorGraph {
  struct Condition {
    int parameter;
    AnimatorConditionMode mode;
    float threshold;
  };
  struct Transition {
    int to;
    std::vector<Condition> conditions;
    float exitTime;  // < 0: none
    bool toSelf;
  };
  struct State {
    std::string name;
    float length;
    std::vector<Transition> out;
    int pose = -1;  // index into poses; base layer only; -1: at rest
  };
  struct Layer {
    std::string name;
    float weight;
    int defaultState;  // -1 without states
    std::vector<State> states;
    std::vector<Transition> any;
  };
  struct Parameter {
    int32_t id;
    std::string name;
    AnimatorParameterType type;
    float value;
  };
  struct PoseValue {
    float value = 0.0f;
    float grow = 0.0f;
    int scale = -1;  // index into parameters; -1: none
    float wave = 0.0f;
    bool bounce = false;
  };
  struct Pose {
    PoseValue lean, bob, arms, stride;
  };
  std::vector<Parameter> parameters;
  std::vector<Layer> layers;
  std::vector<Pose> poses;
  float poseCycle = 0.0f;
};

}  // namespace detail

namespace {

using Graph = detail::AnimatorGraph;

int FindState(const Graph::Layer& layer, std::string_view name) {
  for (size_t i = 0; i < layer.states.size(); ++i)
    if (layer.states[i].name == name) return static_cast<int>(i);
  return -1;
}

int FindParameterByName(const Graph& g, std::string_view name) {
  for (size_t i = 0; i < g.parameters.size(); ++i)
    if (g.parameters[i].name == name) return static_cast<int>(i);
  return -1;
}

// The transition resolved, or nothing (with the reason logged) when a name leads nowhere.
using Report = std::function<void(std::string)>;

bool Resolve(const Graph& g, const Graph::Layer& layer, const AnimatorTransition& t,
             std::string_view from, Graph::Transition& out, const Report& report) {
  out.to = FindState(layer, t.to);
  if (out.to < 0) {
    report(Log::Format(
        "AnimatorController: layer [{0}]: the transition from [{1}] to unknown state [{2}] "
        "is left out",
        layer.name, from, t.to));
    return false;
  }
  out.exitTime = t.exitTime;
  out.toSelf = t.canTransitionToSelf;
  for (const AnimatorCondition& c : t.conditions) {
    const int p = FindParameterByName(g, c.parameter);
    const bool wantsTrigger = c.mode == AnimatorConditionMode::Trigger;
    if (p < 0 || (g.parameters[p].type == AnimatorParameterType::Trigger) != wantsTrigger) {
      report(
          Log::Format("AnimatorController: layer [{0}]: the transition from [{1}] to [{2}] tests "
                      "[{3}], which is not a declared {4} parameter; the transition is left out",
                      layer.name, from, t.to, c.parameter, wantsTrigger ? "trigger" : "float"));
      return false;
    }
    out.conditions.push_back({p, c.mode, c.threshold});
  }
  return true;
}

// One value of a pose resolved into `out`, or false (with the reason reported) when it names
// no float parameter or a number is out of its range. `field` is where it stands in the asset.
bool ResolvePoseValue(const Graph& g, const AnimatorPoseValue& v, const std::string& field,
                      Graph::PoseValue& out, const Report& report) {
  const auto bad = [&](std::string_view part, const std::string& what) {
    report(Log::Format("AnimatorController: field '{0}{1}': {2}; the pose is left out", field, part,
                       what));
    return false;
  };
  if (!(v.grow >= 0.0f)) return bad(".grow", Log::Format("{0} is not a rate of 0 or more", v.grow));
  if (!(v.wave >= 0.0f))
    return bad(".wave", Log::Format("{0} is not a multiple of 0 or more", v.wave));
  if (v.bounce && v.wave == 0.0f) return bad(".bounce", "a bounce needs a wave");
  out = {v.value, v.grow, -1, v.wave, v.bounce};
  if (v.scaledBy.empty()) return true;
  out.scale = FindParameterByName(g, v.scaledBy);
  if (out.scale < 0 || g.parameters[out.scale].type != AnimatorParameterType::Float)
    return bad(".scaledBy", Log::Format("[{0}] is not a declared float parameter", v.scaledBy));
  return true;
}

// The pose table tied to the base layer's states; a bad entry is reported and left out.
void ResolvePoses(const AnimatorController& c, Graph& g, const Report& report) {
  if (c.poseCycle >= 0.0f) {
    g.poseCycle = c.poseCycle;
  } else {
    report(
        Log::Format("AnimatorController: field 'poseCycle': {0} is not a rate of 0 or more; "
                    "the waves keep still",
                    c.poseCycle));
  }
  Graph::Layer* base = g.layers.empty() ? nullptr : &g.layers[0];
  for (size_t i = 0; i < c.poses.size(); ++i) {
    const AnimatorStatePose& p = c.poses[i];
    const std::string field = Log::Format("poses[{0}]", i);
    const int state = base ? FindState(*base, p.state) : -1;
    if (state < 0 || base->states[state].pose >= 0) {
      report(Log::Format("AnimatorController: field '{0}.state': [{1}] {2}; the pose is left out",
                         field, p.state,
                         state < 0 ? "is not a state of the base layer" : "has a pose already"));
      continue;
    }
    Graph::Pose r;
    if (!ResolvePoseValue(g, p.lean, field + ".lean", r.lean, report) ||
        !ResolvePoseValue(g, p.bob, field + ".bob", r.bob, report) ||
        !ResolvePoseValue(g, p.arms, field + ".arms", r.arms, report) ||
        !ResolvePoseValue(g, p.stride, field + ".stride", r.stride, report))
      continue;
    base->states[state].pose = static_cast<int>(g.poses.size());
    g.poses.push_back(r);
  }
}

// Each fault goes to `report`: logged when an animator first uses the controller, or collected
// when the loader checks the asset.
std::shared_ptr<const Graph> Build(const AnimatorController& c, const Report& report) {
  auto g = std::make_shared<Graph>();
  for (const AnimatorParameter& p : c.parameters) {
    if (FindParameterByName(*g, p.name) >= 0) {
      report(Log::Format(
          "AnimatorController: parameter [{0}] is declared twice; the first one is kept", p.name));
      continue;
    }
    g->parameters.push_back({Animator::StringToHash(p.name), p.name, p.type, p.value});
  }
  for (const AnimatorLayer& l : c.layers) {
    Graph::Layer layer{l.name, Clamp01(l.weight), -1, {}, {}};
    for (const AnimatorState& s : l.states) {
      if (FindState(layer, s.name) >= 0) {
        report(Log::Format("AnimatorController: layer [{0}]: state [{1}] is declared twice", l.name,
                           s.name));
        continue;
      }
      layer.states.push_back({s.name, std::max(s.length, 0.0f), {}});
    }
    if (!layer.states.empty()) {
      layer.defaultState = l.defaultState.empty() ? 0 : FindState(layer, l.defaultState);
      if (layer.defaultState < 0) {
        report(
            Log::Format("AnimatorController: layer [{0}]: unknown default state [{1}]; the first "
                        "state is used",
                        l.name, l.defaultState));
        layer.defaultState = 0;
      }
    }
    for (const AnimatorTransition& t : l.transitions) {
      const int from = FindState(layer, t.from);
      if (from < 0) {
        report(
            Log::Format("AnimatorController: layer [{0}]: the transition from unknown state [{1}] "
                        "is left out",
                        l.name, t.from));
        continue;
      }
      Graph::Transition r;
      if (Resolve(*g, layer, t, t.from, r, report)) layer.states[from].out.push_back(std::move(r));
    }
    for (const AnimatorTransition& t : l.anyState) {
      Graph::Transition r;
      if (Resolve(*g, layer, t, "any state", r, report)) layer.any.push_back(std::move(r));
    }
    g->layers.push_back(std::move(layer));
  }
  ResolvePoses(c, *g, report);
  return g;
}

const std::string& NoState() {
  static const std::string empty;
  return empty;
}

}  // namespace

// ---- level data ----

void AnimatorParameter::Fields(FieldVisitor& v) {
  v.Field("name", name);
  v.Field("type", type);
  v.Field("value", value);
}

void AnimatorCondition::Fields(FieldVisitor& v) {
  v.Field("parameter", parameter);
  v.Field("mode", mode);
  v.Field("threshold", threshold);
}

void AnimatorTransition::Fields(FieldVisitor& v) {
  v.Field("from", from);
  v.Field("to", to);
  v.Field("conditions", conditions);
  v.Field("exitTime", exitTime);
  v.Field("canTransitionToSelf", canTransitionToSelf);
}

void AnimatorState::Fields(FieldVisitor& v) {
  v.Field("name", name);
  v.Field("length", length);
}

void AnimatorLayer::Fields(FieldVisitor& v) {
  v.Field("name", name);
  v.Field("weight", weight);
  v.Field("defaultState", defaultState);
  v.Field("states", states);
  v.Field("transitions", transitions);
  v.Field("anyState", anyState);
}

void AnimatorPoseValue::Fields(FieldVisitor& v) {
  v.Field("value", value);
  v.Field("grow", grow);
  v.Field("scaledBy", scaledBy);
  v.Field("wave", wave);
  v.Field("bounce", bounce);
}

void AnimatorStatePose::Fields(FieldVisitor& v) {
  v.Field("state", state);
  v.Field("lean", lean);
  v.Field("bob", bob);
  v.Field("arms", arms);
  v.Field("stride", stride);
}

void AnimatorController::Fields(FieldVisitor& v) {
  v.Field("parameters", parameters);
  v.Field("layers", layers);
  v.Field("poseCycle", poseCycle);
  v.Field("poses", poses);
}

bool AnimatorController::Validate(std::string& problem) const {
  std::vector<std::string> problems;
  Build(*this, [&problems](std::string p) { problems.push_back(std::move(p)); });
  if (problems.empty()) return true;
  problem = problems.front();
  if (problems.size() > 1) problem += Log::Format(" (and {0} more)", problems.size() - 1);
  return false;
}

const detail::AnimatorGraph& AnimatorController::Graph() const {
  if (!graph_) graph_ = Build(*this, [](std::string problem) { Log::Error("{0}", problem); });
  return *graph_;
}

void Animator::Fields(FieldVisitor& v) { v.Field("controller", controller); }

// ---- the animator ----

int32_t Animator::StringToHash(std::string_view name) {
  uint32_t h = 2166136261u;
  for (const char c : name) {
    h ^= static_cast<uint8_t>(c);
    h *= 16777619u;
  }
  return static_cast<int32_t>(h);
}

namespace detail {

// An animator's run-time state, shared by the animators that are in step. All members of a
// record that is in a system's ticking list tick; none of the others do.
struct AnimatorRun {
  struct Layer {
    int state = -1;  // index into the graph's layer states; -1 for none
    float time = 0.0f;
    float weight = 1.0f;
  };
  const AnimatorController* controller = nullptr;
  Ref<AnimatorController> controllerRef;  // empty once the controller is destroyed
  // Pooled, with the record itself: each member of a door's crowd binds one of its own first.
  std::vector<float, PoolAllocator<float>> floats;
  std::vector<uint8_t, PoolAllocator<uint8_t>> triggers;
  std::vector<Layer, PoolAllocator<Layer>> layers;
  Animator* firstMember = nullptr;
  size_t memberCount = 0;
  AnimatorSystem* system = nullptr;  // set while in that system's ticking list
  size_t tickIndex = 0;

  // A copy of the state alone: no members, not ticking.
  std::unique_ptr<AnimatorRun> CopyState() const {
    auto r = std::make_unique<AnimatorRun>();
    r->controller = controller;
    r->controllerRef = controllerRef;
    r->floats = floats;
    r->triggers = triggers;
    r->layers = layers;
    return r;
  }
  static void* operator new(size_t size) { return BlockPool::Allocate(size); }
  static void operator delete(void* p, size_t size) noexcept { BlockPool::Free(p, size); }
  bool AnyTrigger() const {
    return std::find(triggers.begin(), triggers.end(), uint8_t{1}) != triggers.end();
  }
};
static_assert(alignof(AnimatorRun) <= BlockPool::kStep, "records are pooled blocks");

}  // namespace detail

namespace {

using Run = detail::AnimatorRun;

// The record changed last. The next animator whose change leaves its record in the same state
// (the next member of a crowd given the same value) joins it, so a door's thousands of new
// members, each bound and then set running, end on one record instead of one each.
Run* g_lastChanged = nullptr;

void DeleteRun(Run* r) {
  if (g_lastChanged == r) g_lastChanged = nullptr;
  delete r;
}

// The bits of the state, for telling records apart: two records that compare equal advance
// to the same state in every frame.
// `b` as if its float `changed` were `value` (none changed by default).
bool SameState(const Run& a, const Run& b, size_t changed = SIZE_MAX, float value = 0.0f) {
  if (a.controller != b.controller || a.floats.size() != b.floats.size() ||
      a.layers.size() != b.layers.size())
    return false;
  for (size_t i = 0; i < a.floats.size(); ++i)
    if (std::memcmp(&a.floats[i], i == changed ? &value : &b.floats[i], sizeof(float)) != 0)
      return false;
  for (size_t i = 0; i < a.layers.size(); ++i) {
    const Run::Layer& x = a.layers[i];
    const Run::Layer& y = b.layers[i];
    if (x.state != y.state || std::memcmp(&x.time, &y.time, sizeof(float)) != 0 ||
        std::memcmp(&x.weight, &y.weight, sizeof(float)) != 0)
      return false;
  }
  return true;
}

// Layer `i` of a fresh record: in its default state from the start; the base layer always
// applies in full.
Run::Layer FreshLayer(const Graph& g, size_t i) {
  return {g.layers[i].defaultState, 0.0f, i == 0 ? 1.0f : g.layers[i].weight};
}

// Whether `r` is the record Bind makes for `g`, with its float `p` at `value`.
bool IsFreshWith(const Run& r, const Graph& g, size_t p, float value) {
  if (r.floats.size() != g.parameters.size() || r.layers.size() != g.layers.size() ||
      r.AnyTrigger())
    return false;
  for (size_t i = 0; i < r.floats.size(); ++i)
    if (std::memcmp(&r.floats[i], i == p ? &value : &g.parameters[i].value, sizeof(float)) != 0)
      return false;
  for (size_t i = 0; i < r.layers.size(); ++i) {
    const Run::Layer& x = r.layers[i];
    const Run::Layer y = FreshLayer(g, i);
    if (x.state != y.state || std::memcmp(&x.time, &y.time, sizeof(float)) != 0 ||
        std::memcmp(&x.weight, &y.weight, sizeof(float)) != 0)
      return false;
  }
  return true;
}

// Whether a member of `r` (its float `changed` at `value`) may join `last`: the two are the same
// in everything a member sees; a pending trigger is a record's own business, as for the merge
// after each frame. Whether they tick alike is the caller's to say.
bool Joinable(const Run& last, const Run& r, size_t changed = SIZE_MAX, float value = 0.0f) {
  return last.controllerRef && r.controllerRef && !last.AnyTrigger() && !r.AnyTrigger() &&
         SameState(last, r, changed, value);
}

// Whether Settle would join `last` to a copy of `shared` whose float `p` became `value`.
bool JoinsAfterChange(const Run& last, const Run& shared, size_t p, float value) {
  return last.system == shared.system && Joinable(last, shared, p, value);
}

uint64_t StateHash(const Run& r) {
  uint64_t h = 1469598103934665603ull ^ reinterpret_cast<uintptr_t>(r.controller);
  const auto mix = [&h](const void* p, size_t n) {
    const auto* b = static_cast<const unsigned char*>(p);
    for (size_t i = 0; i < n; ++i) h = (h ^ b[i]) * 1099511628211ull;
  };
  if (!r.floats.empty()) mix(r.floats.data(), r.floats.size() * sizeof(float));
  for (const Run::Layer& l : r.layers) {
    mix(&l.state, sizeof(l.state));
    mix(&l.time, sizeof(l.time));
    mix(&l.weight, sizeof(l.weight));
  }
  return h;
}

// One frame of one record: the tick every member of it would have taken on its own.
void Tick(Run& run, float dt) {
  const Graph& g = run.controller->Graph();
  const auto holds = [&](const Graph::Transition& t, const Graph::State& from, float time) {
    if (t.exitTime >= 0.0f && time + static_cast<float>(kTimeEpsilon) < t.exitTime * from.length)
      return false;
    for (const Graph::Condition& c : t.conditions) {
      switch (c.mode) {
        case AnimatorConditionMode::Greater:
          if (!(run.floats[c.parameter] > c.threshold)) return false;
          break;
        case AnimatorConditionMode::Less:
          if (!(run.floats[c.parameter] < c.threshold)) return false;
          break;
        case AnimatorConditionMode::Trigger:
          if (!run.triggers[c.parameter]) return false;
          break;
      }
    }
    return true;
  };
  for (size_t li = 0; li < g.layers.size(); ++li) {
    const Graph::Layer& layer = g.layers[li];
    Run::Layer& lr = run.layers[li];
    if (lr.state < 0) continue;
    lr.time += dt;
    const Graph::State& current = layer.states[lr.state];
    const Graph::Transition* taken = nullptr;
    for (const Graph::Transition& t : layer.any)
      if ((t.to != lr.state || t.toSelf) && holds(t, current, lr.time)) {
        taken = &t;
        break;
      }
    if (!taken)
      for (const Graph::Transition& t : current.out)
        if (holds(t, current, lr.time)) {
          taken = &t;
          break;
        }
    if (!taken) continue;
    for (const Graph::Condition& c : taken->conditions)
      if (c.mode == AnimatorConditionMode::Trigger) run.triggers[c.parameter] = 0;
    lr.state = taken->to;
    lr.time = 0.0f;
  }
}

}  // namespace

// ---- the animator's record ----

void Animator::Bind() const {
  if (IsBound()) return;
  const AnimatorController* c = controller.Get();
  auto fresh = std::make_unique<Run>();
  fresh->controller = c;
  fresh->controllerRef = controller;
  if (c) {
    const Graph& g = c->Graph();
    fresh->floats.reserve(g.parameters.size());
    fresh->triggers.reserve(g.parameters.size());
    fresh->layers.reserve(g.layers.size());
    for (const auto& p : g.parameters) {
      fresh->floats.push_back(p.value);
      fresh->triggers.push_back(0);
    }
    for (size_t i = 0; i < g.layers.size(); ++i) fresh->layers.push_back(FreshLayer(g, i));
  }
  auto* self = const_cast<Animator*>(this);
  AnimatorSystem* system = run_ ? run_->system : nullptr;
  if (run_) {
    Run* old = run_;
    if (LeaveRun(*self)) {
      if (old->system) old->system->Remove(*old);
      DeleteRun(old);
    }
  }
  bound_ = c;
  boundGeneration_ = c ? c->HandleGeneration() : 0;
  JoinRun(*self, *fresh.release());
  if (ticking_ && c) {
    if (!system && GetWorld()) system = &GetWorld()->Animators();
    if (system) system->Add(*run_);
  }
}

void Animator::JoinRun(Animator& a, Run& run) {
  a.run_ = &run;
  a.prevMember_ = nullptr;
  a.nextMember_ = run.firstMember;
  if (run.firstMember) run.firstMember->prevMember_ = &a;
  run.firstMember = &a;
  ++run.memberCount;
}

bool Animator::LeaveRun(Animator& a) {
  Run& run = *a.run_;
  if (a.prevMember_)
    a.prevMember_->nextMember_ = a.nextMember_;
  else
    run.firstMember = a.nextMember_;
  if (a.nextMember_) a.nextMember_->prevMember_ = a.prevMember_;
  a.prevMember_ = a.nextMember_ = nullptr;
  a.run_ = nullptr;
  return --run.memberCount == 0;
}

detail::AnimatorRun& Animator::Own() {
  Bind();
  if (run_->memberCount == 1) return *run_;
  Run* shared = run_;
  LeaveRun(*this);
  JoinRun(*this, *shared->CopyState().release());
  // Members of a ticking record tick; this one still does, on its own now.
  if (shared->system) shared->system->Add(*run_);
  return *run_;
}

void Animator::Settle() {
  Run* mine = run_;
  Run* last = g_lastChanged;
  // Joined only where the two are the same in everything a member sees and in whether they
  // tick.
  if (last && last != mine && last->system == mine->system && Joinable(*last, *mine)) {
    if (LeaveRun(*this)) {
      if (mine->system) mine->system->Remove(*mine);
      DeleteRun(mine);
    }
    JoinRun(*this, *last);
    return;
  }
  g_lastChanged = mine;
}

void Animator::StartTicking() {
  if (ticking_) return;
  World* w = GetWorld();
  if (!w) return;
  ticking_ = true;
  Bind();
  if (!run_->controller) {
    w->Animators().unbound_.emplace_back(this);  // nothing to advance until it has one
    return;
  }
  // A door's members start one after another from the record they share: each joins the
  // ticking record the one before it made instead of copying the shared one and merging back.
  AnimatorSystem& system = w->Animators();
  if (Run* last = g_lastChanged;
      run_->memberCount > 1 && last && last != run_ && last->system == &system &&
      (!run_->system || run_->system == &system) && Joinable(*last, *run_)) {
    LeaveRun(*this);
    JoinRun(*this, *last);
    return;
  }
  // The others sharing the record do not tick: this one goes on with a record of its own.
  Run& r = run_->memberCount > 1 ? Own() : *run_;
  if (!r.system) w->Animators().Add(r);
  Settle();
}

void Animator::StopTicking() {
  if (!ticking_) return;
  ticking_ = false;
  if (!run_ || !run_->system) return;
  if (run_->memberCount > 1) {
    // The rest go on ticking together; this one keeps a still copy.
    Run* shared = run_;
    LeaveRun(*this);
    JoinRun(*this, *shared->CopyState().release());
  } else {
    run_->system->Remove(*run_);
  }
}

void Animator::OnStart() { StartTicking(); }

void Animator::OnEnabled() {
  if (IsStarted()) StartTicking();
}

void Animator::OnDisabled() { StopTicking(); }

void Animator::OnDestroyed() { StopTicking(); }

Animator::~Animator() {
  ++deletedCount_;
  if (!run_) return;
  Run* r = run_;
  if (LeaveRun(*this)) {
    if (r->system) r->system->Remove(*r);
    DeleteRun(r);
  }
}

size_t Animator::SharedWith() const {
  Bind();
  return run_->memberCount;
}

int Animator::FindParameter(int32_t id, const char* operation) const {
  Bind();
  if (!bound_) {
    if (!warnedNoController_) {
      warnedNoController_ = true;
      Log::Warning("Animator->{0}: [{1}] has no controller; parameters are ignored", operation,
                   GetSceneObject().Name());
    }
    return -1;
  }
  const auto& params = bound_->Graph().parameters;
  for (size_t i = 0; i < params.size(); ++i)
    if (params[i].id == id) return static_cast<int>(i);
  if (!warned_) warned_ = std::make_unique<std::vector<int32_t>>();
  if (std::find(warned_->begin(), warned_->end(), id) == warned_->end()) {
    warned_->push_back(id);
    Log::Warning("Animator->{0}: parameter id [{1}] is not declared by the controller of [{2}]",
                 operation, id, GetSceneObject().Name());
  }
  return -1;
}

bool Animator::JoinsLastWhenFresh(int32_t id, float value) {
  Run* last = g_lastChanged;
  const AnimatorController* c = controller.Get();
  if (run_ || !last || !c || last->controller != c || !last->controllerRef) return false;
  // Where Bind would put a fresh record: in the world's ticking list if this one ticks.
  if (ticking_) {
    World* w = GetWorld();
    if (last->system != (w ? &w->Animators() : nullptr)) return false;
  } else if (last->system) {
    return false;
  }
  const Graph& g = c->Graph();
  size_t p = 0;
  while (p < g.parameters.size() && g.parameters[p].id != id) ++p;
  // An unknown id, or the value the record starts with, goes the long way, as before.
  if (p == g.parameters.size() || std::memcmp(&g.parameters[p].value, &value, sizeof(float)) == 0 ||
      !IsFreshWith(*last, g, p, value))
    return false;
  bound_ = c;
  boundGeneration_ = c->HandleGeneration();
  JoinRun(*this, *last);
  return true;
}

void Animator::SetFloat(int32_t id, float value) {
  // A door's new members set the same value first, one after another: each joins the record
  // the one before it made instead of binding a record of its own and merging it back.
  if (JoinsLastWhenFresh(id, value)) return;
  const int p = FindParameter(id, "SetFloat");
  if (p < 0) return;
  // The same value again changes nothing, and leaves the record shared.
  if (std::memcmp(&run_->floats[p], &value, sizeof(float)) == 0) return;
  // A door's members all change the same value of the record they share, one after another:
  // each joins the record the one before it made, without a copy of its own first.
  if (Run* last = g_lastChanged; run_->memberCount > 1 && last && last != run_ &&
                                 JoinsAfterChange(*last, *run_, static_cast<size_t>(p), value)) {
    LeaveRun(*this);
    JoinRun(*this, *last);
    return;
  }
  Own().floats[p] = value;
  Settle();
}

float Animator::GetFloat(int32_t id) const {
  const int p = FindParameter(id, "GetFloat");
  return p >= 0 ? run_->floats[p] : 0.0f;
}

void Animator::SetTrigger(int32_t id) {
  const int p = FindParameter(id, "SetTrigger");
  if (p >= 0 && !run_->triggers[p]) Own().triggers[p] = 1;
}

void Animator::ResetTrigger(int32_t id) {
  const int p = FindParameter(id, "ResetTrigger");
  if (p >= 0 && run_->triggers[p]) {
    Own().triggers[p] = 0;
    Settle();
  }
}

bool Animator::IsTriggerSet(int32_t id) const {
  const int p = FindParameter(id, "IsTriggerSet");
  return p >= 0 && run_->triggers[p];
}

void Animator::SetLayerWeight(int layer, float weight) {
  Bind();
  if (layer < 0 || layer >= static_cast<int>(run_->layers.size())) {
    Log::Warning("Animator->SetLayerWeight: [{0}] has no layer {1}", GetSceneObject().Name(),
                 layer);
    return;
  }
  const float w = std::isnan(weight) ? 0.0f : Clamp01(weight);
  if (std::memcmp(&run_->layers[layer].weight, &w, sizeof(float)) == 0) return;
  Own().layers[layer].weight = w;
  Settle();
}

float Animator::GetLayerWeight(int layer) const {
  Bind();
  if (layer < 0 || layer >= static_cast<int>(run_->layers.size())) return 0.0f;
  return run_->layers[layer].weight;
}

int Animator::LayerCount() const {
  Bind();
  return static_cast<int>(run_->layers.size());
}

const std::string& Animator::CurrentStateName(int layer) const {
  Bind();
  if (layer < 0 || layer >= static_cast<int>(run_->layers.size()) || run_->layers[layer].state < 0)
    return NoState();
  return bound_->Graph().layers[layer].states[run_->layers[layer].state].name;
}

float Animator::StateTime(int layer) const {
  Bind();
  if (layer < 0 || layer >= static_cast<int>(run_->layers.size())) return 0.0f;
  return run_->layers[layer].time;
}

void Animator::Play(std::string_view state, int layer) {
  Bind();
  const int s = layer >= 0 && layer < static_cast<int>(run_->layers.size())
                    ? FindState(bound_->Graph().layers[layer], state)
                    : -1;
  if (s < 0) {
    Log::Error("Animator->Play: [{0}] has no state [{1}] in layer {2}", GetSceneObject().Name(),
               state, layer);
    return;
  }
  Run& r = Own();
  r.layers[layer] = {s, 0.0f, r.layers[layer].weight};
  Settle();
}

Pose Animator::CurrentPose(double now, float phase) const { return CurrentPosePlan(now).At(phase); }

PosePlan Animator::CurrentPosePlan(double now) const {
  Bind();
  PosePlan plan;
  if (!bound_ || run_->layers.empty() || run_->layers[0].state < 0) return plan;
  const Graph& g = bound_->Graph();
  const Run::Layer& base = run_->layers[0];
  const int index = g.layers[0].states[base.state].pose;
  if (index < 0) return plan;
  const Graph::Pose& p = g.poses[index];
  plan.cycle = static_cast<float>(now) * g.poseCycle;
  const Graph::PoseValue* values[4] = {&p.lean, &p.bob, &p.arms, &p.stride};
  for (int k = 0; k < 4; ++k) {
    const Graph::PoseValue& v = *values[k];
    float x = v.value;
    if (v.grow > 0.0f) x = std::copysign(std::min(base.time * v.grow, std::abs(v.value)), v.value);
    if (v.scale >= 0) x *= Clamp01(run_->floats[v.scale]);
    plan.before[k] = x;
    plan.wave[k] = v.wave > 0.0f ? v.wave : 0.0f;
    plan.bounce[k] = v.bounce;
  }
  return plan;
}

// ---- the phase ----

AnimatorSystem::~AnimatorSystem() {
  for (Run* r : ticking_) r->system = nullptr;
}

void AnimatorSystem::Add(Run& run) {
  if (run.system) return;
  run.system = this;
  run.tickIndex = ticking_.size();
  ticking_.push_back(&run);
}

void AnimatorSystem::Remove(Run& run) {
  if (run.system != this) return;
  Run* last = ticking_.back();
  ticking_[run.tickIndex] = last;
  last->tickIndex = run.tickIndex;
  ticking_.pop_back();
  run.system = nullptr;
}

void AnimatorSystem::Update(float deltaTime) {
  if (!unbound_.empty()) {
    // Binding a controller puts the record of a ticking animator into the list.
    std::erase_if(unbound_, [](const Ref<Animator>& ref) {
      Animator* a = ref.Get();
      if (!a || !a->ticking_) return true;
      a->Bind();
      return a->run_->controller != nullptr;
    });
  }
  for (Run* r : ticking_) {
    // A controller destroyed under a record: each member rebinds (and stops) when next used.
    if (!r->controllerRef) continue;
    Tick(*r, deltaTime);
  }
  MergeSame();
}

void AnimatorSystem::MergeSame() {
  if (ticking_.size() < 2) return;
  // At most half full, so a probe ends soon at an empty place.
  size_t places = 16;
  while (places < 2 * ticking_.size()) places *= 2;
  seen_.assign(places, {0, nullptr});
  const size_t mask = places - 1;
  for (size_t i = 0; i < ticking_.size();) {
    Run* r = ticking_[i];
    // A pending trigger is this record's own business until a transition takes it.
    if (r->AnyTrigger()) {
      ++i;
      continue;
    }
    // The first record of a hash keeps its place; a later one of the same state merges into it.
    const uint64_t hash = StateHash(*r);
    size_t at = static_cast<size_t>(hash) & mask;
    while (seen_[at].second && seen_[at].first != hash) at = (at + 1) & mask;
    if (!seen_[at].second) {
      seen_[at] = {hash, r};
      ++i;
      continue;
    }
    if (seen_[at].second == r || !SameState(*seen_[at].second, *r)) {
      ++i;
      continue;
    }
    Run* into = seen_[at].second;
    while (r->firstMember) {
      Animator* a = r->firstMember;
      Animator::LeaveRun(*a);
      Animator::JoinRun(*a, *into);
    }
    Remove(*r);  // the last record moves to i: look at it next
    DeleteRun(r);
  }
}

void RegisterAnimatorComponents() {
  RegisterComponent<Animator>("Animator");
  RegisterAsset<AnimatorController>("AnimatorController");
}

}  // namespace Engine

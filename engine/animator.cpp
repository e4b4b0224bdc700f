#include "engine/animator.h"

#include "engine/component_type.h"
#include "engine/log.h"
#include "engine/scene_object.h"
#include "engine/world.h"

#include <algorithm>
#include <functional>
#include <cmath>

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
  std::vector<Parameter> parameters;
  std::vector<Layer> layers;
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

void AnimatorController::Fields(FieldVisitor& v) {
  v.Field("parameters", parameters);
  v.Field("layers", layers);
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

void Animator::Bind() const {
  const AnimatorController* c = controller.Get();
  if (c == bound_ && (c == nullptr || boundRef_)) return;
  bound_ = c;
  boundRef_ = controller;
  floats_.clear();
  triggers_.clear();
  layers_.clear();
  if (!c) return;
  const Graph& g = c->Graph();
  for (const auto& p : g.parameters) {
    floats_.push_back(p.value);
    triggers_.push_back(false);
  }
  for (const auto& l : g.layers) layers_.push_back({l.defaultState, 0.0f, l.weight});
  // The base layer always applies in full.
  if (!layers_.empty()) layers_[0].weight = 1.0f;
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
  if (std::find(warned_.begin(), warned_.end(), id) == warned_.end()) {
    warned_.push_back(id);
    Log::Warning("Animator->{0}: parameter id [{1}] is not declared by the controller of [{2}]",
                 operation, id, GetSceneObject().Name());
  }
  return -1;
}

void Animator::SetFloat(int32_t id, float value) {
  const int p = FindParameter(id, "SetFloat");
  if (p >= 0) floats_[p] = value;
}

float Animator::GetFloat(int32_t id) const {
  const int p = FindParameter(id, "GetFloat");
  return p >= 0 ? floats_[p] : 0.0f;
}

void Animator::SetTrigger(int32_t id) {
  const int p = FindParameter(id, "SetTrigger");
  if (p >= 0) triggers_[p] = true;
}

void Animator::ResetTrigger(int32_t id) {
  const int p = FindParameter(id, "ResetTrigger");
  if (p >= 0) triggers_[p] = false;
}

bool Animator::IsTriggerSet(int32_t id) const {
  const int p = FindParameter(id, "IsTriggerSet");
  return p >= 0 && triggers_[p];
}

void Animator::SetLayerWeight(int layer, float weight) {
  Bind();
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) {
    Log::Warning("Animator->SetLayerWeight: [{0}] has no layer {1}", GetSceneObject().Name(),
                 layer);
    return;
  }
  layers_[layer].weight = std::isnan(weight) ? 0.0f : Clamp01(weight);
}

float Animator::GetLayerWeight(int layer) const {
  Bind();
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return 0.0f;
  return layers_[layer].weight;
}

int Animator::LayerCount() const {
  Bind();
  return static_cast<int>(layers_.size());
}

const std::string& Animator::CurrentStateName(int layer) const {
  Bind();
  if (layer < 0 || layer >= static_cast<int>(layers_.size()) || layers_[layer].state < 0)
    return NoState();
  return bound_->Graph().layers[layer].states[layers_[layer].state].name;
}

float Animator::StateTime(int layer) const {
  Bind();
  if (layer < 0 || layer >= static_cast<int>(layers_.size())) return 0.0f;
  return layers_[layer].time;
}

void Animator::Play(std::string_view state, int layer) {
  Bind();
  const int s = layer >= 0 && layer < static_cast<int>(layers_.size())
                    ? FindState(bound_->Graph().layers[layer], state)
                    : -1;
  if (s < 0) {
    Log::Error("Animator->Play: [{0}] has no state [{1}] in layer {2}", GetSceneObject().Name(),
               state, layer);
    return;
  }
  layers_[layer] = {s, 0.0f, layers_[layer].weight};
}

void Animator::OnFrame() {
  Bind();
  if (!bound_) return;
  const Graph& g = bound_->Graph();
  const float dt = Time::DeltaTime();
  const auto holds = [&](const Graph::Transition& t, const Graph::State& from, float time) {
    if (t.exitTime >= 0.0f && time + static_cast<float>(kTimeEpsilon) < t.exitTime * from.length) return false;
    for (const Graph::Condition& c : t.conditions) {
      switch (c.mode) {
        case AnimatorConditionMode::Greater:
          if (!(floats_[c.parameter] > c.threshold)) return false;
          break;
        case AnimatorConditionMode::Less:
          if (!(floats_[c.parameter] < c.threshold)) return false;
          break;
        case AnimatorConditionMode::Trigger:
          if (!triggers_[c.parameter]) return false;
          break;
      }
    }
    return true;
  };
  for (size_t li = 0; li < g.layers.size(); ++li) {
    const Graph::Layer& layer = g.layers[li];
    LayerRun& run = layers_[li];
    if (run.state < 0) continue;
    run.time += dt;
    const Graph::State& current = layer.states[run.state];
    const Graph::Transition* taken = nullptr;
    for (const Graph::Transition& t : layer.any)
      if ((t.to != run.state || t.toSelf) && holds(t, current, run.time)) {
        taken = &t;
        break;
      }
    if (!taken)
      for (const Graph::Transition& t : current.out)
        if (holds(t, current, run.time)) {
          taken = &t;
          break;
        }
    if (!taken) continue;
    for (const Graph::Condition& c : taken->conditions)
      if (c.mode == AnimatorConditionMode::Trigger) triggers_[c.parameter] = false;
    run.state = taken->to;
    run.time = 0.0f;
  }
}

void RegisterAnimatorComponents() {
  RegisterComponent<Animator>("Animator");
  RegisterAsset<AnimatorController>("AnimatorController");
}

}  // namespace Engine

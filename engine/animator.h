// Animators: float parameters, triggers and layer weights driving a small state machine per
// layer, read from an AnimatorController data asset.
//   1. level data: {"type": "Animator", "controller": {"resource": "anim/runner"}}
//   2. const int32_t speed = Animator::StringToHash("speed");  // once, then by id
//   3. animator.SetFloat(speed, 1.0f);  animator.SetTrigger(Animator::StringToHash("win"));
//   4. animator.SetLayerWeight(1, 0.0f);  animator.CurrentStateName();  // "Run"
//   5. const Pose p = animator.CurrentPose(world.Now(), phase);  // what a renderer bends the body
//   by
// Each frame, in the world's animator phase right after every component's OnFrame, every layer
// takes at most one transition: the first "any state" transition whose conditions hold, else
// the first of the current state's. Taking a transition consumes the triggers it tested.
// Headless, a state is a name and a clip length; the controller's pose table gives a state of
// the base layer the body's pose, so a renderer draws from data and never from state names.
// Animators of one controller that are in the same states for the same time, with the same
// parameter values and weights and no trigger set, share one record and advance as one: a crowd
// of thousands costs a tick per distinct record. Any change to one of them gives it its own.
#pragma once

#include "engine/component.h"
#include "engine/data_asset.h"
#include "engine/field_visitor.h"
#include "engine/wave_sine.h"

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Engine {

enum class AnimatorParameterType { Float, Trigger };
enum class AnimatorConditionMode {
  Greater,  // the float parameter is above the threshold
  Less,     // the float parameter is below the threshold
  Trigger,  // the trigger is set
};

}  // namespace Engine

ENGINE_ENUM_NAMES(Engine::AnimatorParameterType, {"Float", Float}, {"Trigger", Trigger});
ENGINE_ENUM_NAMES(Engine::AnimatorConditionMode, {"Greater", Greater}, {"Less", Less},
                  {"Trigger", Trigger});

namespace Engine {

struct AnimatorParameter {
  std::string name;
  AnimatorParameterType type = AnimatorParameterType::Float;
  float value = 0.0f;  // a float's starting value; unused for triggers
  void Fields(FieldVisitor& v);
};

struct AnimatorCondition {
  std::string parameter;
  AnimatorConditionMode mode = AnimatorConditionMode::Greater;
  float threshold = 0.0f;  // for Greater and Less
  void Fields(FieldVisitor& v);
};

struct AnimatorTransition {
  std::string from;  // the source state; unused in a layer's anyState list
  std::string to;
  std::vector<AnimatorCondition> conditions;  // all must hold; none: only exitTime gates it
  // Fraction of the source state's length that must have played first, >= 0; < 0: none.
  float exitTime = -1.0f;
  bool canTransitionToSelf = false;  // an any-state transition may re-enter its own target
  void Fields(FieldVisitor& v);
};

struct AnimatorState {
  std::string name;
  float length = 0.0f;  // seconds of its clip, >= 0; what exitTime is measured against
  void Fields(FieldVisitor& v);
};

struct AnimatorLayer {
  std::string name;
  float weight = 1.0f;       // starting weight, 0..1
  std::string defaultState;  // empty: the first state
  std::vector<AnimatorState> states;
  std::vector<AnimatorTransition> transitions;
  std::vector<AnimatorTransition> anyState;  // tested before the current state's own
  void Fields(FieldVisitor& v);
};

// One value of a state's pose: `value`, reached at `grow` per second of the state's time,
// times a float parameter clamped to 0..1, times a wave of the controller's pose cycle; each
// part optional.
struct AnimatorPoseValue {
  float value = 0.0f;    // rad for the turns, m for the bob
  float grow = 0.0f;     // per second of state time, from 0 towards `value`, >= 0; 0: at once
  std::string scaledBy;  // a float parameter scaling the value, clamped to 0..1; empty: none
  // Times the pose cycle, >= 0: the value is multiplied by sin(wave * cycle); 0: no wave.
  float wave = 0.0f;
  bool bounce = false;  // the wave's size alone, |sin|: a hop that never dips below rest
  void Fields(FieldVisitor& v);
};

// The pose of one state of the base layer.
struct AnimatorStatePose {
  std::string state;
  AnimatorPoseValue lean;    // rad, the body tipped forwards about the feet
  AnimatorPoseValue bob;     // m, the body lifted
  AnimatorPoseValue arms;    // rad, both arms raised forwards from hanging
  AnimatorPoseValue stride;  // rad, the left arm and leg swung forwards, the right ones back
  void Fields(FieldVisitor& v);
};

// A body's pose at one moment, evaluated from the pose table; all 0 is the rest pose.
struct Pose {
  float lean = 0.0f;    // rad, forwards
  float bob = 0.0f;     // m, up
  float arms = 0.0f;    // rad, raised forwards
  float stride = 0.0f;  // rad, the left arm and leg forwards, the right ones back
};

// What a pose at one moment is made of before each body's phase: the part every animator
// sharing a record has in common, so a crowd of thousands works it out once per record and
// frame and each member only its wave. At(phase) is CurrentPose(now, phase) to the bit.
struct PosePlan {
  float before[4] = {0, 0, 0, 0};  // lean, bob, arms, stride before their waves
  float wave[4] = {0, 0, 0, 0};    // times the pose cycle, > 0; 0: no wave
  bool bounce[4] = {false, false, false, false};
  float cycle = 0.0f;  // rad, the world time's part of the pose cycle

  Pose At(float phase) const {
    const float c = cycle + phase;
    float out[4];
    // Values waving at the same rate share one sine (a runner's bob and swing do).
    float lastWave = 0.0f;
    float lastSine = 0.0f;
    for (int k = 0; k < 4; ++k) {
      out[k] = before[k];
      if (wave[k] > 0.0f) {
        if (wave[k] != lastWave) {
          lastWave = wave[k];
          lastSine = WaveSine(c * wave[k]);
        }
        out[k] *= bounce[k] ? std::abs(lastSine) : lastSine;
      }
    }
    return {out[0], out[1], out[2], out[3]};
  }
};

namespace detail {
struct AnimatorGraph;
struct AnimatorRun;
}  // namespace detail

// The data asset. Layer 0 is the base layer.
class AnimatorController final : public DataAsset {
 public:
  std::vector<AnimatorParameter> parameters;
  std::vector<AnimatorLayer> layers;
  float poseCycle = 0.0f;  // rad per second of world time that every pose's wave turns at, >= 0
  std::vector<AnimatorStatePose> poses;  // a state without a pose stands at rest

  void Fields(FieldVisitor& v) override;
  // Every state, default state, condition and pose names something declared, and every pose
  // number is in its range.
  bool Validate(std::string& problem) const override;
  // The states and transitions resolved to indices and parameter ids, built on first use and
  // shared by every animator; names that lead nowhere are logged then and left out. Edits to
  // the fields after the first use are not seen.
  const detail::AnimatorGraph& Graph() const;

 private:
  mutable std::shared_ptr<const detail::AnimatorGraph> graph_;
};

class Animator final : public Component {
 public:
  Ref<AnimatorController> controller;

  // A stable 32-bit id of a parameter name (FNV-1a), the same on every run and platform.
  static int32_t StringToHash(std::string_view name);

  // Parameters by id or by name. An id the controller does not declare is warned about once
  // per animator and ignored; a float that was never set reads its starting value.
  void SetFloat(int32_t id, float value);
  void SetFloat(std::string_view name, float value) { SetFloat(StringToHash(name), value); }
  float GetFloat(int32_t id) const;
  float GetFloat(std::string_view name) const { return GetFloat(StringToHash(name)); }
  // A trigger stays set until a transition that tests it is taken, or until reset.
  void SetTrigger(int32_t id);
  void SetTrigger(std::string_view name) { SetTrigger(StringToHash(name)); }
  void ResetTrigger(int32_t id);
  void ResetTrigger(std::string_view name) { ResetTrigger(StringToHash(name)); }
  bool IsTriggerSet(int32_t id) const;

  // weight: 0..1 (clamped). A layer the controller does not have is warned about and ignored.
  void SetLayerWeight(int layer, float weight);
  float GetLayerWeight(int layer) const;  // 0 for a layer that does not exist
  int LayerCount() const;

  // The state a layer is in: empty without a controller or states.
  const std::string& CurrentStateName(int layer = 0) const;
  // Seconds spent in that state.
  float StateTime(int layer = 0) const;
  // Jumps a layer to a state by name at once (state time 0); an unknown name is an error.
  void Play(std::string_view state, int layer = 0);
  // The pose of the base layer's state at world time `now` (s). `phase` (rad) is added to the
  // pose cycle, so animators in step need not bob in step. At rest without a pose.
  Pose CurrentPose(double now, float phase = 0.0f) const;
  // CurrentPose in two steps, for a crowd: the plan is the same for every animator whose
  // PoseRecord is the same, until something of the world changes.
  PosePlan CurrentPosePlan(double now) const;
  // Inline, as a crowd's renderer asks it of every member each frame.
  const void* PoseRecord() const {
    if (!IsBound()) Bind();
    return run_;
  }

  // How many animators share this one's record (1: it has its own).
  size_t SharedWith() const;

  // Animators deleted so far in this process. A loop that keeps animator pointers from frame to
  // frame trusts them while it has not moved, instead of checking each one's handle.
  static uint64_t DeletedCount() { return deletedCount_; }

  void Fields(FieldVisitor& v) override;
  void OnStart() override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnDestroyed() override;
  ~Animator() override;

 private:
  friend class AnimatorSystem;
  // Builds the run-time state when the controller is new or was replaced.
  void Bind() const;
  // The run-time state is for the controller as it is now.
  bool IsBound() const {
    const AnimatorController* c = controller.Get();
    return run_ && c == bound_ && (c == nullptr || c->HandleGeneration() == boundGeneration_);
  }
  // Gives this animator a record of its own before it changes it.
  detail::AnimatorRun& Own();
  // After a change of this animator's record: joins the record changed last when the two are
  // now in the same state, else becomes that record.
  void Settle();
  void StartTicking();
  void StopTicking();
  // Member lists of the records are threaded through the animators: no list to allocate.
  static void JoinRun(Animator& a, detail::AnimatorRun& run);
  // Takes `a` out of its record; true when that left the record without members.
  static bool LeaveRun(Animator& a);
  int FindParameter(int32_t id, const char* operation) const;
  // A fresh animator's first change of float `id` to `value`, when it would leave it in the
  // state of the record changed last: joins that record without one of its own first.
  bool JoinsLastWhenFresh(int32_t id, float value);

  // Run-time state, built lazily from the controller, so even reads of a fresh animator see
  // the controller's starting values; shared while it is the same as other animators'.
  // The small fields last, side by side: every crowd member has an animator.
  mutable const AnimatorController* bound_ = nullptr;
  mutable detail::AnimatorRun* run_ = nullptr;
  mutable Animator* prevMember_ = nullptr;  // neighbours in run_'s member list
  mutable Animator* nextMember_ = nullptr;
  mutable std::unique_ptr<std::vector<int32_t>> warned_;  // ids already warned about; rare
  mutable uint32_t boundGeneration_ = 0;  // of bound_, to tell a new controller at its address
  bool ticking_ = false;                  // started, enabled and active: advances each frame
  mutable bool warnedNoController_ = false;
  static inline uint64_t deletedCount_ = 0;
};

// The world's animator phase: advances every distinct record once, then lets records that
// have become the same merge.
class AnimatorSystem {
 public:
  AnimatorSystem() = default;
  ~AnimatorSystem();
  AnimatorSystem(const AnimatorSystem&) = delete;
  AnimatorSystem& operator=(const AnimatorSystem&) = delete;

  void Update(float deltaTime);
  // Records advanced per frame: one per group of animators in step.
  size_t TickingRecords() const { return ticking_.size(); }

 private:
  friend class Animator;
  void Add(detail::AnimatorRun& run);
  void Remove(detail::AnimatorRun& run);
  void MergeSame();
  std::vector<detail::AnimatorRun*> ticking_;
  // MergeSame's table of the first record seen per state hash (open addressing, empty where
  // the record is nullptr), kept between frames: a door's new records each take a place in it.
  std::vector<std::pair<uint64_t, detail::AnimatorRun*>> seen_;
  // Ticking animators without a controller: looked at each frame, so one given a controller
  // later starts from that frame on, as it would have on its own.
  std::vector<Ref<Animator>> unbound_;
};

void RegisterAnimatorComponents();

}  // namespace Engine

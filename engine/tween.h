// Tweens: values driven from where they are to a target over game time, and delayed calls.
//   1. Tween::LocalMove(crown, {0, 3, 0}, 0.5f, {.ease = Ease::SineInOut, .loops = -1,
//                                                .loopMode = LoopMode::PingPong});
//   2. Tween::LocalRotateZ(joint, 0.0f, fallTime, {.ease = Ease::QuartIn});
//   3. Tween::Fade(canvasGroup, 1.0f, 0.5f, {.onComplete = [this] { _isShowed = true; }});
//   4. Tween::DelayedCall(1.0f, [] { ShowReplayButton(); }, this);  // dropped if `this` dies
// A tween started at game time T stands at elapsed = Now - T in each tween phase, so the frame
// that started it adds nothing; it completes in the first tween phase with elapsed >= its
// duration, at its exact end value, and only then calls onComplete (on the main thread, where
// it may start new tweens). A tween whose target has been destroyed is dropped silently.
#pragma once

#include "engine/math.h"
#include "engine/object.h"

#include <cstdint>
#include <deque>
#include <functional>

namespace Engine {

class World;
class Transform;

// Progress curves over normalised time t in [0, 1]; each gives 0 at 0 and 1 at 1.
enum class Ease {
  Linear,     // t
  SineInOut,  // (1 - cos(pi t)) / 2: slow start, slow end
  QuadIn,     // t^2
  QuadOut,    // 1 - (1 - t)^2
  QuartIn,    // t^4: slow start, full speed at the end
};

// The eased progress at normalised time t (clamped to [0, 1]).
float EaseValue(Ease ease, float t);

enum class LoopMode {
  Restart,   // every play runs from the start value to the end value
  PingPong,  // every second play runs back: the same curve in reverse time
};

struct TweenOptions {
  Ease ease = Ease::Linear;
  int loops = 1;  // plays of the duration, >= 1; -1 loops without end (no completion then)
  LoopMode loopMode = LoopMode::Restart;
  std::function<void()> onComplete;  // once, after the end value is set; not on a plain kill
};

// Names one running tween; stays valid (and inactive) after the tween has ended.
class TweenHandle {
 public:
  TweenHandle() = default;
  explicit TweenHandle(uint64_t id) : id_(id) {}
  bool IsActive() const;
  // Stops the tween; `complete` first sets its end value and calls onComplete.
  void Kill(bool complete = false) const;
  uint64_t Id() const { return id_; }

 private:
  uint64_t id_ = 0;
};

class TweenSystem {
 public:
  explicit TweenSystem(World& world);
  ~TweenSystem();
  // The tween phase: every running tween moves to its value for this frame.
  void Update();

  // A tween calling `apply` with the eased progress (exactly 0 at the start value, exactly 1
  // at the end value). A set `target` that dies drops the tween; an unset one never does.
  // duration: seconds; <= 0 completes in the first tween phase.
  TweenHandle Add(Ref<Object> target, std::function<void(float progress)> apply, float duration,
                  TweenOptions options);
  bool IsActive(uint64_t id) const;
  void Kill(uint64_t id, bool complete);
  // Kills every tween on `target`, and for a scene object also those on its transform.
  // Returns how many were killed.
  int KillTarget(const Object& target, bool complete);
  // Tweens and delayed calls still running.
  int ActiveCount() const;

 private:
  struct Running {
    uint64_t id;
    Ref<Object> target;
    std::function<void(float)> apply;  // empty for a delayed call
    std::function<void()> onComplete;
    double start;    // game time it was added, seconds
    float duration;  // seconds of one play, >= 0
    Ease ease;
    int loops;  // >= 1, or -1 without end
    LoopMode loopMode;
    bool done = false;  // completed or killed; removed at the end of the phase
  };
  Running* Find(uint64_t id);
  const Running* Find(uint64_t id) const;
  // Sets the end value and calls onComplete; `r` is marked done first.
  void Finish(Running& r);

  World& world_;
  // In order of ids. A deque, so that callbacks adding tweens during the phase never move
  // the one being run.
  std::deque<Running> running_;
  uint64_t nextId_ = 1;
};

// The facade game code calls; each works on the current world's TweenSystem.
class Tween {
 public:
  // duration: seconds, >= 0. Start values are read when the call is made.
  static TweenHandle Move(Transform& t, Vec3 to, float duration, TweenOptions o = {});
  static TweenHandle LocalMove(Transform& t, Vec3 to, float duration, TweenOptions o = {});
  // One world coordinate; the other two are left to whatever else moves the transform.
  static TweenHandle MoveX(Transform& t, float to, float duration, TweenOptions o = {});
  static TweenHandle MoveY(Transform& t, float to, float duration, TweenOptions o = {});
  static TweenHandle MoveZ(Transform& t, float to, float duration, TweenOptions o = {});
  // Turns about the local z axis to the local Euler z angle `degrees`, the short way round;
  // the x and y angles stay as they were at the start.
  static TweenHandle LocalRotateZ(Transform& t, float degrees, float duration, TweenOptions o = {});
  // Any float: `get` gives the start value now, `set` receives each frame's value. Dropped
  // when `target` (if set) dies, so get and set may use it freely.
  static TweenHandle To(Ref<Object> target, std::function<float()> get,
                        std::function<void(float)> set, float to, float duration,
                        TweenOptions o = {});
  // Fades anything with float Alpha() / SetAlpha(float), such as a canvas group.
  template <class Group>
  static TweenHandle Fade(Group& group, float alpha, float duration, TweenOptions o = {}) {
    Group* g = &group;
    return To(
        Ref<Group>(g), [g] { return g->Alpha(); }, [g](float a) { g->SetAlpha(a); }, alpha,
        duration, std::move(o));
  }
  // Calls `callback` once `seconds` of game time have passed (in the tween phase). A set
  // `owner` that dies first drops the call.
  static TweenHandle DelayedCall(float seconds, std::function<void()> callback,
                                 Ref<Object> owner = {});
  // Kills every tween on `target` (a scene object's include its transform's); returns how many.
  static int Kill(const Object& target, bool complete = false);
};

// Tweens bring no component or asset types; kept so start-up treats every facility alike.
void RegisterTweenComponents();

}  // namespace Engine

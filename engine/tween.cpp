/*
 * Drives values towards a target over game time. The facade calls read a start value, wrap it in a
 * lambda that writes the mixed value for a progress k, and queue that through Add in the current
 * world's system. Update turns elapsed time into eased progress for the queued entries and hands
 * ended ones to Finish, which writes the final value and calls onComplete. Killed and ended
 * entries are only flagged done in the shared queue; Update erases them after its walk, so entries
 * keep their place while callbacks run.
 */
#include "engine/tween.h"

#include "engine/scene_object.h"
#include "engine/transform.h"
#include "engine/world.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Engine {
namespace {

// a at progress 0, b at progress 1, both exactly.
float Mix(float a, float b, float k) {
  // The early returns give the ends without the rounding of the sum below, and hold a k outside
  // 0..1 to the nearer end.
  if (k <= 0.0f) return a;
  if (k >= 1.0f) return b;
  return a + (b - a) * k;
}

Vec3 Mix(Vec3 a, Vec3 b, float k) { return {Mix(a.x, b.x, k), Mix(a.y, b.y, k), Mix(a.z, b.z, k)}; }

// The signed turn from `from` to `to` in degrees, in (-180, 180].
float ShortTurn(float from, float to) {
  // fmod leaves d within (-360, 360), so a single correction by 360 is enough. From 350 to 10, d
  // is -340 and becomes 20; a d of -180 becomes 180.
  float d = std::fmod(to - from, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  if (d <= -180.0f) d += 360.0f;
  return d;
}

TweenHandle MoveAxis(Transform& t, int axis, float to, float duration, TweenOptions o) {
  const float from = t.Position()[axis];
  // The lambda holds a bare pointer. Passing the transform as the target as well is what stops
  // Update and Finish from calling the lambda once the transform is gone.
  Transform* tp = &t;
  return World::Current().Tweens().Add(
      Ref<Object>(tp),
      [tp, axis, from, to](float k) {
        // Read afresh at each step, so that tweens on different axes of one transform can run side
        // by side without undoing each other.
        Vec3 p = tp->Position();
        p[axis] = Mix(from, to, k);
        tp->SetPosition(p);
      },
      duration, std::move(o));
}

}  // namespace

float EaseValue(Ease ease, float t) {
  if (!(t > 0.0f)) return 0.0f;  // also NaN
  if (t >= 1.0f) return 1.0f;
  switch (ease) {
    case Ease::Linear: return t;
    case Ease::SineInOut: return 0.5f * (1.0f - std::cos(kPi * t));
    case Ease::QuadIn: return t * t;
    // Equal to 1 - (1 - t)^2: at t = 0.5 both give 0.75.
    case Ease::QuadOut: return t * (2.0f - t);
    case Ease::QuartIn: return (t * t) * (t * t);
  }
  return t;
}

// ---- handles ----

bool TweenHandle::IsActive() const {
  // A handle holds only an id and asks the world that is current at the time of the call. Id 0
  // marks an empty handle, as Add counts from 1.
  World* w = World::CurrentOrNull();
  return id_ != 0 && w && w->Tweens().IsActive(id_);
}

void TweenHandle::Kill(bool complete) const {
  if (World* w = World::CurrentOrNull(); w && id_ != 0) w->Tweens().Kill(id_, complete);
}

// ---- the system ----

TweenSystem::TweenSystem(World& world) : world_(world) {}

TweenSystem::~TweenSystem() = default;

TweenHandle TweenSystem::Add(Ref<Object> target, std::function<void(float)> apply, float duration,
                             TweenOptions options) {
  if (target.IsSet() && !target) return {};  // a dead target: nothing to run
  Running r;
  r.id = nextId_++;
  r.target = target;
  r.apply = std::move(apply);
  r.onComplete = std::move(options.onComplete);
  r.start = world_.Now();
  // A NaN or infinite duration would keep the end test in Update false for good, so it is treated
  // as 0, like a negative one.
  r.duration = std::isfinite(duration) ? std::max(duration, 0.0f) : 0.0f;
  r.ease = options.ease;
  // Any negative count is stored as -1, and 0 is raised to one play.
  r.loops = options.loops < 0 ? -1 : std::max(options.loops, 1);
  r.loopMode = options.loopMode;
  // Endless plays of nothing would never complete and never move; one play ends it.
  if (r.duration == 0.0f) r.loops = 1;
  running_.push_back(std::move(r));
  return TweenHandle(running_.back().id);
}

TweenSystem::Running* TweenSystem::Find(uint64_t id) {
  // The binary search relies on Add appending rising ids and on erasing that keeps their order.
  // For an id already erased it stops at a later entry, hence the equality test.
  const auto it = std::lower_bound(running_.begin(), running_.end(), id,
                                   [](const Running& r, uint64_t i) { return r.id < i; });
  return it != running_.end() && it->id == id ? &*it : nullptr;
}

const TweenSystem::Running* TweenSystem::Find(uint64_t id) const {
  return const_cast<TweenSystem*>(this)->Find(id);
}

bool TweenSystem::IsActive(uint64_t id) const {
  const Running* r = Find(id);
  // A tween whose target has died counts as inactive at once, even before Update has flagged it.
  return r && !r->done && !(r->target.IsSet() && !r->target);
}

void TweenSystem::Finish(Running& r) {
  // Set before any callback runs, so that a Kill of the same id from inside one returns early
  // instead of finishing twice.
  r.done = true;
  if (r.target.IsSet() && !r.target) return;
  // An even number of ping-pong plays ends back at the start value.
  const bool backAtStart = r.loopMode == LoopMode::PingPong && r.loops > 0 && r.loops % 2 == 0;
  // With 2 ping-pong plays the second runs back, so 0 is applied; with 3 the last runs forward and
  // 1 is applied. An endless tween completed through Kill has loops at -1 and also gets 1.
  if (r.apply) r.apply(backAtStart ? 0.0f : 1.0f);
  // Moved out first: the callback may add tweens or kill this one again.
  std::function<void()> done = std::move(r.onComplete);
  if (done) done();
}

void TweenSystem::Kill(uint64_t id, bool complete) {
  Running* r = Find(id);
  if (!r || r->done) return;
  if (complete) {
    Finish(*r);
  } else {
    r->done = true;
  }
}

int TweenSystem::KillTarget(const Object& target, bool complete) {
  const Object* also = nullptr;
  // Move, LocalRotateZ and the like register the transform as their target, not the scene object,
  // so both have to be matched.
  if (const auto* so = dynamic_cast<const SceneObject*>(&target)) also = &so->GetTransform();
  const Ref<Object> a(const_cast<Object*>(&target));
  const Ref<Object> b(const_cast<Object*>(also));
  // By id, not by reference: completion callbacks may add tweens while this runs.
  std::vector<uint64_t> ids;
  for (const Running& r : running_)
    if (!r.done && r.target.IsSet() && (r.target == a || (also && r.target == b)))
      ids.push_back(r.id);
  // Kill looks each id up anew, so an entry already ended by an earlier one's callback is skipped.
  for (uint64_t id : ids) Kill(id, complete);
  return static_cast<int>(ids.size());
}

int TweenSystem::ActiveCount() const {
  int n = 0;
  for (const Running& r : running_)
    if (!r.done && !(r.target.IsSet() && !r.target)) ++n;
  return n;
}

void TweenSystem::Update() {
  const double now = world_.Now();
  // Tweens added by callbacks during this walk join it at once: they stand at elapsed 0, and
  // a zero-length one completes here, as it would have if added before the phase.
  for (size_t i = 0; i < running_.size(); ++i) {
    // Appending to a deque invalidates its iterators but not references to its elements, hence the
    // index loop with r held across callbacks.
    Running& r = running_[i];
    if (r.done) continue;
    if (r.target.IsSet() && !r.target) {
      r.done = true;  // the target died: dropped without a word
      continue;
    }
    const double elapsed = std::max(now - r.start, 0.0);
    // Endless tweens never pass this test. For the others the end is duration times loops: 0.5 s
    // with 3 loops ends at 1.5 s.
    if (r.loops > 0 && elapsed + kTimeEpsilon >= static_cast<double>(r.duration) * r.loops) {
      Finish(r);
      continue;
    }
    if (!r.apply) continue;  // a delayed call waiting
    // The duration is above 0 here, because Add gives a zero-length tween one play and the test
    // above has finished it. At elapsed 0.6 with duration 0.5, plays is 1.2: play 1, with u at
    // 0.2.
    const double plays = elapsed / r.duration;
    const double play = std::floor(plays);
    const float u = static_cast<float>(plays - play);
    // Plays count from 0, so the odd ones run back: play 1 with u at 0.2 is eased at 0.8.
    const bool back = r.loopMode == LoopMode::PingPong && std::fmod(play, 2.0) == 1.0;
    r.apply(EaseValue(r.ease, back ? 1.0f - u : u));
  }
  std::erase_if(running_, [](const Running& r) { return r.done; });
}

// ---- the facade ----

TweenHandle Tween::Move(Transform& t, Vec3 to, float duration, TweenOptions o) {
  const Vec3 from = t.Position();
  Transform* tp = &t;
  return World::Current().Tweens().Add(
      Ref<Object>(tp), [tp, from, to](float k) { tp->SetPosition(Mix(from, to, k)); }, duration,
      std::move(o));
}

TweenHandle Tween::LocalMove(Transform& t, Vec3 to, float duration, TweenOptions o) {
  const Vec3 from = t.LocalPosition();
  Transform* tp = &t;
  return World::Current().Tweens().Add(
      Ref<Object>(tp), [tp, from, to](float k) { tp->SetLocalPosition(Mix(from, to, k)); },
      duration, std::move(o));
}

TweenHandle Tween::MoveX(Transform& t, float to, float duration, TweenOptions o) {
  return MoveAxis(t, 0, to, duration, std::move(o));
}

TweenHandle Tween::MoveY(Transform& t, float to, float duration, TweenOptions o) {
  return MoveAxis(t, 1, to, duration, std::move(o));
}

TweenHandle Tween::MoveZ(Transform& t, float to, float duration, TweenOptions o) {
  return MoveAxis(t, 2, to, duration, std::move(o));
}

TweenHandle Tween::LocalRotateZ(Transform& t, float degrees, float duration, TweenOptions o) {
  // Ry * Rx * Rz: changing the Euler z angle alone turns about the local z axis.
  const Vec3 start = t.LocalEulerAngles();
  const float turn = ShortTurn(start.z, degrees);
  Transform* tp = &t;
  return World::Current().Tweens().Add(
      Ref<Object>(tp),
      [tp, start, turn, degrees](float k) {
        // The last step writes `degrees` itself, since start.z + turn can be a full turn away from
        // it: from 350 to 10 the steps climb towards 370, then 10 is set.
        const float z = k >= 1.0f ? degrees : start.z + turn * k;
        tp->SetLocalEulerAngles({start.x, start.y, z});
      },
      duration, std::move(o));
}

TweenHandle Tween::To(Ref<Object> target, std::function<float()> get,
                      std::function<void(float)> set, float to, float duration, TweenOptions o) {
  // The target is tested before get() is called below, as get may read from it.
  if ((target.IsSet() && !target) || !get || !set) return {};
  const float from = get();
  return World::Current().Tweens().Add(
      target, [set = std::move(set), from, to](float k) { set(Mix(from, to, k)); }, duration,
      std::move(o));
}

TweenHandle Tween::DelayedCall(float seconds, std::function<void()> callback, Ref<Object> owner) {
  if (!callback) return {};
  // A delayed call is a tween with no apply function, whose only effect is its completion after
  // `seconds`.
  return World::Current().Tweens().Add(owner, nullptr, seconds,
                                       {.onComplete = std::move(callback)});
}

int Tween::Kill(const Object& target, bool complete) {
  World* w = World::CurrentOrNull();
  return w ? w->Tweens().KillTarget(target, complete) : 0;
}

void RegisterTweenComponents() {}

}  // namespace Engine

/*
 * Plays a timeline asset by posing bound objects along keyed tracks and calling string methods at
 * set times. Play gathers the signals of all tracks into one time-ordered cue list; then
 * TimelineSystem::Update hands each enabled director the world's time, and Advance walks from cue
 * to cue, posing before it fires, and poses once more at the end of the span. A fired method may
 * pause, stop or restart the same director, so Advance checks for that after each call. Enabling
 * and disabling put a director on the system's list and take it off.
 */
#include "engine/timeline.h"

#include "engine/component_type.h"
#include "engine/field_visitor.h"
#include "engine/log.h"
#include "engine/scene_object.h"
#include "engine/transform.h"
#include "engine/type_name.h"
#include "engine/world.h"

#include <algorithm>

namespace Engine {
namespace {

// The track's pose at `time`: linear between the keys around it, held beyond the ends.
void Sample(const std::vector<TimelineTransformKey>& keys, float time, Vec3& position,
            Vec3& rotation) {
  // Keys must be sorted by time and not empty. With keys at 0 and 2, time 0.5 gives f = 0.25; of
  // two keys at one time the later in the list holds from that time on, which makes a jump.
  const auto after =
      std::upper_bound(keys.begin(), keys.end(), time,
                       [](float t, const TimelineTransformKey& k) { return t < k.time; });
  if (after == keys.begin() || after == keys.end()) {
    const TimelineTransformKey& k = after == keys.begin() ? keys.front() : keys.back();
    position = k.position;
    rotation = k.rotation;
    return;
  }
  const TimelineTransformKey& a = *(after - 1);
  const TimelineTransformKey& b = *after;
  const float f = (time - a.time) / (b.time - a.time);  // b.time > a.time: upper_bound
  position = Lerp(a.position, b.position, f);
  rotation = Lerp(a.rotation, b.rotation, f);
}

// The component of `target` (a component, or the first of a scene object's that has one)
// with a string method `method`.
Component* Receiver(Object& target, const std::string& method) {
  if (auto* c = dynamic_cast<Component*>(&target))
    return c->Type().stringMethods.count(method) ? c : nullptr;
  if (auto* so = dynamic_cast<SceneObject*>(&target))
    for (const auto& c : so->Components())
      if (c->Type().stringMethods.count(method)) return c.get();
  return nullptr;
}

}  // namespace

// ---- level data ----

void TimelineTransformKey::Fields(FieldVisitor& v) {
  v.Field("time", time);
  v.Field("position", position);
  v.Field("rotation", rotation);
}

void TimelineTransformTrack::Fields(FieldVisitor& v) {
  v.Field("name", name);
  v.Field("animatePosition", animatePosition);
  v.Field("animateRotation", animateRotation);
  v.Field("keys", keys);
}

void TimelineSignal::Fields(FieldVisitor& v) {
  v.Field("time", time);
  v.Field("method", method);
  v.Field("argument", argument);
}

void TimelineSignalTrack::Fields(FieldVisitor& v) {
  v.Field("name", name);
  v.Field("signals", signals);
}

void TimelineAsset::Fields(FieldVisitor& v) {
  v.Field("duration", duration);
  v.Field("transformTracks", transformTracks);
  v.Field("signalTracks", signalTracks);
}

void TimelineBinding::Fields(FieldVisitor& v) {
  v.Field("track", track);
  v.Field("target", target);
}

void TimelineDirector::Fields(FieldVisitor& v) {
  v.Field("asset", asset);
  v.Field("bindings", bindings);
  v.Field("playOnStart", playOnStart);
}

// ---- the director ----

void TimelineDirector::OnStart() {
  if (playOnStart) Play();
}

void TimelineDirector::OnEnabled() {
  auto& list = GetWorld()->Timelines().directors_;
  if (std::find(list.begin(), list.end(), this) == list.end()) list.push_back(this);
  // Time stands still while the director is off.
  lastNow_ = GetWorld()->Now();
}

// Leaves the state and time as they are, so a playing director goes on from there when enabled
// again.
void TimelineDirector::OnDisabled() { std::erase(GetWorld()->Timelines().directors_, this); }

void TimelineDirector::Play() {
  TimelineAsset* a = asset.Get();
  if (!a) {
    Log::Warning("TimelineDirector->Play: [{0}] has no timeline asset", GetSceneObject().Name());
    return;
  }
  // A restart from inside a signal leaves the state at Playing, so this count is what tells
  // Advance.
  ++playCount_;
  playing_ = a;
  state_ = State::Playing;
  time_ = 0.0;
  lastNow_ = NowOrZero();
  cues_.clear();
  nextCue_ = 0;
  for (size_t t = 0; t < a->signalTracks.size(); ++t)
    for (size_t s = 0; s < a->signalTracks[t].signals.size(); ++s)
      cues_.push_back({a->signalTracks[t].signals[s].time, t, s});
  // Stable, so cues of equal time fire in track order, then in their order within the track.
  std::stable_sort(cues_.begin(), cues_.end(),
                   [](const Cue& x, const Cue& y) { return x.time < y.time; });
  const auto check = [&](const std::string& track) {
    const bool bound = std::any_of(bindings.begin(), bindings.end(), [&](const auto& b) {
      return b.track == track && b.target.IsSet();
    });
    if (!bound)
      Log::Warning("TimelineDirector->Play: track [{0}] of [{1}] has no binding", track,
                   GetSceneObject().Name());
  };
  for (const auto& track : a->transformTracks) check(track.name);
  for (const auto& track : a->signalTracks) check(track.name);
}

void TimelineDirector::Pause() {
  if (state_ == State::Playing) state_ = State::Paused;
}

void TimelineDirector::Resume() {
  if (state_ != State::Paused) return;
  state_ = State::Playing;
  // Drops the paused time: paused at 10 and resumed at 25, an Advance at 25.1 moves play by 0.1,
  // not 15.1.
  lastNow_ = NowOrZero();
}

double TimelineDirector::NowOrZero() const {
  // A director off the running scene has no clock yet; it catches up once enabled there.
  const World* w = GetWorld();
  return w ? w->Now() : 0.0;
}

void TimelineDirector::Stop() { state_ = State::Stopped; }

// Bound is asked again at each pose and signal, so a new target takes over in the middle of a
// play.
void TimelineDirector::SetBinding(std::string_view track, Object* target) {
  for (TimelineBinding& b : bindings)
    if (b.track == track) {
      b.target = target;
      return;
    }
  bindings.push_back({std::string(track), Ref<Object>(target)});
}

Object* TimelineDirector::Bound(std::string_view track) const {
  for (const TimelineBinding& b : bindings)
    if (b.track == track) return b.target.Get();
  return nullptr;
}

void TimelineDirector::Pose(double time) const {
  const TimelineAsset* a = playing_.Get();
  if (!a) return;
  for (const TimelineTransformTrack& track : a->transformTracks) {
    if (track.keys.empty() || (!track.animatePosition && !track.animateRotation)) continue;
    Object* target = Bound(track.name);
    Transform* t = nullptr;
    if (auto* so = dynamic_cast<SceneObject*>(target)) t = &so->GetTransform();
    if (auto* c = dynamic_cast<Component*>(target)) t = &c->GetTransform();
    if (!t) continue;
    Vec3 position, rotation;
    Sample(track.keys, static_cast<float>(time), position, rotation);
    // A channel the track does not animate is not written, so it keeps what other code set.
    if (track.animatePosition) t->SetLocalPosition(position);
    if (track.animateRotation) t->SetLocalEulerAngles(rotation);
  }
}

void TimelineDirector::Fire(const Cue& cue) {
  const TimelineSignalTrack& track = playing_->signalTracks[cue.track];
  // Copied: the call may replace the asset's contents or the director's play.
  const TimelineSignal signal = track.signals[cue.signal];
  Object* target = Bound(track.name);
  if (!target) return;  // unbound (warned at Play) or destroyed
  Component* receiver = Receiver(*target, signal.method);
  if (!receiver) {
    const auto* c = dynamic_cast<Component*>(target);
    Log::Error("TimelineDirector->Signal: [{0}] has no method [{1}] callable with a string",
               c ? SimpleNameOf(*c) + " of " + c->GetSceneObject().Name() : target->Name(),
               signal.method);
    return;
  }
  // The lookup can not throw: Receiver returned this component because its table holds the method.
  receiver->Type().stringMethods.at(signal.method)(*receiver, signal.argument);
}

void TimelineDirector::Advance(double now) {
  if (state_ != State::Playing) return;
  if (!playing_) {  // the asset went away under the play
    state_ = State::Stopped;
    return;
  }
  const double duration = std::max(0.0f, playing_->duration);
  // A clock behind lastNow_ adds nothing instead of running play backwards.
  double target = time_ + std::max(0.0, now - lastNow_);
  lastNow_ = now;
  const bool ends = target + kTimeEpsilon >= duration;
  // Cuts the span at the end of the timeline: from 1.9 with a step of 0.3 and a duration of 2,
  // target becomes 2, not 2.2.
  if (ends) target = duration;
  const uint64_t play = playCount_;
  while (nextCue_ < cues_.size() && cues_[nextCue_].time <= target + kTimeEpsilon) {
    // Copied and counted before the call, which may clear cues_ through Play; a signal that pauses
    // is not fired again after Resume.
    const Cue cue = cues_[nextCue_++];
    // A cue at 1.2 in a span from 1 to 1.5 poses at 1.2. The clamp stops an overdue cue from
    // turning time back and one within the tolerance from passing target; its lower bound is the
    // smaller of the two because a shortened duration can put target before time_.
    time_ = std::clamp(static_cast<double>(cue.time), std::min(time_, target), target);
    Pose(time_);
    Fire(cue);
    // Paused, stopped or played again by the call: this span ends here.
    if (state_ != State::Playing || playCount_ != play || !playing_) return;
  }
  time_ = target;
  Pose(time_);
  if (ends) state_ = State::Stopped;
}

// ---- the system ----

TimelineSystem::TimelineSystem(World& world) : world_(world) {}

void TimelineSystem::Update() {
  // Walks a copy, since a signal may enable or disable directors and so change the list. One
  // enabled during the walk waits for the next update; one disabled or destroyed is skipped by the
  // test below.
  walk_.assign(directors_.begin(), directors_.end());
  const double now = world_.Now();
  for (const Ref<TimelineDirector>& d : walk_)
    if (d && d->IsActiveAndEnabled()) d->Advance(now);
  walk_.clear();
}

void RegisterTimelineComponents() {
  RegisterComponent<TimelineDirector>("TimelineDirector");
  RegisterAsset<TimelineAsset>("TimelineAsset");
}

}  // namespace Engine

// Timelines: a director plays a TimelineAsset, whose transform key tracks move bound objects
// and whose signals call a named method of a bound component with a string.
//   1. level data: TimelineDirector {asset: {"resource": "timeline/finale"}, bindings:
//      [{"track": "bee", "target": {"ref": "bee"}}, {"track": "steps", "target":
//      {"ref": "stage", "component": "EndStage"}}], playOnStart: false}
//   2. RegisterComponent<EndStage>("EndStage").Method("OnTimelineEnd", &EndStage::OnTimelineEnd);
//   3. director.Play();  director.Pause();  director.Resume();  director.IsPlaying();
// Each timeline phase a playing director advances by the game time since the last phase (so a
// Play or Resume adds nothing in its own frame), fires in time order each signal it passes, and
// poses the bound objects. A signal whose call pauses or stops the director leaves its time at
// that signal: the rest of the frame's span is not played and resuming does not fire it again.
// Reaching the duration poses the last frame, fires what is left and stops.
#pragma once

#include "engine/component.h"
#include "engine/data_asset.h"
#include "engine/math.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class World;
class FieldVisitor;

struct TimelineTransformKey {
  float time = 0.0f;    // seconds from the timeline's start
  Vec3 position{0.0f};  // local position, m
  Vec3 rotation{0.0f};  // local Euler angles, degrees; interpolated as numbers
  void Fields(FieldVisitor& v);
};

// Poses one bound object, linearly between keys; before the first key it holds the first,
// after the last the last.
struct TimelineTransformTrack {
  std::string name;  // what a binding names
  bool animatePosition = true;
  bool animateRotation = true;
  std::vector<TimelineTransformKey> keys;  // in time order
  void Fields(FieldVisitor& v);
};

struct TimelineSignal {
  float time = 0.0f;   // seconds from the timeline's start
  std::string method;  // registered with ComponentTypeBuilder::Method as void(const string&)
  std::string argument;
  void Fields(FieldVisitor& v);
};

struct TimelineSignalTrack {
  std::string name;  // what a binding names; the bound component (or object) receives the calls
  std::vector<TimelineSignal> signals;
  void Fields(FieldVisitor& v);
};

class TimelineAsset final : public DataAsset {
 public:
  float duration = 0.0f;  // seconds, >= 0
  std::vector<TimelineTransformTrack> transformTracks;
  std::vector<TimelineSignalTrack> signalTracks;
  void Fields(FieldVisitor& v) override;
};

struct TimelineBinding {
  std::string track;
  // A scene object or a component. A transform track moves its object; a signal track calls a
  // component, or the first component of an object that has the method.
  Ref<Object> target;
  void Fields(FieldVisitor& v);
};

class TimelineDirector final : public Component {
 public:
  Ref<TimelineAsset> asset;
  std::vector<TimelineBinding> bindings;
  bool playOnStart = true;  // Play() once before the first frame

  // From the start (also while playing or after the end).
  void Play();
  // Holds the time; does nothing unless playing.
  void Pause();
  // Goes on from a pause; does nothing when playing, stopped or never played.
  void Resume();
  // Ends the play where it is; Resume cannot continue it.
  void Stop();
  bool IsPlaying() const { return state_ == State::Playing; }
  bool IsPaused() const { return state_ == State::Paused; }
  // Seconds from the start of the current or last play.
  float Time() const { return static_cast<float>(time_); }
  // Binds (or rebinds, or with nullptr unbinds) a track by name.
  void SetBinding(std::string_view track, Object* target);

  void Fields(FieldVisitor& v) override;
  void OnStart() override;
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  friend class TimelineSystem;
  enum class State { Stopped, Playing, Paused };
  struct Cue {
    float time;
    size_t track;   // index into the asset's signal tracks
    size_t signal;  // index into that track's signals
  };
  // The timeline phase.
  void Advance(double now);
  void Pose(double time) const;
  void Fire(const Cue& cue);
  Object* Bound(std::string_view track) const;
  double NowOrZero() const;

  State state_ = State::Stopped;
  double time_ = 0.0;           // seconds into the play
  double lastNow_ = 0.0;        // game time the play last caught up to
  Ref<TimelineAsset> playing_;  // the asset of the current play
  std::vector<Cue> cues_;       // its signals in time order
  size_t nextCue_ = 0;
  uint64_t playCount_ = 0;  // tells a Play() made inside a signal from the play it ended
};

class TimelineSystem {
 public:
  explicit TimelineSystem(World& world);
  // The timeline phase: every playing director on an active object advances.
  void Update();

 private:
  friend class TimelineDirector;
  World& world_;
  std::vector<TimelineDirector*> directors_;  // enabled, on active objects
  std::vector<Ref<TimelineDirector>> walk_;   // this phase's copy: signals may change the list
};

void RegisterTimelineComponents();

}  // namespace Engine

// Touch: the fingers on the screen and the global finger-down, finger-up and finger-update
// events, fed by code, by an input script, and later by the window.
//   1. ListenerToken t = Touch::OnFingerDown().AddListener([](const Finger& f) { ... });
//   2. Touch::Down(0, {540, 900});  Touch::Move(0, {600, 900});  Touch::Up(0);
//   3. world.Touch().PlayScriptFile("input/swipe.json", error);   // timed by game time
//   4. if (finger.IsOverGui()) return;                             // started on a button
// Screen positions are pixels with the origin at the bottom-left corner, x growing to the
// right and y growing upwards (the same space as the widgets' rectangles, see ui.h).
//
// Each touch phase, in this order:
//   a. the due events of the input script (Now >= start + time) in file order, then the events
//      given by code since the last touch phase, in call order: a down fires OnFingerDown, an
//      up fires OnFingerUp and lifts the finger, a move only sets the position;
//   b. one OnFingerUpdate per finger that is down, in the order they went down, the frame of
//      its down included; a resting finger keeps sending updates.
// The user interface hears a down and an up before the game's listeners do (it presses and
// clicks buttons, see UiSystem).
#pragma once

#include "engine/event.h"
#include "engine/input_script.h"
#include "engine/math.h"

#include <optional>
#include <string>
#include <vector>

namespace Engine {

class World;

struct Finger {
  int index = 0;                   // which finger, >= 0; a lifted finger's index is reused
  Vec2 screenPosition{0.0f};       // px, now
  Vec2 startScreenPosition{0.0f};  // px, where it went down
  Vec2 lastScreenPosition{0.0f};   // px, at the previous update (the start on its first)
  double downTime = 0.0;           // game time it went down, s
  World* world = nullptr;          // whose user interface IsOverGui asks

  // Whether the current position is over a widget that catches touches (UiSystem::IsOverGui).
  bool IsOverGui() const;
  // px moved since the previous update.
  Vec2 ScreenDelta() const { return screenPosition - lastScreenPosition; }
};

class TouchSystem {
 public:
  explicit TouchSystem(World& world);
  ~TouchSystem();
  // The touch phase (see the header comment).
  void Update();

  // Finger events given by code, applied in order in the next touch phase. A down for a finger
  // that is down, or a move or up for one that is not, is dropped with a warning then.
  void QueueDown(int index, Vec2 screenPosition);
  void QueueMove(int index, Vec2 screenPosition);
  // Lifts the finger where it is, or at `screenPosition`.
  void QueueUp(int index, std::optional<Vec2> screenPosition = std::nullopt);

  // Plays a script from now on: its times count from the game time of this call (0 when called
  // before the first frame). Replaces a script that is playing; the fingers stay as they are.
  void PlayScript(InputScript script);
  // Loads and plays a script file; false (and nothing played) with `error` on a bad file.
  bool PlayScriptFile(const std::string& file, std::string& error);
  void StopScript();
  // A script is playing and has events still to come.
  bool IsPlayingScript() const;

  // Fingers that are down, in the order they went down.
  const std::vector<Finger>& Fingers() const { return fingers_; }
  const Finger* FindFinger(int index) const;

  Event<const Finger&> onFingerDown;
  Event<const Finger&> onFingerUp;
  Event<const Finger&> onFingerUpdate;

 private:
  struct Pending {
    InputAction action;
    int finger;
    std::optional<float> x, y;  // px; a missing one keeps the finger's
  };
  void Apply(const Pending& e);
  Finger* Find(int index);

  World& world_;
  std::vector<Finger> fingers_;
  std::vector<Pending> queued_;
  std::optional<InputScript> script_;
  size_t scriptNext_ = 0;     // the first event not yet applied
  double scriptStart_ = 0.0;  // game time, s, the script's time 0
};

// Shorthands on the current world's touch system.
class Touch {
 public:
  static Event<const Finger&>& OnFingerDown();
  static Event<const Finger&>& OnFingerUp();
  static Event<const Finger&>& OnFingerUpdate();
  static void Down(int index, Vec2 screenPosition);
  static void Move(int index, Vec2 screenPosition);
  static void Up(int index);
  static void Up(int index, Vec2 screenPosition);
  static const std::vector<Finger>& Fingers();
};

}  // namespace Engine

/*
 * Turns queued and scripted touch events into the list of fingers that are down, and tells the
 * user interface and the listeners about them. The Queue methods only store events. Update gathers
 * them behind the script's due ones and passes each to Apply, which alone adds, moves or lifts
 * fingers. The static shorthands at the end forward to the current world's touch system.
 */
#include "engine/touch.h"

#include "engine/log.h"
#include "engine/ui.h"
#include "engine/world.h"

#include <algorithm>

namespace Engine {

bool Finger::IsOverGui() const { return world && world->Ui().IsOverGui(screenPosition); }

TouchSystem::TouchSystem(World& world) : world_(world) {}

TouchSystem::~TouchSystem() = default;

void TouchSystem::QueueDown(int index, Vec2 p) {
  queued_.push_back({InputAction::Down, index, p.x, p.y});
}

void TouchSystem::QueueMove(int index, Vec2 p) {
  queued_.push_back({InputAction::Move, index, p.x, p.y});
}

void TouchSystem::QueueUp(int index, std::optional<Vec2> p) {
  // Without a position both coordinates stay empty, and Apply fills them from where the finger is
  // by then, moves queued earlier included.
  queued_.push_back({InputAction::Up, index, p ? std::optional(p->x) : std::nullopt,
                     p ? std::optional(p->y) : std::nullopt});
}

void TouchSystem::PlayScript(InputScript script) {
  script_ = std::move(script);
  scriptNext_ = 0;
  scriptStart_ = world_.Now();
}

bool TouchSystem::PlayScriptFile(const std::string& file, std::string& error) {
  std::optional<InputScript> s = InputScript::Load(file, error);
  // A failed load returns before PlayScript, so a script already playing goes on.
  if (!s) return false;
  PlayScript(std::move(*s));
  return true;
}

void TouchSystem::StopScript() {
  script_.reset();
  scriptNext_ = 0;
}

bool TouchSystem::IsPlayingScript() const {
  // Turns false once Update has taken the last event, before that event's listeners run.
  return script_ && scriptNext_ < script_->Events().size();
}

const Finger* TouchSystem::FindFinger(int index) const {
  for (const Finger& f : fingers_)
    if (f.index == index) return &f;
  return nullptr;
}

Finger* TouchSystem::Find(int index) {
  for (Finger& f : fingers_)
    if (f.index == index) return &f;
  return nullptr;
}

void TouchSystem::Update() {
  // a. Due script events, then the events given by code. Both lists are taken before any
  // listener runs: what listeners queue now waits for the next touch phase.
  std::vector<Pending> due;
  if (script_) {
    const auto& events = script_->Events();
    const double now = world_.Now() + kTimeEpsilon;
    // A script started at 2.0 has its event of time 0.5 due when Now reaches 2.5, give or take
    // kTimeEpsilon. A long frame takes several events at once.
    while (scriptNext_ < events.size() && scriptStart_ + events[scriptNext_].time <= now) {
      const InputEvent& e = events[scriptNext_++];
      due.push_back({e.action, e.finger, e.x, e.y});
    }
  }
  due.insert(due.end(), queued_.begin(), queued_.end());
  queued_.clear();
  for (const Pending& e : due) Apply(e);

  // b. One update per finger that is down. A copy goes to the listeners, so the list may not
  // change under them.
  const std::vector<Finger> down = fingers_;
  // A finger that went down and up within this phase has already left the list and gets no update.
  for (const Finger& f : down) onFingerUpdate.Invoke(f);
  // Only after the listeners ran, so their ScreenDelta spans all moves of the phase: from x 540 to
  // 600 it gives 60, and 0 next time if the finger rests.
  for (Finger& f : fingers_) f.lastScreenPosition = f.screenPosition;
}

void TouchSystem::Apply(const Pending& e) {
  Finger* f = Find(e.finger);
  // Drops a down for a finger that is found and a move or up for one that is not; past this check
  // f is non-null for Move and Up.
  if ((e.action == InputAction::Down) == (f != nullptr)) {
    Log::Warning("TouchSystem->Update: finger [{0}] {1} dropped: the finger is {2}", e.finger,
                 EnumName(e.action), f ? "already down" : "NOT down");
    return;
  }
  switch (e.action) {
    case InputAction::Down: {
      Finger n;
      n.index = e.finger;
      n.screenPosition = {e.x.value_or(0.0f), e.y.value_or(0.0f)};
      n.startScreenPosition = n.lastScreenPosition = n.screenPosition;
      n.downTime = world_.Now();
      n.world = &world_;
      fingers_.push_back(n);
      world_.Ui().OnFingerDown(n);
      onFingerDown.Invoke(n);
      break;
    }
    case InputAction::Move:
      f->screenPosition = {e.x.value_or(f->screenPosition.x), e.y.value_or(f->screenPosition.y)};
      break;
    case InputAction::Up: {
      f->screenPosition = {e.x.value_or(f->screenPosition.x), e.y.value_or(f->screenPosition.y)};
      // Copied before the erase, which leaves f invalid; listeners get the final position while
      // Fingers() no longer holds the finger.
      const Finger lifted = *f;
      std::erase_if(fingers_, [&](const Finger& g) { return g.index == e.finger; });
      world_.Ui().OnFingerUp(lifted);
      onFingerUp.Invoke(lifted);
      break;
    }
  }
}

// ---- shorthands ----

Event<const Finger&>& Touch::OnFingerDown() { return World::Current().Touch().onFingerDown; }
Event<const Finger&>& Touch::OnFingerUp() { return World::Current().Touch().onFingerUp; }
Event<const Finger&>& Touch::OnFingerUpdate() { return World::Current().Touch().onFingerUpdate; }
void Touch::Down(int index, Vec2 p) { World::Current().Touch().QueueDown(index, p); }
void Touch::Move(int index, Vec2 p) { World::Current().Touch().QueueMove(index, p); }
void Touch::Up(int index) { World::Current().Touch().QueueUp(index); }
void Touch::Up(int index, Vec2 p) { World::Current().Touch().QueueUp(index, p); }
const std::vector<Finger>& Touch::Fingers() { return World::Current().Touch().Fingers(); }

}  // namespace Engine

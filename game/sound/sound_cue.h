// A sound the level data gives to one of the game's events, on the template that tells it (a
// door, the hammer, the dead line, the master) or on the HUD (the result, the buttons, the
// opening, the music). The game classes never play it: the sound director hears the event and
// plays the cue it finds.
//   1. { "type": "SoundCue", "event": "door_passed", "detail": "grow",
//        "clip": { "resource": "audio/door_grow" }, "volume": 0.8 }
//   2. SoundDirector director(world, mixer, {});   // finds the cues when a scene loads
#pragma once

#include "engine/audio_clip.h"
#include "engine/component.h"
#include "engine/object.h"

#include <string>

namespace Orvo {

class SoundCue : public Engine::Component {
 public:
  // The event's name as the story's JSON lines spell it ("door_passed", "chasers_killed",
  // "hammer_released", "master_died", "outcome", "button_pressed", "stage_started"), or
  // "hammer_landed" (the hammer's fall time after its release) or "music" (the loop under the
  // whole game).
  std::string event;
  // Narrows the event: "grow" or "shrink" for a door; the cause for chasers killed ("" for any
  // cause without its own cue); "win" or "fail" for the outcome; the stage's name ("Start": the
  // opening); empty for the rest.
  std::string detail;
  Engine::Ref<Engine::AudioClip> clip;
  float volume = 1.0f;  // [0, 4]; for chasers killed, that of one chaser (more sound louder)
  float pitch = 1.0f;   // [1/16, 16]
  float pan = 0.0f;     // [-1 left, 1 right]

  void Fields(Engine::FieldVisitor& v) override;
};

}  // namespace Orvo

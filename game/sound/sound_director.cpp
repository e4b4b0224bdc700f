/*
 * Turns game events into mixer voices. A scene load or stage start gathers the cues; later events
 * look one up by name, detail and source object and play it at the sample of the world's clock.
 * Deaths take a detour: they add up in kills_ until EndFrame, or the first event of a later frame,
 * plays them. A missing cue or an unreadable clip means silence for that sound, not a stop.
 */
#include "game/sound/sound_director.h"

#include "engine/log.h"
#include "engine/scene_object.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "game/level/element/hammer.h"
#include "game/sound/sound_cue.h"

#include <algorithm>
#include <cmath>

namespace Orvo {
namespace {

// Whether `cue` sits on the object named `source` or under it.
bool IsUnder(const SoundCue& cue, std::string_view source) {
  for (const Engine::Transform* t = &cue.GetTransform(); t; t = t->Parent())
    if (t->GetSceneObject().Name() == source) return true;
  return false;
}

}  // namespace

SoundDirector::SoundDirector(Engine::World& world, Engine::AudioMixer& mixer,
                             SoundDirectorSettings settings)
    : world_(world), mixer_(mixer), settings_(std::move(settings)) {
  token_ = GameEvents::OnEvent().AddListener([this](const GameEvent& e) { OnEvent(e); });
}

// The listener holds a bare `this`, so it has to be removed before the director is gone.
SoundDirector::~SoundDirector() { GameEvents::OnEvent().RemoveListener(token_); }

float SoundDirector::KillLoudness(int32_t count) {
  if (count <= 1) return 1.0f;
  // 2 chasers give 1.25, 16 give 2, and from 256 on the cap of 3 holds.
  return std::min(1.0f + 0.25f * std::log2(static_cast<float>(count)), kMaxKillLoudness);
}

int64_t SoundDirector::Now() const { return Engine::AudioMixer::SampleAt(world_.Now()); }

void SoundDirector::Collect() {
  cues_.clear();
  for (SoundCue* cue : world_.FindObjectsOfType<SoundCue>()) {
    cues_.emplace_back(cue);
    // Read as the scene loads, so a bad clip is reported then, not when its event comes.
    Readable(*cue);
  }
}

bool SoundDirector::Readable(const SoundCue& cue) {
  if (!cue.clip) return false;
  Engine::AudioClip& clip = *cue.clip;
  std::string problem;
  if (clip.Read(settings_.assetRoot, problem)) return true;
  // Once per clip: the game plays on without it.
  if (reported_.insert(clip.file).second) Engine::Log::Error("{0}", problem);
  return false;
}

// Event and detail must both match exactly. If no match lies under the source, the first match
// anywhere serves, so one door's cue can stand in for a door that has none.
const SoundCue* SoundDirector::Find(std::string_view event, std::string_view detail,
                                    std::string_view source) const {
  const SoundCue* any = nullptr;
  for (const Engine::Ref<SoundCue>& ref : cues_) {
    const SoundCue* cue = ref.Get();
    // A cue can be gone since the last Collect; its reference then yields null and is passed over.
    if (!cue || cue->event != event || cue->detail != detail) continue;
    if (source.empty() || IsUnder(*cue, source)) return cue;
    if (!any) any = cue;
  }
  return any;
}

Engine::AudioVoiceId SoundDirector::Play(const SoundCue* cue, float loudness, int64_t at,
                                         bool loop) {
  // Takes a null cue, so callers can hand over the result of Find unchecked; 0 stands for no voice
  // started.
  if (!cue || !Readable(*cue)) return 0;
  return mixer_.Play(
      cue->clip->Samples(),
      {.volume = cue->volume * loudness, .pitch = cue->pitch, .pan = cue->pan, .loop = loop}, at);
}

void SoundDirector::StartMusic() {
  if (!settings_.music) return;
  const SoundCue* cue = Find("music", "");
  if (!cue) return;
  // Music that still plays from an earlier stage is not restarted, and this stage's music cue does
  // not replace it.
  if (mixer_.IsPlaying(music_)) {
    mixer_.SetVolume(music_, musicVolume_);  // back up from under the last result
    return;
  }
  musicVolume_ = cue->volume;
  music_ = Play(cue, 1.0f, Now(), true);
}

// Clears the sums after playing them, so a second call in the same frame plays nothing. Two causes
// that fall back to the same cue still make two voices.
void SoundDirector::EndFrame() {
  if (kills_.empty()) return;
  // At the sample of the frame they died in, even when that frame's end went unmarked.
  const int64_t at = killsAt_;
  for (const auto& [cause, count] : kills_) {
    const SoundCue* cue = Find("chasers_killed", cause);
    if (!cue) cue = Find("chasers_killed", "");
    Play(cue, KillLoudness(count), at);
  }
  kills_.clear();
}

void SoundDirector::OnEvent(const GameEvent& e) {
  // Has to run before this event is handled, or old deaths would mix with new ones. Deaths of
  // frame 7 without an EndFrame are played by the next event, say in frame 9, still at frame 7's
  // sample.
  if (killsFrame_ != world_.FrameCount()) EndFrame();
  killsFrame_ = world_.FrameCount();
  const int64_t now = Now();
  switch (e.kind) {
    case GameEventKind::SceneLoaded: Collect(); break;
    case GameEventKind::StageStarted:
      Collect();
      StartMusic();
      Play(Find("stage_started", e.name), 1.0f, now);
      break;
    case GameEventKind::DoorPassed:
      // An unchanged count, such as 10 before and 10 after, takes the "grow" cue.
      Play(Find("door_passed", e.after >= e.before ? "grow" : "shrink", e.name), 1.0f, now);
      break;
    case GameEventKind::ChasersKilled: {
      if (e.count <= 0) break;
      if (kills_.empty()) killsAt_ = now;
      auto it = std::find_if(kills_.begin(), kills_.end(),
                             [&](const auto& k) { return k.first == e.name; });
      if (it == kills_.end()) {
        kills_.emplace_back(e.name, e.count);
      } else {
        it->second += e.count;
      }
      break;
    }
    case GameEventKind::HammerReleased: {
      Play(Find("hammer_released", "", e.name), 1.0f, now);
      // The strike lands when the fall the level data gives it ends.
      for (Level::Element::Hammer* hammer : world_.FindObjectsOfType<Level::Element::Hammer>())
        if (hammer->GetSceneObject().Name() == e.name) {
          // Queued ahead of time at a later sample; only the first hammer of that name counts.
          Play(Find("hammer_landed", "", e.name), 1.0f,
               now + Engine::AudioMixer::SampleAt(hammer->fallTime));
          break;
        }
      break;
    }
    case GameEventKind::MasterDied: Play(Find("master_died", ""), 1.0f, now); break;
    case GameEventKind::Outcome:
      // Scales the stored full volume, not the current one, so a second outcome does not duck
      // further: 0.8 at 0.3 stays 0.24.
      if (mixer_.IsPlaying(music_)) mixer_.SetVolume(music_, musicVolume_ * settings_.duckedMusic);
      Play(Find("outcome", e.name), 1.0f, now);
      break;
    case GameEventKind::ButtonPressed: Play(Find("button_pressed", ""), 1.0f, now); break;
    default: break;
  }
}

}  // namespace Orvo

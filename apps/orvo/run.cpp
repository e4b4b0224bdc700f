/*
 * Plays the game without a window, frame by frame on the world's own clock, and gathers what
 * happened into a RunResult. RunHeadless hands over to PlayHeadless for one level or scene, or to
 * PlayAll for a chain of levels. Both load the script and register the types before they build the
 * world, then repeat one order: the autopilot if asked for, RunFrame, the story's EndFrame, the
 * frame's sound. Once the world exists, every way out passes through Finish. The script loading
 * and StartAtLevel also serve the commands that draw.
 */
#include "apps/orvo/run.h"

#include "apps/orvo/autopilot.h"
#include "apps/orvo/demo.h"
#include "apps/orvo/sound_track.h"
#include "apps/orvo/story.h"
#include "engine/asset_file.h"
#include "engine/input_script.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/touch.h"
#include "engine/ui.h"
#include "engine/ui_widgets.h"
#include "engine/world.h"
#include "game/game_components.h"
#include "game/global/game_manager.h"
#include "game/global/level_settings.h"
#include "game/level/level_scene.h"
#include "game/ui/ui_controller.h"

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace Orvo::App {
namespace {

// The catalogue, read before the game asks for it: without it every lookup of the game would
// report its own error, none naming the file that is missing.
bool HasCatalogue(Engine::World& world, const std::string& assets) {
  const std::string path = Orvo::Global::LevelSettings::RESOURCE_PATH;
  std::string error;
  const Engine::Resources::Found found = world.GetResources().LoadAny(path, error);
  if (!error.empty()) {
    Engine::Log::Error("{0}", error);
    return false;
  }
  // The cast gives null both for no asset and for an asset of another type, so one test covers the
  // two.
  if (!dynamic_cast<Orvo::Global::LevelSettings*>(found.asset)) {
    Engine::Log::Error(
        "no level catalogue: '{0}/resources/{1}.json' is missing or is not a LevelSettings", assets,
        path);
    return false;
  }
  return true;
}

// Loads level `number` (from 1) of the catalogue through the manager, as the HUD's buttons would.
bool LoadLevel(Engine::World& world, int number) {
  Orvo::GameManager* gm = Orvo::GameManager::Instance();
  if (!gm) return false;
  // The manager only knows "first" and "next": start at the first and step up.
  gm->StartGame();
  // Level 3 takes two steps (i = 1, 2); level 1 takes none.
  for (int i = 1; i < number; ++i) gm->PlayNextLevel();
  if (!gm->CurrLevelInfo()) return false;
  // The manager only asks for the scene; it is loaded as a frame ends, so the name can be checked
  // only after this.
  world.RunFrame();
  return !world.SceneName().empty();
}

// The input script of `o` loaded, if it names one, and every type registered; false, with the
// usage error in `result`, for a script that does not load.
bool Prepare(const Options& o, std::optional<Engine::InputScript>& script, RunResult& result,
             std::string* sceneText = nullptr) {
  // A null `sceneText` skips the scene file: PlayAll has none, and PlayHeadless passes null when
  // its caller already gave the text.
  if (!LoadInputScript(Options::Command::Run, o.input, script) ||
      (sceneText && !ReadSceneFile(o.sceneFile, *sceneText))) {
    result.exitCode = kUsageError;
    return false;
  }
  Orvo::RegisterGameComponents();
  RegisterDemoComponents();
  return true;
}

// The sound track of `o`, when it asks for one.
std::unique_ptr<SoundTrack> MakeSound(const Options& o, Engine::World& world) {
  if (o.audioOut.empty()) return nullptr;
  return std::make_unique<SoundTrack>(world,
                                      SoundTrackSettings{.assets = o.assets, .music = !o.noMusic});
}

// Call it once after each frame, and once after loading. The block is copied because the sound
// track reuses its buffer at the next call.
void Record(SoundTrack* sound, RunResult& result) {
  if (!sound) return;
  const std::vector<int16_t>& block = sound->AfterFrame();
  result.sound.insert(result.sound.end(), block.begin(), block.end());
}

// The story's EndFrame comes before the reads, so whatever it still adds reaches the result; a
// failed load gets here without an earlier call.
RunResult& Finish(RunResult& result, int code, StoryPrinter& story, const Engine::World& world) {
  story.EndFrame();
  result.exitCode = code;
  result.outcome = story.Outcome();
  result.seconds = world.Now();
  result.story = story.Lines();
  result.events = story.Events();
  return result;
}

// Where a player taps `button`: the middle of its rectangle. Empty, with `why`, when no tap
// there would press it: it is hidden or disabled, off the screen, or another widget lies on it.
std::optional<Engine::Vec2> TapPoint(Engine::World& world, Engine::Button* button,
                                     const std::string& name, std::string& why) {
  if (!button || !button->IsInteractable()) {
    why = "the HUD shows no " + name + " button to press";
    return std::nullopt;
  }
  const Engine::ScreenRect rect = button->Rect();
  // A rectangle from (100, 200) to (300, 260) gives (200, 230).
  const Engine::Vec2 at = 0.5f * (rect.min + rect.max);
  const auto where = [&] { return Engine::Log::Format("({0}, {1})", at.x, at.y); };
  // The far edges are outside: on a screen 540 wide, x = 539.5 can be tapped and x = 540 can not.
  if (at.x < 0 || at.y < 0 || at.x >= static_cast<float>(Engine::Screen::Width()) ||
      at.y >= static_cast<float>(Engine::Screen::Height())) {
    why = "the " + name + " button's middle " + where() + " lies off the screen";
    return std::nullopt;
  }
  Engine::Widget* hit = world.Ui().Raycast(at);
  // The topmost hit need not be the button's own widget; it passes as long as ButtonOf leads from
  // it back to `button`.
  if (!hit || Engine::UiSystem::ButtonOf(*hit) != button) {
    why = "a tap on the " + name + " button's middle " + where() + " would not press it" +
          (hit ? ": '" + hit->GetSceneObject().Name() + "' lies on it" : "");
    return std::nullopt;
  }
  return at;
}

}  // namespace

bool LoadInputScript(Options::Command command, const std::string& file,
                     std::optional<Engine::InputScript>& script) {
  // No file named is a success that leaves `script` empty, so callers test the optional before
  // playing it.
  if (file.empty()) return true;
  std::string error;
  script = Engine::InputScript::Load(file, error);
  if (script) return true;
  std::fprintf(stderr, "orvo %s: bad input script: %s\n",
               std::string(Engine::EnumName(command)).c_str(), error.c_str());
  return false;
}

bool ReadSceneFile(const std::string& file, std::string& text) {
  if (file.empty()) return true;
  std::string problem;
  if (Engine::ReadRegularFile(file, kMaxSceneFileBytes, text, problem)) return true;
  std::fprintf(stderr, "orvo run: bad scene file: %s: %s\n", file.c_str(), problem.c_str());
  return false;
}

// The catalogue goes first: when it is missing, the manager is never asked for a level.
bool StartAtLevel(Engine::World& world, const std::string& assets, int number) {
  return HasCatalogue(world, assets) && LoadLevel(world, number);
}

int RunHeadless(const Options& o) {
  std::string problem;
  // Tried before playing, so that a path that can not be written costs no run.
  if (!o.audioOut.empty() && !CanWriteSoundTrack(o.audioOut, problem)) {
    std::fprintf(stderr, "orvo run: bad --audio-out: %s\n", problem.c_str());
    return kUsageError;
  }
  const RunResult result = o.all ? PlayAll(o, stdout) : PlayHeadless(o, stdout);
  // A run that ended with 1 still gets its track written; only a usage error, where nothing was
  // played, skips it. A failed write turns even a won run into 1.
  if (!o.audioOut.empty() && result.exitCode != kUsageError &&
      !WriteSoundTrack(o.audioOut, result.sound, problem)) {
    std::fprintf(stderr, "orvo run: %s\n", problem.c_str());
    return 1;
  }
  return result.exitCode;
}

RunResult PlayHeadless(const Options& o, std::FILE* out, const std::string* givenText) {
  RunResult result;
  std::optional<Engine::InputScript> script;
  std::string sceneText;
  if (!Prepare(o, script, result, givenText ? nullptr : &sceneText)) return result;
  if (givenText) sceneText = *givenText;
  Engine::World world({.assetRoot = o.assets, .seed = o.seed});
  StoryPrinter story(world, o.json, out);
  const std::unique_ptr<SoundTrack> sound = MakeSound(o, world);
  // The lambda returns a copy of `result`, as its deduced return type drops the reference Finish
  // gives back.
  const auto finish = [&](int code) { return Finish(result, code, story, world); };
  if (!o.sceneFile.empty()) {
    // Named after the file, as a scene of the folder is: the replay button asks for that name.
    const std::string name = std::filesystem::path(o.sceneFile).stem().string();
    if (!world.LoadSceneTextNow(sceneText, name, o.sceneFile)) return finish(1);
    if (!CurrentLevelScene()) story.Tell("scene {0} loaded", name);
  } else if (o.scene.empty()) {
    if (!HasCatalogue(world, o.assets) || !LoadLevel(world, o.level.value_or(1))) return finish(1);
  } else {
    if (!world.LoadSceneNow(o.scene)) return finish(1);
    if (!CurrentLevelScene()) story.Tell("scene {0} loaded", o.scene);
  }
  Record(sound.get(), result);
  // Moved, since a single run plays its script once; PlayAll copies it for every attempt.
  if (script) world.Touch().PlayScript(std::move(*script));
  Autopilot pilot(world, o.greedy ? Autopilot::Choice::Largest : Autopilot::Choice::Smallest);
  while (!world.HasQuit() && !story.IsOver() && world.Now() < o.seconds) {
    if (o.autopilot || o.greedy) pilot.BeforeFrame();
    world.RunFrame();
    story.EndFrame();
    Record(sound.get(), result);
  }
  // Checked before the time limit's messages: a run that ends in its very last allowed frame still
  // counts as finished.
  if (story.IsOver() || world.HasQuit()) return finish(0);
  // An outcome decided in time is a success even though the HUD's button had not appeared yet;
  // only an undecided level returns 1.
  if (story.IsOutcomeDecided()) {
    story.Tell("stopped after {0} seconds of game time, before the HUD showed its button",
               o.seconds);
    return finish(0);
  }
  story.Tell("time ran out after {0} seconds of game time, before the level was decided",
             o.seconds);
  return finish(1);
}

RunResult PlayAll(const Options& o, std::FILE* out) {
  RunResult result;
  std::optional<Engine::InputScript> script;
  if (!Prepare(o, script, result)) return result;
  Engine::World world({.assetRoot = o.assets, .seed = o.seed});
  StoryPrinter story(world, o.json, out);
  const std::unique_ptr<SoundTrack> sound = MakeSound(o, world);
  const int first = o.level.value_or(1);
  int level = first;
  // Captures by reference, so the summary reads the level and the counts as they stand at the
  // stop. Started at level 3 with a last level of 10, it would count out of 8.
  const auto finish = [&](int code, const std::string& why) {
    story.Tell("{0}", why);
    story.Tell("summary: {0} of {1} levels won, {2} {3}{4}", result.levelsWon,
               kLastLevel - first + 1, result.replays, result.replays == 1 ? "replay" : "replays",
               code == 0 ? std::string() : Engine::Log::Format(", stopped in level {0}", level));
    return Finish(result, code, story, world);
  };
  const auto frame = [&] {
    world.RunFrame();
    story.EndFrame();
    Record(sound.get(), result);
  };
  if (!HasCatalogue(world, o.assets) || !LoadLevel(world, first))
    return finish(1, Engine::Log::Format("level {0} does not load: the run stops", first));
  Record(sound.get(), result);

  Autopilot pilot(world, o.greedy ? Autopilot::Choice::Largest : Autopilot::Choice::Smallest);
  int attempt = 1;
  while (true) {
    story.Tell("level {0} (scene {1}) begins, attempt {2}", level, world.SceneName(), attempt);
    // The last attempt's outcome must go, or the loop below would see the story as over before its
    // first frame.
    story.ForgetOutcome();
    // Times in the script count from the attempt's start, as they do from a single level's.
    if (script) world.Touch().PlayScript(*script);
    // The world's clock runs on through all levels, so the limit counts from here: with 60 seconds
    // and a start at 95, the attempt may last until 155.
    const double start = world.Now();
    while (!world.HasQuit() && !story.IsOver() && world.Now() - start < o.seconds) {
      if (o.autopilot || o.greedy) pilot.BeforeFrame();
      frame();
    }
    // Unlike in PlayHeadless, a quit is a failure here, since no further level can follow.
    if (world.HasQuit())
      return finish(1, Engine::Log::Format("the game quit in level {0}: the run stops", level));
    if (!story.IsOver()) {
      const char* before =
          story.IsOutcomeDecided() ? "the HUD showed its button" : "the level was decided";
      return finish(1, Engine::Log::Format(
                           "time ran out after {0} seconds of game time in attempt {1} of level "
                           "{2}, before {3}: the run stops",
                           o.seconds, attempt, level, before));
    }
    const bool won = story.Outcome() == "win";
    if (won) {
      ++result.levelsWon;
      if (level >= kLastLevel)
        return finish(0, Engine::Log::Format("level {0} won: the run is complete", level));
    } else if (attempt >= kAttemptsPerLevel) {
      // Attempts count from 1: with a limit of 3, the first two failures press replay and the
      // third stops the run.
      return finish(
          1, Engine::Log::Format("level {0} failed {1} times: the run stops", level, attempt));
    }

    // The player's tap on the button the HUD shows: the button asks the manager for the level.
    const std::string name = won ? "next level" : "replay";
    UI_Controller* hud = UI_Controller::Instance();
    // Without a HUD the button is null, which TapPoint turns into the reason for stopping.
    Engine::Button* button = !hud  ? nullptr
                             : won ? hud->nextLevelButton.Get()
                                   : hud->currenLevelButton.Get();
    std::string why;
    const std::optional<Engine::Vec2> at = TapPoint(world, button, name, why);
    if (!at) return finish(1, why + ": the run stops");
    story.Tell("the {0} button is pressed", name);
    // The finger that played lets go first, and the script stops, so only the tap touches.
    world.Touch().StopScript();
    // Walks a copy of the fingers, so the list may change while the releases are queued.
    for (const Engine::Finger& finger : std::vector<Engine::Finger>(world.Touch().Fingers()))
      world.Touch().QueueUp(finger.index);
    // Read again after the tap: the reference must have emptied by then, which shows that the old
    // level is gone. A replay loads the same scene, so its name would not tell.
    const Engine::Ref<Orvo::Level::LevelScene> played = Orvo::CurrentLevelScene();
    // Releases, press and lift each get a frame of their own, so the old fingers are up before the
    // tap goes down.
    frame();
    world.Touch().QueueDown(0, *at);
    frame();
    world.Touch().QueueUp(0, *at);
    frame();  // the click asks for the scene, loaded as this frame ends
    if (won) ++level;
    Orvo::GameManager* gm = Orvo::GameManager::Instance();
    // The manager's index counts from 0, so index 4 is level 5. No manager gives 0, which matches
    // no level counted from 1.
    const int loaded = gm ? gm->GetCurrSceneLevelIndex() + 1 : 0;
    if (played || !Orvo::CurrentLevelScene())
      return finish(
          1, Engine::Log::Format("the {0} button loaded no level {1}: the run stops", name, level));
    if (loaded != level)
      return finish(
          1, Engine::Log::Format("the {0} button loaded level {1}, not level {2}: the run stops",
                                 name, loaded, level));
    if (won) {
      attempt = 1;
    } else {
      ++result.replays;
      ++attempt;
    }
  }
}

}  // namespace Orvo::App

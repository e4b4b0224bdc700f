#include "apps/orvo/run.h"

#include "apps/orvo/autopilot.h"
#include "apps/orvo/demo.h"
#include "apps/orvo/story.h"
#include "engine/input_script.h"
#include "engine/log.h"
#include "engine/resources.h"
#include "engine/touch.h"
#include "engine/world.h"
#include "game/game_components.h"
#include "game/game_manager.h"
#include "game/global/level_settings.h"

#include <cstdio>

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
  if (!dynamic_cast<Orvo::Global::LevelSettings*>(found.asset)) {
    Engine::Log::Error("no level catalogue: '{0}/resources/{1}.json' is missing or is not a LevelSettings",
                       assets, path);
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
  for (int i = 1; i < number; ++i) gm->PlayNextLevel();
  if (!gm->CurrLevelInfo()) return false;
  world.RunFrame();
  return !world.SceneName().empty();
}

}  // namespace

int RunHeadless(const Options& o) { return PlayHeadless(o, stdout).exitCode; }

RunResult PlayHeadless(const Options& o, std::FILE* out) {
  RunResult result;
  std::optional<Engine::InputScript> script;
  if (!o.input.empty()) {
    std::string error;
    script = Engine::InputScript::Load(o.input, error);
    if (!script) {
      std::fprintf(stderr, "orvo: bad input script: %s\n", error.c_str());
      result.exitCode = kUsageError;
      return result;
    }
  }
  Orvo::RegisterGameComponents();
  RegisterDemoComponents();
  Engine::World world({.assetRoot = o.assets, .seed = o.seed});
  StoryPrinter story(o.json, out);
  const auto finish = [&](int code) {
    story.EndFrame();
    result.exitCode = code;
    result.outcome = story.Outcome();
    result.seconds = world.Now();
    result.story = story.Lines();
    result.events = story.Events();
    return result;
  };
  if (o.scene.empty()) {
    if (!HasCatalogue(world, o.assets) || !LoadLevel(world, o.level.value_or(1))) return finish(1);
  } else {
    if (!world.LoadSceneNow(o.scene)) return finish(1);
    if (!CurrentLevelScene()) Tell("scene {0} loaded", o.scene);
  }
  if (script) world.Touch().PlayScript(std::move(*script));
  Autopilot pilot;
  while (!world.HasQuit() && !story.IsOver() && world.Now() < o.seconds) {
    if (o.autopilot) pilot.BeforeFrame();
    world.RunFrame();
    story.EndFrame();
  }
  if (story.IsOver() || world.HasQuit()) return finish(0);
  if (story.IsOutcomeDecided()) {
    Tell("stopped after {0} seconds of game time, before the HUD showed its button", o.seconds);
    return finish(0);
  }
  Tell("time ran out after {0} seconds of game time, before the level was decided", o.seconds);
  return finish(1);
}

}  // namespace Orvo::App

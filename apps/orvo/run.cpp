#include "apps/orvo/run.h"

#include "apps/orvo/autopilot.h"
#include "apps/orvo/demo.h"
#include "apps/orvo/story.h"
#include "engine/input_script.h"
#include "engine/touch.h"
#include "engine/world.h"
#include "game/game_components.h"
#include "game/game_manager.h"

#include <cstdio>

namespace Orvo::App {

int RunHeadless(const Options& o) {
  std::optional<Engine::InputScript> script;
  if (!o.input.empty()) {
    std::string error;
    script = Engine::InputScript::Load(o.input, error);
    if (!script) {
      std::fprintf(stderr, "orvo: bad input script: %s\n", error.c_str());
      return kUsageError;
    }
  }
  Orvo::RegisterGameComponents();
  RegisterDemoComponents();
  Engine::World world({.assetRoot = o.assets, .seed = o.seed});
  if (o.level) {
    // The manager only knows "first" and "next": start at 0 and step up to the asked index.
    Orvo::GameManager* gm = Orvo::GameManager::Instance();
    if (!gm) return 1;
    gm->StartGame();
    for (int i = 0; i < *o.level; ++i) gm->PlayNextLevel();
    if (!gm->CurrLevelInfo()) return 1;
    world.RunFrame();
    if (world.SceneName().empty()) return 1;
    Tell("level {0}: scene {1} loaded", *o.level + 1, world.SceneName());
  } else {
    const std::string scene = o.scene.empty() ? "demo" : o.scene;
    if (!world.LoadSceneNow(scene)) return 1;
    Tell("scene {0} loaded", scene);
  }
  if (script) world.Touch().PlayScript(std::move(*script));
  Autopilot pilot;
  while (!world.HasQuit() && world.Now() < o.seconds) {
    if (o.autopilot) pilot.BeforeFrame();
    world.RunFrame();
  }
  if (!world.HasQuit()) Tell("stopped after {0} seconds of game time", o.seconds);
  return 0;
}

}  // namespace Orvo::App

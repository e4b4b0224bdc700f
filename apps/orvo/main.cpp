// orvo: plays the game headless (run), checks level data (check) or opens a window (play).
#include "apps/orvo/check.h"
#include "apps/orvo/demo.h"
#include "apps/orvo/options.h"
#include "apps/orvo/story.h"
#include "engine/log.h"
#include "engine/world.h"
#include "game/game_components.h"
#include "game/game_manager.h"

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

namespace {

using namespace Orvo::App;

constexpr int kUsageError = 2;

int Run(const Options& o) {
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
  while (!world.HasQuit() && world.Now() < o.seconds) world.RunFrame();
  if (!world.HasQuit()) Tell("stopped after {0} seconds of game time", o.seconds);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  std::string error;
  const auto options = ParseOptions(args, error);
  if (!options) {
    std::fprintf(stderr, "orvo: %s\n%s", error.c_str(), Usage());
    return kUsageError;
  }
  Engine::Log::SetVerbose(options->verbose);
  if (options->command != Options::Command::Help && !std::filesystem::is_directory(options->assets)) {
    std::fprintf(stderr, "orvo: no level data folder at '%s' (give --assets DIR)\n%s",
                 options->assets.c_str(), Usage());
    return kUsageError;
  }
  switch (options->command) {
    case Options::Command::Help: std::fputs(Usage(), stdout); return 0;
    case Options::Command::Run: return Run(*options);
    case Options::Command::Check: return CheckLevelData(options->assets);
    case Options::Command::Play:
      std::fprintf(stderr, "orvo: the window is not built yet; use 'orvo run'\n");
      return 1;
  }
  return 0;
}

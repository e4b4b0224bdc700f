#include "apps/orvo/check.h"

#include "apps/orvo/demo.h"
#include "engine/log.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/ui_widgets.h"
#include "engine/world.h"
#include "game/game_components.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <vector>

namespace Orvo::App {

namespace fs = std::filesystem;

int CheckLevelData(const std::string& assets) {
  int faults = 0, checked = 0;
  Engine::Log::SetSink([&](const Engine::LogEntry& e) {
    if (e.level == Engine::LogLevel::Info) return;
    ++faults;
    std::fprintf(stderr, "%s\n", e.text.c_str());
  });
  Orvo::RegisterGameComponents();
  RegisterDemoComponents();
  std::vector<std::string> scenes, resources;
  if (fs::is_directory(assets + "/scenes"))
    for (const auto& f : fs::directory_iterator(assets + "/scenes"))
      if (f.path().extension() == ".json") scenes.push_back(f.path().stem().string());
  const fs::path resourceRoot = assets + "/resources";
  if (fs::is_directory(resourceRoot))
    for (const auto& f : fs::recursive_directory_iterator(resourceRoot))
      if (f.is_regular_file() && f.path().extension() == ".json")
        resources.push_back(fs::relative(f.path(), resourceRoot).replace_extension().generic_string());
  std::sort(scenes.begin(), scenes.end());
  std::sort(resources.begin(), resources.end());
  for (const std::string& name : scenes) {
    Engine::World world({.assetRoot = assets});
    world.LoadSceneNow(name);
    ++checked;
  }
  {
    Engine::World world({.assetRoot = assets});
    for (const std::string& path : resources) {
      std::string error;
      const auto found = world.GetResources().LoadAny(path, error);
      if (!error.empty()) Engine::Log::Error("{0}", error);
      // Headless nothing reads a shader's source files, so a missing one shows only here.
      if (const auto* shader = dynamic_cast<const Engine::Shader*>(found.asset))
        for (const std::string& problem : shader->SourceFileProblems(assets))
          Engine::Log::Error("{0}: component 'Shader': {1}",
                             (resourceRoot / (path + ".json")).generic_string(), problem);
      // Nor does anything headless read a sprite's picture.
      if (const auto* sprite = dynamic_cast<const Engine::Sprite*>(found.asset))
        if (const std::string problem = sprite->TextureFileProblem(assets); !problem.empty())
          Engine::Log::Error("{0}: component 'Sprite': {1}",
                             (resourceRoot / (path + ".json")).generic_string(), problem);
      ++checked;
    }
  }
  Engine::Log::SetSink(nullptr);
  std::printf("checked %d scenes and resources: %s\n", checked,
              faults ? (std::to_string(faults) + (faults == 1 ? " fault" : " faults")).c_str()
                     : "all good");
  return faults ? 1 : 0;
}

}  // namespace Orvo::App

#include "apps/orvo/check.h"

#include "apps/orvo/demo.h"
#include "engine/audio_clip.h"
#include "engine/log.h"
#include "engine/navigation.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/scene_object.h"
#include "engine/shader_sources.h"
#include "engine/sprite_pixels.h"
#include "engine/transform.h"
#include "engine/ui_widgets.h"
#include "engine/world.h"
#include "game/game_components.h"
#include "game/global/level_settings.h"
#include "game/level/role/chaser_entity.h"
#include "game/level/role/chaser_group.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <set>
#include <utility>
#include <vector>

namespace Orvo::App {

namespace fs = std::filesystem;

namespace {

// Each record of the catalogue must name a scene of the folder that loads: the game loads it by
// that name when the level starts, and nothing else looks before then.
void CheckCatalogueScenes(const Orvo::Global::LevelSettings& catalogue, const std::string& file,
                          const std::map<std::string, bool>& sceneLoads) {
  for (size_t i = 0; i < catalogue.levelInfos.size(); ++i) {
    const std::string& name = catalogue.levelInfos[i].sceneName;
    const std::string where = file + ": component 'LevelSettings': field 'levelInfos[" +
                              std::to_string(i) + "].sceneName': ";
    const auto found = sceneLoads.find(name);
    if (name.empty())
      Engine::Log::Error("{0}the record names no scene", where);
    else if (found == sceneLoads.end())
      Engine::Log::Error("{0}no scene '{1}' in the level data (scenes/{1}.json)", where, name);
    else if (!found->second)
      Engine::Log::Error("{0}scene '{1}' does not load", where, name);
  }
}

// A chaser walks the stairs finale at its agent's speed; at 0 or below it never arrives. The
// game lets the finale go on without it, but the level then plays wrong. Each crowd is told of
// once: by the template it spawns from, or else by its leader (a copy of that template as a
// rule, so the same fault); an agent shared by many crowds is told of once.
void CheckChaserSpeeds(const Engine::Transform& t, const std::string& file,
                       std::set<const Engine::NavAgent*>& told) {
  using Orvo::Level::Role::ChaserGroup;
  if (const auto* group = t.GetSceneObject().GetComponent<ChaserGroup>())
    for (const auto& [field, chaser] :
         {std::pair{"soldierEntityPrefab", group->soldierEntityPrefab.Get()},
          std::pair{"bossEntity", group->bossEntity.Get()}}) {
      const auto* agent =
          chaser ? chaser->GetSceneObject().GetComponent<Engine::NavAgent>() : nullptr;
      if (!agent || agent->speed > 0) continue;
      if (told.insert(agent).second)
        Engine::Log::Error(
            "{0}: object '{1}': component 'ChaserGroup': field '{2}': the chaser's NavAgent "
            "speed [{3}] is not above 0: it would never walk the finale's stairs",
            file, t.GetSceneObject().DataId(), field, agent->speed);
      break;
    }
  for (const Engine::Transform* c : t.Children()) CheckChaserSpeeds(*c, file, told);
}

}  // namespace

std::vector<std::string> CheckSceneText(const std::string& assets, const std::string& text,
                                        const std::string& fileName) {
  Orvo::RegisterGameComponents();
  RegisterDemoComponents();
  Engine::LogCapture log;
  {
    Engine::World world({.assetRoot = assets});
    world.LoadSceneTextNow(text, fs::path(fileName).stem().string(), fileName);
  }
  std::vector<std::string> faults;
  for (const Engine::LogEntry& e : log.Entries())
    if (e.level != Engine::LogLevel::Info) faults.push_back(e.text);
  return faults;
}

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
        resources.push_back(
            fs::relative(f.path(), resourceRoot).replace_extension().generic_string());
  std::sort(scenes.begin(), scenes.end());
  std::sort(resources.begin(), resources.end());
  std::map<std::string, bool> sceneLoads;  // by name: whether it loads
  for (const std::string& name : scenes) {
    Engine::World world({.assetRoot = assets});
    sceneLoads[name] = world.LoadSceneNow(name);
    ++checked;
  }
  {
    Engine::World world({.assetRoot = assets});
    std::set<const Engine::NavAgent*> toldSpeeds;
    for (const std::string& path : resources) {
      std::string error;
      const auto found = world.GetResources().LoadAny(path, error);
      if (!error.empty()) Engine::Log::Error("{0}", error);
      const std::string file = (resourceRoot / (path + ".json")).generic_string();
      // A shader's sources and a sprite's picture are read only by the window, and a clip's
      // samples only when its cue first plays: they are read and checked here as those read
      // them, short of compiling.
      if (const auto* shader = dynamic_cast<const Engine::Shader*>(found.asset)) {
        Engine::ShaderSourceTexts texts;
        for (const std::string& problem : Engine::ReadShaderSources(assets, *shader, texts))
          Engine::Log::Error("{0}: component 'Shader': {1}", file, problem);
      }
      if (const auto* sprite = dynamic_cast<const Engine::Sprite*>(found.asset)) {
        Engine::SpritePixels pixels;
        if (std::string problem; !Engine::ReadSpritePixels(assets, *sprite, pixels, problem))
          Engine::Log::Error("{0}: component 'Sprite': {1}", file, problem);
      }
      if (auto* clip = dynamic_cast<Engine::AudioClip*>(found.asset)) {
        if (std::string problem; !clip->Read(assets, problem))
          Engine::Log::Error("{0}: component 'AudioClip': {1}", file, problem);
      }
      if (found.object) CheckChaserSpeeds(found.object->GetTransform(), file, toldSpeeds);
      if (const auto* catalogue = dynamic_cast<const Orvo::Global::LevelSettings*>(found.asset);
          catalogue && path == Orvo::Global::LevelSettings::RESOURCE_PATH)
        CheckCatalogueScenes(*catalogue, file, sceneLoads);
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

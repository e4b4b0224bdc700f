// The project's settings from assetRoot/project.json: physics layers and their matrix, tags,
// the fixed physics step, the longest frame, the screen size, the layer navigation walks on
// ("navigation": {"walkableLayer": "Ground"}) and the objects one load may make
// ("maxSceneObjects": 200000).
#pragma once

#include <array>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class ProjectSettings {
 public:
  // Reads the file; a missing file keeps the defaults, a bad one returns false with `error`.
  bool Load(const std::string& file, std::string& error);

  // The layer's number (0-31), or -1 when no layer has that name.
  int LayerFromName(std::string_view name) const;
  std::string LayerName(int layer) const;
  void SetLayer(std::string name, int number);
  bool HasTag(std::string_view tag) const;
  void AddTag(std::string tag) { tags_.push_back(std::move(tag)); }
  bool LayersCollide(int a, int b) const { return collide_[a][b]; }
  void SetLayersCollide(int a, int b, bool collide);

  float fixedStep = 0.02f;           // seconds per physics step, > 0
  float maxFrameTime = 1.0f / 3.0f;  // a longer frame is clamped to this, seconds
  int screenWidth = 1080;            // pixels
  int screenHeight = 1920;           // pixels
  // The layer whose solid boxes bound the navigation agents, 0-31; -1 (no "navigation" in the
  // file): none, the agents go anywhere.
  int walkableLayer = -1;
  // Objects one level-data file may make, its placed templates' copies counted, >= 1; far above
  // any level (a few hundred), so a chain of templates placing each other many times is refused
  // before it takes the machine's memory.
  int maxSceneObjects = 200000;

 private:
  std::map<std::string, int, std::less<>> layers_{{"Default", 0}};
  std::vector<std::string> tags_{"Untagged"};
  std::array<std::array<bool, 32>, 32> collide_ = [] {
    std::array<std::array<bool, 32>, 32> m{};
    for (auto& row : m) row.fill(true);
    return m;
  }();
};

}  // namespace Engine

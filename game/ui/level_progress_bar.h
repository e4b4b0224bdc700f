// The bar in the HUD's top band that fills as the master runs from where he starts to the
// level's finish (the first active object tagged "Finish"); without a finish it stays as it is.
//   1. level data: {"type": "LevelProgressBar", "fill": {"ref": "progress_fill", "component":
//      "Image"}} on the bar, the fill an Image with its pivot on its left edge
//   2. every frame the fill's width is its full width times the share of the way run, 0..1
#pragma once

#include "engine/component.h"
#include "engine/object.h"

#include <string>

namespace Engine {
class Image;
class Transform;
}  // namespace Engine

namespace Orvo {

class LevelProgressBar : public Engine::Component {
 public:
  Engine::Ref<Engine::Image> fill;
  std::string finishTag = "Finish";

  // The share of the way from `startZ` to `finishZ` at `z`, clamped to 0..1; 0 when the two
  // ends coincide or the finish lies behind the start.
  static float Progress(float startZ, float finishZ, float z);

  void Fields(Engine::FieldVisitor& v) override;
  void OnStart() override;
  void OnFrame() override;

 private:
  Engine::Ref<Engine::Transform> finish_;
  float fullWidth_ = 0;  // px, the fill's width in level data
  float startZ_ = 0;     // m, the master's place on the first frame he was seen
  bool started_ = false;
  bool searched_ = false;  // the finish is looked for once, on the first frame with a master
};

}  // namespace Orvo

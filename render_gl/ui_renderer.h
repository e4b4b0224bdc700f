// The UI's drawing, after the 3D view and its passes: canvases' texts, rich texts (door labels
// with the minus, times and divide signs), images and sprites, buttons, canvas-group alpha, and
// world-space labels projected through the live camera, with a real font.
//   1. RenderGl::UiRenderer ui(assetRoot);  ui.Init();
//   2. ui.Draw(world, 540, 960, stats);   // blended over what is bound
#pragma once

#include "render_gl/gl_renderer.h"

#include <memory>
#include <string>

namespace RenderGl {

class UiRenderer {
 public:
  explicit UiRenderer(std::string assetRoot);
  ~UiRenderer();
  UiRenderer(const UiRenderer&) = delete;
  UiRenderer& operator=(const UiRenderer&) = delete;

  // Needs a current GL 3.3 core context; false (with one error) when the font or a shader
  // can not be loaded.
  bool Init();
  // Adds its draw calls to `stats`.
  void Draw(Engine::World& world, int width, int height, FrameStats& stats);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace RenderGl

// The UI's drawing, after the 3D view and its passes: canvases' texts, rich texts (door labels
// with the minus, times and divide signs), images and sprites, buttons, canvas-group alpha, and
// world-space labels projected through the live camera, with a real font.
//   1. RenderGl::UiRenderer ui(assetRoot);  ui.Init();
//   2. ui.Draw(world, 540, 960, stats);   // blended over what is bound
// What it draws: every widget enabled on an active object whose canvas groups leave it some
// alpha - images (the sprite tinted by the colour, or the colour alone), buttons (a plate,
// unless an image on the button's object is its look), texts and rich texts centred in their
// rectangles. Screen widgets are scaled from the project's screen (Engine::Screen, 1080 x 1920)
// to the framebuffer. Widgets under a world canvas are projected through the camera the screen
// shows (RenderSystem::ScreenCamera) and drawn first, the farthest first; then the screen's
// widgets in hierarchy order, so the HUD and the result panel lie over everything. The whole
// UI is normally one draw call: glyphs, sprites and plain colour share one atlas texture.
#pragma once

#include "render_gl/gl_renderer.h"

#include <memory>
#include <string>

namespace RenderGl {

// Where the faces come from: Debian's fonts-dejavu-core by default.
struct UiRendererSettings {
  std::string fontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf";
  std::string boldFontPath = "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf";  // <b>
  int atlasSize = 2048;  // px per side of the UI's one texture
};

class UiRenderer {
 public:
  explicit UiRenderer(std::string assetRoot);
  UiRenderer(std::string assetRoot, UiRendererSettings settings);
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

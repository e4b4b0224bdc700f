// The GL back end's drawing of one frame of a running world: the live camera's view of every
// mesh renderer (instanced per mesh and material), the camera's full-screen passes with the
// shipped GLSL, then the UI. Draws into whatever framebuffer is bound: a window's or an
// offscreen one.
//   1. RenderGl::OffscreenContext ctx;  ctx.Create(540, 960);    // or a window's context
//   2. RenderGl::Renderer r(assetRoot);  r.Init();
//   3. RenderGl::FrameStats s = r.Render(world, 540, 960);
//   4. RenderGl::WritePng("shot.png", 540, 960, RenderGl::ReadPixels(540, 960));
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Engine {
class World;
}

namespace RenderGl {

struct FrameStats {
  int drawCalls = 0;  // glDraw* calls of the frame, the UI's included
  int instances = 0;  // mesh instances drawn
  int passes = 0;     // full-screen passes run
  // Particle quads drawn, and the part of drawCalls that drew them.
  int particles = 0;
  int particleDrawCalls = 0;
  // CPU time to build and submit the frame's drawing, s; the wait for a software renderer to
  // finish before the picture is copied out is not counted, but its vertex work inside the
  // draw calls is.
  double submitSeconds = 0.0;
  // The part of it spent building the instances (frame_builder.h: matrices, colours, poses,
  // batches, sorting), s; the rest is the GL calls, mostly the driver's work inside them.
  double buildSeconds = 0.0;
};

class UiRenderer;

class Renderer {
 public:
  explicit Renderer(std::string assetRoot);
  ~Renderer();
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  // Needs a current GL 3.3 core context; false (with one error) when it can not set up.
  bool Init();
  FrameStats Render(Engine::World& world, int width, int height);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The bound framebuffer's pixels, RGBA8, top row first.
std::vector<uint8_t> ReadPixels(int width, int height);
// False (with one error naming the file) when it can not be written.
bool WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace RenderGl

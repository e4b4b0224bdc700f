// The GL drawing of the world's particles: every quad of every system in one instanced draw,
// facing the camera and blended over the opaque scene, testing its depth without writing it.
//   1. ParticleRenderer p;  p.Init();                 // with a current GL 3.3 context
//   2. p.Draw(world.Particles().Quads(), framebuffer, w, h, viewProjection, right, up, stats);
#pragma once

#include "engine/math.h"
#include "engine/particles.h"
#include "render_gl/gl_renderer.h"
#include "render_gl/shader_program.h"

#include <vector>

namespace RenderGl {

class ParticleRenderer {
 public:
  ParticleRenderer() = default;
  ~ParticleRenderer();
  ParticleRenderer(const ParticleRenderer&) = delete;
  ParticleRenderer& operator=(const ParticleRenderer&) = delete;

  bool Init();
  // Into `framebuffer`'s first colour target, over the depth already there.
  void Draw(const std::vector<Engine::ParticleQuad>& quads, uint32_t framebuffer, int width,
            int height, const Engine::Mat4& viewProjection, Engine::Vec3 cameraRight,
            Engine::Vec3 cameraUp, FrameStats& stats);

 private:
  ShaderProgram program_;
  uint32_t array_ = 0;
  uint32_t buffer_ = 0;
  size_t bufferBytes_ = 0;  // what the buffer holds room for, so a steady count re-uses it
};

}  // namespace RenderGl

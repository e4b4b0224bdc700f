/*
 * Draws camera-facing particle quads with one instanced call. Init builds the program and records
 * the per-instance attribute layout in a vertex array; Draw then uploads the quads, sets the
 * camera uniforms and draws a four-vertex strip per quad. The corners are computed in the vertex
 * shader, so the only vertex data is the quad list itself. Blending and depth state are set for
 * the draw and switched back at its end.
 */
#include "render_gl/particle_renderer.h"

#include "engine/log.h"

#include <glm/gtc/type_ptr.hpp>
#include "render_gl/gl_api.h"

#include <cstddef>

namespace RenderGl {
namespace {

// A quad's corners come from the vertex number; the instance brings its middle, side and colour.
constexpr const char* kParticleVertex = R"(#version 330 core
layout(location = 0) in vec4 placeAndSize;
layout(location = 1) in vec4 colour;

uniform mat4 _ViewProjection;
uniform vec3 _CameraRight;
uniform vec3 _CameraUp;

out vec4 tint;
out vec2 corner;

void main() {
  vec2 c = vec2(float(gl_VertexID & 1), float((gl_VertexID >> 1) & 1)) - 0.5;
  vec3 world = placeAndSize.xyz + (_CameraRight * c.x + _CameraUp * c.y) * placeAndSize.w;
  corner = c * 2.0;
  tint = colour;
  gl_Position = _ViewProjection * vec4(world, 1.0);
}
)";

// A round spot with a soft rim.
constexpr const char* kParticleFragment = R"(#version 330 core
in vec4 tint;
in vec2 corner;

layout(location = 0) out vec4 fragColor;

void main() {
  float r = length(corner);
  if (r > 1.0) discard;
  fragColor = vec4(tint.rgb, tint.a * (1.0 - smoothstep(0.75, 1.0, r)));
}
)";

}  // namespace

// Deleting GL names needs the context they were made in to be current still.
ParticleRenderer::~ParticleRenderer() {
  if (buffer_) glDeleteBuffers(1, &buffer_);
  if (array_) glDeleteVertexArrays(1, &array_);
}

bool ParticleRenderer::Init() {
  std::string error;
  if (!program_.Build(kParticleVertex, kParticleFragment, "particle.vert", "particle.frag",
                      error)) {
    Engine::Log::Error("the renderer's particle shader does not build: {0}", error);
    return false;
  }
  glGenVertexArrays(1, &array_);
  glGenBuffers(1, &buffer_);
  // The vertex array remembers the buffer bound at each glVertexAttribPointer call, so both are
  // bound first and Draw need not describe the layout again.
  glBindVertexArray(array_);
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  const auto stride = static_cast<GLsizei>(sizeof(Engine::ParticleQuad));
  glEnableVertexAttribArray(0);
  // Four floats from the position on: its three and the size behind them, which the shader reads
  // as w.
  glVertexAttribPointer(0, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Engine::ParticleQuad, position)));
  // A divisor of 1 advances the attribute once per quad, so all four corners see the same values.
  glVertexAttribDivisor(0, 1);
  glEnableVertexAttribArray(1);
  glVertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride,
                        reinterpret_cast<void*>(offsetof(Engine::ParticleQuad, color)));
  glVertexAttribDivisor(1, 1);
  glBindVertexArray(0);
  return true;
}

void ParticleRenderer::Draw(const std::vector<Engine::ParticleQuad>& quads, uint32_t framebuffer,
                            int width, int height, const Engine::Mat4& viewProjection,
                            Engine::Vec3 cameraRight, Engine::Vec3 cameraUp, FrameStats& stats) {
  // The array is 0 until Init has built the program, so drawing without a successful Init does
  // nothing.
  if (quads.empty() || !array_) return;
  static_assert(offsetof(Engine::ParticleQuad, size) == sizeof(float) * 3,
                "the size follows the position, read as one vec4");
  glBindFramebuffer(GL_FRAMEBUFFER, framebuffer);
  glViewport(0, 0, width, height);
  // Colour only: the depth the fog reads stays that of what stands behind.
  const GLenum colourOnly[1] = {GL_COLOR_ATTACHMENT0};
  // The draw buffer list belongs to the framebuffer, so it stays at this one target after the
  // draw.
  glDrawBuffers(1, colourOnly);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  glDepthMask(GL_FALSE);
  glEnable(GL_BLEND);
  // Colour is mixed by the particle's alpha, while the factors zero and one leave the target's own
  // alpha as it was.
  glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
  glUseProgram(program_.Id());
  glUniformMatrix4fv(program_.Uniform("_ViewProjection"), 1, GL_FALSE,
                     glm::value_ptr(viewProjection));
  glUniform3fv(program_.Uniform("_CameraRight"), 1, glm::value_ptr(cameraRight));
  glUniform3fv(program_.Uniform("_CameraUp"), 1, glm::value_ptr(cameraUp));
  glBindBuffer(GL_ARRAY_BUFFER, buffer_);
  const size_t bytes = quads.size() * sizeof(Engine::ParticleQuad);
  // The storage only grows: after 100 quads, a frame of 60 overwrites the front of the same
  // buffer, and one of 120 allocates anew.
  if (bytes > bufferBytes_) {
    bufferBytes_ = bytes;
    glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(bytes), quads.data(), GL_STREAM_DRAW);
  } else {
    glBufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), quads.data());
  }
  glBindVertexArray(array_);
  // Vertex numbers 0 to 3 give the corners (-0.5, -0.5), (0.5, -0.5), (-0.5, 0.5) and (0.5, 0.5),
  // the order a strip needs.
  glDrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(quads.size()));
  glBindVertexArray(0);
  ++stats.drawCalls;
  ++stats.particleDrawCalls;
  stats.particles += static_cast<int>(quads.size());
  glDisable(GL_BLEND);
  // Depth writes must come back on, since a later depth clear obeys this mask too.
  glDepthMask(GL_TRUE);
  glDisable(GL_DEPTH_TEST);
}

}  // namespace RenderGl

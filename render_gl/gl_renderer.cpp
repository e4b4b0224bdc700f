/*
 * Draws a world through its screen camera into off-screen images, runs the camera's material
 * passes over the picture, copies it to the framebuffer that was bound on entry and puts the UI on
 * top. Init has to succeed with the GL context current before Render does anything. In a frame,
 * FrameBuilder fills the instance batches, DrawMeshes uploads and draws them into a colour and a
 * linear depth texture, particles are blended over, and RunPasses swaps between two spare images
 * while reading that depth. The GL objects and the program cache live in Impl and carry over from
 * frame to frame.
 */
#include "render_gl/gl_renderer.h"

#include "engine/log.h"
#include "engine/particles.h"
#include "engine/render.h"
#include "engine/scene_object.h"
#include "engine/shader_sources.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "render_gl/frame_builder.h"
#include "render_gl/meshes.h"
#include "render_gl/particle_renderer.h"
#include "render_gl/shader_program.h"
#include "render_gl/ui_renderer.h"

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>
#include "render_gl/gl_api.h"

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

namespace RenderGl {
namespace {

using Engine::Mat4;
using Engine::MeshShape;
using Engine::Vec3;
using Engine::Vec4;

// The sky the camera clears to; fog passes blend towards their own colour over it.
constexpr float kSky[4] = {0.62f, 0.80f, 0.96f, 1.0f};
// Towards the one directional light: from above, a little behind the level cameras.
const Vec3 kTowardsLight = glm::normalize(Vec3(0.35f, 1.0f, -0.55f));
constexpr float kAmbient = 0.45f;  // of a colour lit by nothing but the sky

// The meshes' own program: a model matrix, colour and pose per instance; the runner's parts
// turn about its joints by the pose (lean, bob, arms raised, swing). It writes the colour and,
// to a second target, the linear depth in metres the depth passes read.
constexpr const char* kStandardVertex = R"(#version 330 core
layout(location = 0) in vec3 position;
layout(location = 1) in vec3 normal;
layout(location = 2) in float part;
layout(location = 3) in mat4 model;
layout(location = 7) in vec4 colour;
layout(location = 8) in vec4 pose;

uniform mat4 _ViewProjection;
uniform vec3 _CameraPosition;
uniform vec3 _CameraForward;

out vec3 worldNormal;
out vec4 tint;
out float viewDepth;

const float kShoulder = 0.74;
const float kHip = 0.45;

// A turn about the x axis: a positive angle tips +y towards +z (forwards).
mat3 TurnX(float a) {
  float c = cos(a);
  float s = sin(a);
  return mat3(1.0, 0.0, 0.0, 0.0, c, s, 0.0, -s, c);
}

void main() {
  vec3 p = position;
  vec3 n = normal;
  int id = int(part + 0.5);
  if (id > 0) {
    float joint = 0.0;
    float angle = 0.0;
    if (id == 3 || id == 4) {
      joint = kShoulder;
      angle = -(pose.z + (id == 3 ? pose.w : -pose.w));
    } else if (id == 5 || id == 6) {
      joint = kHip;
      angle = id == 5 ? -pose.w : pose.w;
    }
    if (joint > 0.0) {
      mat3 turn = TurnX(angle);
      p = turn * (p - vec3(0.0, joint, 0.0)) + vec3(0.0, joint, 0.0);
      n = turn * n;
    }
    mat3 lean = TurnX(pose.x);
    p = lean * p + vec3(0.0, pose.y, 0.0);
    n = lean * n;
  }
  vec4 world = model * vec4(p, 1.0);
  worldNormal = mat3(model) * n;
  tint = colour;
  viewDepth = dot(world.xyz - _CameraPosition, _CameraForward);
  gl_Position = _ViewProjection * world;
}
)";

// The light term runs from _Ambient to 1. With 0.45, a face square to the light gets 0.45 + 0.55 *
// 1 = 1.0, one turned 60 degrees away 0.45 + 0.55 * 0.5 = 0.725, and one facing away stays at
// 0.45. The normal is normalized here because both the model's scale and the interpolation change
// its length.
constexpr const char* kStandardFragment = R"(#version 330 core
in vec3 worldNormal;
in vec4 tint;
in float viewDepth;

uniform vec3 _TowardsLight;
uniform float _Ambient;

layout(location = 0) out vec4 fragColor;
layout(location = 1) out vec4 depthColor;

void main() {
  vec3 n = normalize(worldNormal);
  float light = _Ambient + (1.0 - _Ambient) * max(dot(n, _TowardsLight), 0.0);
  fragColor = vec4(tint.rgb * light, tint.a);
  depthColor = vec4(viewDepth, 0.0, 0.0, 1.0);
}
)";

// One mesh's geometry and its two instanced draws: opaque, then see-through.
struct MeshBuffers {
  GLuint vertices = 0;
  GLuint indices = 0;
  // Zero marks a mesh without geometry, which DrawMeshes skips.
  GLsizei indexCount = 0;
  // Indexed by pass, as FrameBuilder::kOpaque and kSeeThrough; each vertex array reads the
  // instance buffer at the same index.
  GLuint arrays[2] = {0, 0};
  GLuint instanceBuffers[2] = {0, 0};
};

// A colour texture with its framebuffer, for the images between passes.
struct ColourTarget {
  // Plain handles, so copies such as the ones RunPasses returns own nothing; ReleaseTargets
  // deletes the real ones.
  GLuint texture = 0;
  GLuint framebuffer = 0;
};

// Makes a texture of one level without contents and leaves it bound. The filter has to be set:
// GL's default minifying filter expects mipmaps, and without them the texture would be incomplete
// and not sample. Nearest also keeps depths unmixed across an edge, and 32-bit float textures need
// no filtering support for it.
GLuint MakeTexture(GLint internalFormat, GLenum format, GLenum type, int w, int h) {
  GLuint t = 0;
  glGenTextures(1, &t);
  glBindTexture(GL_TEXTURE_2D, t);
  glTexImage2D(GL_TEXTURE_2D, 0, internalFormat, w, h, 0, format, type, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return t;
}

// Where the camera looks from: x right, y up and -z forward, as GL's projections expect.
Mat4 ViewMatrix(Vec3 eye, Vec3 right, Vec3 up, Vec3 forward) {
  // The matrix is indexed column first, so v[c][r] writes row r, and each row is one camera axis.
  // The axes must be of unit length and square to each other for this to be the inverse of the
  // camera's pose. With the eye at (0, 0, 5) looking along (0, 0, -1), row 2 is (0, 0, 1) with -5
  // in its last column, so the world's origin lands at z = -5, five metres ahead.
  Mat4 v(1.0f);
  const Vec3 rows[3] = {right, up, -forward};
  for (int r = 0; r < 3; ++r) {
    v[0][r] = rows[r].x;
    v[1][r] = rows[r].y;
    v[2][r] = rows[r].z;
    v[3][r] = -glm::dot(rows[r], eye);
  }
  return v;
}

}  // namespace

struct Renderer::Impl {
  std::string assetRoot;
  // Set as the last step of Init; until then Render returns at once and the destructor has no GL
  // work.
  bool ready = false;
  ShaderProgram standard;
  // Indexed by MeshShape. Init starts at shape 1, so slot 0 keeps its zero handles.
  std::array<MeshBuffers, Engine::kMeshShapeCount> meshes;
  FrameBuilder frame;     // the instances of the frame being drawn, kept between frames
  GLuint emptyArray = 0;  // the full-screen passes draw without attributes

  // The camera's image and depth, and two images between passes.
  int width = 0;
  // Width and height are those of the targets below, both 0 while there are none.
  int height = 0;
  GLuint sceneFramebuffer = 0;
  GLuint sceneColour = 0;
  GLuint sceneDepth = 0;  // linear depth, m, red
  GLuint depthBuffer = 0;
  ColourTarget between[2];

  // Pass programs by their source files; a failed one stays, empty, so it is told of once.
  struct PassProgram {
    std::unique_ptr<ShaderProgram> program;  // nullptr: does not build
  };
  // Keyed by the vertex and fragment file names, so shaders that name the same pair share one
  // program whatever they are called.
  std::map<std::pair<std::string, std::string>, PassProgram> passPrograms;

  std::unique_ptr<UiRenderer> ui;
  ParticleRenderer particles;

  void MakeMesh(MeshShape shape);
  void Resize(int w, int h);
  void ReleaseTargets();
  ShaderProgram* PassProgramFor(const Engine::Shader& shader);
  void DrawMeshes(const Mat4& viewProjection, Vec3 eye, Vec3 forward, float farClip,
                  FrameStats& stats);
  // Runs the camera's passes over its image; the texture and framebuffer holding the result.
  ColourTarget RunPasses(const Engine::Camera& camera, FrameStats& stats);
};

// Uploads one shape's vertices and indices once and records two vertex arrays over them, which
// differ only in the instance buffer they read. The instance buffers stay without storage until
// DrawMeshes fills them.
void Renderer::Impl::MakeMesh(MeshShape shape) {
  MeshBuffers& m = meshes[static_cast<size_t>(shape)];
  const MeshData data = BuildMesh(shape);
  // Leaves indexCount at 0, so the shape is passed over when drawing.
  if (data.indices.empty()) return;
  glGenBuffers(1, &m.vertices);
  glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
  glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
               data.vertices.data(), GL_STATIC_DRAW);
  glGenBuffers(1, &m.indices);
  m.indexCount = static_cast<GLsizei>(data.indices.size());
  glGenVertexArrays(2, m.arrays);
  glGenBuffers(2, m.instanceBuffers);
  for (int b = 0; b < 2; ++b) {
    glBindVertexArray(m.arrays[b]);
    // The element buffer binding is part of the vertex array's state, so both arrays must bind it,
    // though the data goes up only in the first round.
    glBindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
    if (b == 0)
      glBufferData(GL_ELEMENT_ARRAY_BUFFER,
                   static_cast<GLsizeiptr>(data.indices.size() * sizeof(uint32_t)),
                   data.indices.data(), GL_STATIC_DRAW);
    glBindBuffer(GL_ARRAY_BUFFER, m.vertices);
    const auto stride = static_cast<GLsizei>(sizeof(MeshVertex));
    glEnableVertexAttribArray(0);
    glVertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    glEnableVertexAttribArray(1);
    glVertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    glEnableVertexAttribArray(2);
    glVertexAttribPointer(2, 1, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(MeshVertex, part)));
    // An attribute pointer captures the buffer bound at the time of the call, so this bind has to
    // stand between the mesh attributes above and the instance attributes below.
    glBindBuffer(GL_ARRAY_BUFFER, m.instanceBuffers[b]);
    const auto istride = static_cast<GLsizei>(sizeof(Instance));
    // A mat4 attribute takes four locations, here 3 to 6, one for each column. Column 2 goes to
    // location 5 and is read 2 * 4 * 4 = 32 bytes into the instance.
    for (GLuint col = 0; col < 4; ++col) {
      glEnableVertexAttribArray(3 + col);
      glVertexAttribPointer(
          3 + col, 4, GL_FLOAT, GL_FALSE, istride,
          reinterpret_cast<void*>(offsetof(Instance, model) + col * 4 * sizeof(float)));
      // The divisor of 1 moves the attribute on once per instance; at the default of 0 it would
      // step with each vertex.
      glVertexAttribDivisor(3 + col, 1);
    }
    glEnableVertexAttribArray(7);
    glVertexAttribPointer(7, 4, GL_FLOAT, GL_FALSE, istride,
                          reinterpret_cast<void*>(offsetof(Instance, colour)));
    glVertexAttribDivisor(7, 1);
    glEnableVertexAttribArray(8);
    glVertexAttribPointer(8, 4, GL_FLOAT, GL_FALSE, istride,
                          reinterpret_cast<void*>(offsetof(Instance, pose)));
    glVertexAttribDivisor(8, 1);
  }
  // Unbound so that a later element buffer bind can not change the last array.
  glBindVertexArray(0);
}

// Deletes what exists and zeroes the handles, so it may be called before any target is made or
// twice in a row.
void Renderer::Impl::ReleaseTargets() {
  if (sceneFramebuffer) glDeleteFramebuffers(1, &sceneFramebuffer);
  if (sceneColour) glDeleteTextures(1, &sceneColour);
  if (sceneDepth) glDeleteTextures(1, &sceneDepth);
  if (depthBuffer) glDeleteRenderbuffers(1, &depthBuffer);
  for (ColourTarget& t : between) {
    if (t.framebuffer) glDeleteFramebuffers(1, &t.framebuffer);
    if (t.texture) glDeleteTextures(1, &t.texture);
    t = {};
  }
  sceneFramebuffer = sceneColour = sceneDepth = depthBuffer = 0;
  // Clearing the size as well makes the next Resize build anew, even for the same dimensions.
  width = height = 0;
}

void Renderer::Impl::Resize(int w, int h) {
  // The usual case from frame to frame. Render refuses sizes of 0 or less, so the cleared size of
  // 0 by 0 does not match here.
  if (w == width && h == height) return;
  ReleaseTargets();
  width = w;
  height = h;
  sceneColour = MakeTexture(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, w, h);
  sceneDepth = MakeTexture(GL_R32F, GL_RED, GL_FLOAT, w, h);
  glGenRenderbuffers(1, &depthBuffer);
  glBindRenderbuffer(GL_RENDERBUFFER, depthBuffer);
  // Serves the depth test alone; shaders read the linear depth texture instead.
  glRenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, w, h);
  glGenFramebuffers(1, &sceneFramebuffer);
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, sceneColour, 0);
  // Attachments 0 and 1 match the two output locations of the standard fragment shader; swapping
  // them would put colour where the passes look for metres.
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT1, GL_TEXTURE_2D, sceneDepth, 0);
  glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depthBuffer);
  for (ColourTarget& t : between) {
    t.texture = MakeTexture(GL_RGBA8, GL_RGBA, GL_UNSIGNED_BYTE, w, h);
    glGenFramebuffers(1, &t.framebuffer);
    glBindFramebuffer(GL_FRAMEBUFFER, t.framebuffer);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, t.texture, 0);
  }
}

// Returns the cached program, or builds it on first use. A nullptr tells RunPasses to skip the
// pass.
ShaderProgram* Renderer::Impl::PassProgramFor(const Engine::Shader& shader) {
  const auto key = std::make_pair(shader.source.vertex, shader.source.fragment);
  const auto found = passPrograms.find(key);
  if (found != passPrograms.end()) return found->second.program.get();
  // The empty entry goes in before anything can fail. Both error returns below leave it there, so
  // the next frame finds it and neither reads the files nor logs again; a source file mended later
  // is not picked up by this renderer.
  PassProgram& entry = passPrograms[key];
  const std::string label = shader.name.empty() ? std::string("a shader") : "shader " + shader.name;
  // Read and checked as `orvo check` does, so no driver is handed a source that breaks the stage
  // rules.
  Engine::ShaderSourceTexts sources;
  const std::vector<std::string> problems = Engine::ReadShaderSources(assetRoot, shader, sources);
  if (!problems.empty()) {
    std::string all;
    for (const std::string& p : problems) all += (all.empty() ? "" : "; ") + p;
    Engine::Log::Error("{0} ({1} can not read its source files, the pass is skipped)", all, label);
    return nullptr;
  }
  auto program = std::make_unique<ShaderProgram>();
  std::string error;
  if (!program->Build(sources.vertex, sources.fragment, key.first, key.second, error)) {
    Engine::Log::Error("{0} ({1} does not build, the pass is skipped)", error, label);
    return nullptr;
  }
  entry.program = std::move(program);
  return entry.program.get();
}

// Clears the scene targets and draws the batches FrameBuilder last built, so Build has to come
// first with the same eye and forward, by which the see-through instances were sorted.
void Renderer::Impl::DrawMeshes(const Mat4& viewProjection, Vec3 eye, Vec3 forward, float farClip,
                                FrameStats& stats) {
  glBindFramebuffer(GL_FRAMEBUFFER, sceneFramebuffer);
  glViewport(0, 0, width, height);
  const GLenum both[2] = {GL_COLOR_ATTACHMENT0, GL_COLOR_ATTACHMENT1};
  glDrawBuffers(2, both);
  glDisable(GL_BLEND);
  // Clearing obeys the write mask: with depth writes off, the glClear below would leave last
  // frame's depths in place.
  glDepthMask(GL_TRUE);
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LESS);
  // Both sides of a triangle are drawn, so its winding does not matter.
  glDisable(GL_CULL_FACE);
  // Each target is cleared on its own, as one shared clear colour would write the sky into the
  // depth too.
  glClearBufferfv(GL_COLOR, 0, kSky);
  const float farDepth[4] = {farClip, 0, 0, 1};
  // Pixels that no opaque mesh covers read as lying at the far plane.
  glClearBufferfv(GL_COLOR, 1, farDepth);
  glClear(GL_DEPTH_BUFFER_BIT);

  glUseProgram(standard.Id());
  glUniformMatrix4fv(standard.Uniform("_ViewProjection"), 1, GL_FALSE,
                     glm::value_ptr(viewProjection));
  glUniform3fv(standard.Uniform("_CameraPosition"), 1, glm::value_ptr(eye));
  glUniform3fv(standard.Uniform("_CameraForward"), 1, glm::value_ptr(forward));
  glUniform3fv(standard.Uniform("_TowardsLight"), 1, glm::value_ptr(kTowardsLight));
  glUniform1f(standard.Uniform("_Ambient"), kAmbient);
  // The pass number is also the FrameBuilder constant and the index into the vertex arrays. Opaque
  // must come first: the see-through instances are tested against its depth and blended over its
  // colour.
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 1) {
      // See-through: blended over, leaving the depth the fog reads to what stands behind.
      const GLenum colourOnly[2] = {GL_COLOR_ATTACHMENT0, GL_NONE};
      glDrawBuffers(2, colourOnly);
      glEnable(GL_BLEND);
      // An alpha of 0.25 mixes a quarter of the new colour with three quarters of what is there.
      // The factors zero and one keep the image's own alpha unchanged.
      glBlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ZERO, GL_ONE);
      // See-through surfaces are still hidden by nearer opaque ones, but do not hide each other;
      // their far to near order does that work.
      glDepthMask(GL_FALSE);
    }
    for (int s = 0; s < Engine::kMeshShapeCount; ++s) {
      const MeshBuffers& m = meshes[static_cast<size_t>(s)];
      const std::vector<Instance>& batch = frame.Batch(static_cast<MeshShape>(s), pass);
      // An uploaded mesh without instances and a shape without geometry both cost no draw call.
      if (batch.empty() || !m.indexCount) continue;
      // Orphaned and filled in one call: the driver need not wait for last frame's draw.
      glBindBuffer(GL_ARRAY_BUFFER, m.instanceBuffers[pass]);
      glBufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(batch.size() * sizeof(Instance)),
                   batch.data(), GL_STREAM_DRAW);
      glBindVertexArray(m.arrays[pass]);
      glDrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr,
                              static_cast<GLsizei>(batch.size()));
      ++stats.drawCalls;
      stats.instances += static_cast<int>(batch.size());
    }
  }
  glBindVertexArray(0);
  glDisable(GL_BLEND);
  glDepthMask(GL_TRUE);
  glDisable(GL_DEPTH_TEST);
  const GLenum first[1] = {GL_COLOR_ATTACHMENT0};
  // The list of draw buffers belongs to the bound framebuffer, so this takes the linear depth out
  // of the scene framebuffer's outputs until the next DrawMeshes.
  glDrawBuffers(1, first);
}

// Each pass reads the image the last one wrote, beginning with the scene's colour. A skipped blit
// leaves the source as it was, so the chain goes on, and with no usable pass the scene image
// itself is returned.
ColourTarget Renderer::Impl::RunPasses(const Engine::Camera& camera, FrameStats& stats) {
  ColourTarget source{sceneColour, sceneFramebuffer};
  for (const Engine::DrawRecord& blit : camera.PassBlits()) {
    const Engine::Material* material = blit.through.Get();
    const Engine::Shader* shader = material ? material->shader.Get() : nullptr;
    // A blit without material, or through a program the renderer has no source for, copies.
    if (!shader || shader->source.IsEmpty()) continue;
    ShaderProgram* program = PassProgramFor(*shader);
    if (!program) continue;
    // A texture must not be read while it is drawn to, so the target is the spare image that is
    // not the source. Three passes write between[0], between[1], then between[0] again; the
    // scene's colour is not overwritten.
    const ColourTarget destination = source.texture == between[0].texture ? between[1] : between[0];
    glBindFramebuffer(GL_FRAMEBUFFER, destination.framebuffer);
    glViewport(0, 0, width, height);
    glUseProgram(program->Id());
    glActiveTexture(GL_TEXTURE0);
    glBindTexture(GL_TEXTURE_2D, source.texture);
    glUniform1i(program->Uniform("_Source"), 0);
    glActiveTexture(GL_TEXTURE1);
    // Every pass gets the depth of the opaque scene, not one changed by an earlier pass.
    glBindTexture(GL_TEXTURE_2D, sceneDepth);
    glUniform1i(program->Uniform("_CameraDepth"), 1);
    glActiveTexture(GL_TEXTURE0);
    for (const auto& p : material->Floats()) glUniform1f(program->Uniform(p.name), p.value);
    for (const auto& p : material->Colors())
      glUniform4f(program->Uniform(p.name), p.value.r, p.value.g, p.value.b, p.value.a);
    for (const auto& p : material->Matrices())
      glUniformMatrix4fv(program->Uniform(p.name), 1, GL_FALSE, glm::value_ptr(p.value));
    // Four vertices without attributes: the pass's vertex shader has to place the corners itself.
    // The core profile still wants a vertex array bound to draw.
    glBindVertexArray(emptyArray);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    glBindVertexArray(0);
    ++stats.drawCalls;
    ++stats.passes;
    source = destination;
  }
  return source;
}

// Keeps the path only; meshes and programs wait for Init.
Renderer::Renderer(std::string assetRoot) : impl_(std::make_unique<Impl>()) {
  impl_->assetRoot = std::move(assetRoot);
}

Renderer::~Renderer() {
  // Its context must still be current: a renderer goes before the context it drew with.
  if (!impl_->ready) return;
  impl_->ReleaseTargets();
  for (MeshBuffers& m : impl_->meshes) {
    if (m.vertices) glDeleteBuffers(1, &m.vertices);
    if (m.indices) glDeleteBuffers(1, &m.indices);
    // The pairs were generated together, so the first handle speaks for both.
    if (m.arrays[0]) glDeleteVertexArrays(2, m.arrays);
    if (m.instanceBuffers[0]) glDeleteBuffers(2, m.instanceBuffers);
  }
  if (impl_->emptyArray) glDeleteVertexArrays(1, &impl_->emptyArray);
}

// Needs a current context. A second call after success returns true without making anything again;
// a failure leaves ready false, and Render then draws nothing.
bool Renderer::Init() {
  Impl& d = *impl_;
  if (d.ready) return true;
  std::string error;
  if (!d.standard.Build(kStandardVertex, kStandardFragment, "standard.vert", "standard.frag",
                        error)) {
    Engine::Log::Error("the renderer's own shader does not build: {0}", error);
    return false;
  }
  for (int s = 1; s < Engine::kMeshShapeCount; ++s) d.MakeMesh(static_cast<MeshShape>(s));
  glGenVertexArrays(1, &d.emptyArray);
  if (!d.particles.Init()) return false;
  d.ui = std::make_unique<UiRenderer>(d.assetRoot);
  if (!d.ui->Init()) return false;
  d.ready = true;
  return true;
}

// Draws one frame into the framebuffer bound on entry and leaves that one bound. Without a camera
// only the UI is drawn; when not ready, or for an empty size, it returns the stats untouched.
FrameStats Renderer::Render(Engine::World& world, int width, int height) {
  const auto start = std::chrono::steady_clock::now();
  FrameStats stats;
  Impl& d = *impl_;
  if (!d.ready || width <= 0 || height <= 0) return stats;
  GLint output = 0;
  // Asked before Resize, which may bind framebuffers of its own. The caller's target need not be
  // framebuffer 0.
  glGetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &output);
  d.Resize(width, height);

  const Engine::Camera* camera = world.Render().ScreenCamera();
  if (camera) {
    const Engine::Transform& t = camera->GetTransform();
    const Vec3 eye = t.Position();
    const Vec3 forward = t.Forward();
    // A positive aspect on the camera wins over the output's shape; otherwise 1600 by 900 gives
    // 1.78.
    const float aspect = camera->aspect > 0.0f
                             ? camera->aspect
                             : static_cast<float>(width) / static_cast<float>(height);
    // The projection divides by the distance between the planes and needs a near plane above 0. A
    // camera with both at 0 gets 0.0001 and 0.0002.
    const float nearClip = std::max(camera->nearClip, 1e-4f);
    const float farClip = std::max(camera->farClip, nearClip * 2.0f);
    // The field of view stays inside 1 to 179 degrees, since the tangent of its half breaks down
    // at 0 and 180.
    const Mat4 projection = glm::perspective(
        glm::radians(std::clamp(camera->fieldOfView, 1.0f, 179.0f)), aspect, nearClip, farClip);
    const Mat4 viewProjection = projection * ViewMatrix(eye, t.Right(), t.Up(), forward);
    const auto buildStart = std::chrono::steady_clock::now();
    d.frame.Build(world, eye, forward);
    stats.buildSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - buildStart).count();
    d.DrawMeshes(viewProjection, eye, forward, farClip, stats);
    // Blended over the whole opaque scene, before the passes that fog and tint the image.
    d.particles.Draw(world.Particles().Quads(), d.sceneFramebuffer, d.width, d.height,
                     viewProjection, t.Right(), t.Up(), stats);
    const ColourTarget image = d.RunPasses(*camera, stats);
    // The copy to the output waits, on a software renderer, for the drawing to be done: that
    // is drawing time, not submission.
    stats.submitSeconds =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // The last image may be the scene's or either spare one; its colour is on attachment 0 in all
    // three cases. Source and output sizes are equal, so the copy neither scales nor flips.
    glBindFramebuffer(GL_READ_FRAMEBUFFER, image.framebuffer);
    glReadBuffer(GL_COLOR_ATTACHMENT0);
    glBindFramebuffer(GL_DRAW_FRAMEBUFFER, static_cast<GLuint>(output));
    glBlitFramebuffer(0, 0, width, height, 0, 0, width, height, GL_COLOR_BUFFER_BIT, GL_NEAREST);
  }
  // Binds both the read and the draw side, so the read side no longer points at the pass image.
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(output));
  glViewport(0, 0, width, height);
  if (!camera) {
    // Nothing looks at the scene: the UI over black, as a screen without a camera shows.
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
  }
  const auto uiStart = std::chrono::steady_clock::now();
  if (d.ui) d.ui->Draw(world, width, height, stats);
  glBindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(output));
  // With a camera the time was taken before the copy, so here only the other case needs its start.
  // The UI's time is then added to either: 2 ms of scene, 5 ms of copying and 1 ms of UI report 3
  // ms.
  if (!camera) stats.submitSeconds = std::chrono::duration<double>(uiStart - start).count();
  stats.submitSeconds +=
      std::chrono::duration<double>(std::chrono::steady_clock::now() - uiStart).count();
  return stats;
}

// Reads from the framebuffer bound for reading, which after Render is the output, and returns four
// bytes a pixel with the top row first. A size of 0 or less on either side gives an empty vector.
std::vector<uint8_t> ReadPixels(int width, int height) {
  std::vector<uint8_t> rgba(static_cast<size_t>(std::max(width, 0)) *
                            static_cast<size_t>(std::max(height, 0)) * 4);
  if (rgba.empty()) return rgba;
  // Rows must lie end to end, as the buffer has no room for padding. Under an alignment of 8, a
  // row of 3 pixels would grow from 12 bytes to 16 and the read would run past the end.
  glPixelStorei(GL_PACK_ALIGNMENT, 1);
  glReadPixels(0, 0, width, height, GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
  // GL's rows run bottom up; pictures and tests count from the top.
  const size_t row = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> swap(row);
  // Swaps rows from both ends towards the middle. With a height of 5, rows 0 and 4 change places,
  // then 1 and 3, and row 2 stays.
  for (int y = 0; y < height / 2; ++y) {
    uint8_t* a = rgba.data() + static_cast<size_t>(y) * row;
    uint8_t* b = rgba.data() + static_cast<size_t>(height - 1 - y) * row;
    std::memcpy(swap.data(), a, row);
    std::memcpy(a, b, row);
    std::memcpy(b, swap.data(), row);
  }
  return rgba;
}

}  // namespace RenderGl

// Rendering, headless until the window arrives: shaders, materials with named parameters,
// render textures that record what was drawn into them, cameras, mesh renderers' materials,
// full-screen passes after a camera renders, and the device's support flags.
//   1. RegisterRenderComponents();   // Camera, MeshRenderer; the Shader and Material assets
//   2. Material* m = Material::Create(world, shader);  m->SetFloat("_FogDensity", 1.0f);
//   3. void OnCameraRendered(RenderTexture& src, RenderTexture& dst) override {
//        Graphics::Blit(src, dst, m); }       // a full-screen pass on the camera's object
//   4. world.Render().ScreenTexture().Content();   // "Fog(Gradient(camera:Main))"
// Each render phase clears the screen texture, then every camera that is enabled on an active
// object, by renderOrder and then in the order they were enabled, renders its image (and its
// depth textures when asked for); then the components of the camera's object that override
// OnCameraRendered and are enabled run in component order as a chain of full-screen passes:
// the first reads the camera's image, each writes a texture the next one reads, and the last
// writes the screen. Without passes the image is copied to the screen.
// Headless, a texture's content is a description of its picture: a camera draws
// "camera:<object name>", a blit through a material draws "<shader name>(<source content>)",
// a blit without one copies the source's content. A back end that draws pictures reads the
// same frame: the screen's camera, the enabled mesh renderers (a unit mesh named by level data,
// sized like a collider), and the blits the camera's passes made with their materials. The
// particles are recorded apart, by the particle phase: world.Particles().Quads() (particles.h).
#pragma once

#include "engine/component.h"
#include "engine/data_asset.h"
#include "engine/field_visitor.h"
#include "engine/math.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace Engine {

class World;
class RenderSystem;

// What a camera renders besides its image; a bit set.
enum class DepthTextureMode : uint32_t {
  None = 0,
  Depth = 1,         // linear depth per pixel
  DepthNormals = 2,  // depth and view-space normals
};
constexpr DepthTextureMode operator|(DepthTextureMode a, DepthTextureMode b) {
  return static_cast<DepthTextureMode>(static_cast<uint32_t>(a) | static_cast<uint32_t>(b));
}
constexpr DepthTextureMode operator&(DepthTextureMode a, DepthTextureMode b) {
  return static_cast<DepthTextureMode>(static_cast<uint32_t>(a) & static_cast<uint32_t>(b));
}
constexpr DepthTextureMode& operator|=(DepthTextureMode& a, DepthTextureMode b) {
  return a = a | b;
}
constexpr bool HasFlag(DepthTextureMode set, DepthTextureMode flag) {
  return (set & flag) == flag && flag != DepthTextureMode::None;
}

}  // namespace Engine

ENGINE_ENUM_NAMES(Engine::DepthTextureMode, {"None", None}, {"Depth", Depth},
                  {"DepthNormals", DepthNormals}, {"DepthAndDepthNormals", Depth | DepthNormals});

namespace Engine {

// The meshes a renderer can draw, made by the window's back end; level data names them in lower
// case ("box"), and "" draws nothing. Each is a unit mesh: a box 1 m wide, high and deep about
// its middle, a capsule and a cylinder 1 m wide and high, a plane 1 m square facing up, a
// runner figure 1 m high standing on its origin, a bee 1 m across its wings about its middle,
// flying towards +z.
enum class MeshShape : int32_t { None = 0, Box, Capsule, Cylinder, Plane, Runner, Bee };
constexpr int kMeshShapeCount = 7;

}  // namespace Engine

ENGINE_ENUM_NAMES(Engine::MeshShape, {"", None}, {"box", Box}, {"capsule", Capsule},
                  {"cylinder", Cylinder}, {"plane", Plane}, {"runner", Runner}, {"bee", Bee});

namespace Engine {

// Where a shader's GLSL lives: files under the asset folder, by paths relative to it.
struct ShaderSource {
  std::string vertex;    // "shaders/fullscreen.vert"
  std::string fragment;  // "shaders/gradient.frag"
  bool IsEmpty() const { return vertex.empty() && fragment.empty(); }
  void Fields(FieldVisitor& v);
};

// A shader program of the level data ({"type": "Shader", "name": ..., "isSupported": ...,
// "source": {"vertex": ..., "fragment": ...}}).
class Shader final : public DataAsset {
 public:
  std::string name;         // the program's own name; Object::Name() is the asset type's
  bool isSupported = true;  // whether this device can run it
  ShaderSource source;      // none: a program the renderer brings itself
  void Fields(FieldVisitor& v) override;
  // Both source files or neither, each a relative path that stays inside the asset folder.
  bool Validate(std::string& problem) const override;
  // What is wrong with the source files on disk under `assetRoot` (missing, or reached through
  // a link out of the folder), one "field 'source.<stage>': ..." per file; headless nothing
  // reads them, so `orvo check` asks.
  std::vector<std::string> SourceFileProblems(const std::filesystem::path& assetRoot) const;
};

// A shader with values for its named parameters. Floats, colours and matrices are separate
// sets: a name may hold one of each. Materials are owned by the world until destroyed.
class Material final : public DataAsset {
 public:
  template <class T>
  struct Param {
    std::string name;
    T value{};
    uint64_t setAt = 0;  // the material's revision at the last set by code
    void Fields(FieldVisitor& v) {
      v.Field("name", name);
      v.Field("value", value);
    }
  };

  Ref<Shader> shader;

  // A new material of `world` using `shader`, or nullptr (with an error) when there is none.
  static Material* Create(World& world, Shader* shader);
  // A new material of `world` with the shader and parameters of `source`.
  static Material* Create(World& world, const Material& source);

  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;  // 0 when never set
  bool HasFloat(std::string_view name) const;
  void SetColor(std::string_view name, Rgba value);
  Rgba GetColor(std::string_view name) const;  // transparent black when never set
  bool HasColor(std::string_view name) const;
  void SetMatrix(std::string_view name, const Mat4& value);
  Mat4 GetMatrix(std::string_view name) const;  // identity when never set
  bool HasMatrix(std::string_view name) const;
  // Counts every set of a parameter, so a renderer can tell what changed since it last looked.
  uint64_t Revision() const { return revision_; }
  // The revision at which code last set `name` (of any kind); 0 when code never set it.
  uint64_t SetAt(std::string_view name) const;
  // Every parameter set, in the order first set, for a renderer that hands them all to a shader.
  const std::vector<Param<float>>& Floats() const { return floats_; }
  const std::vector<Param<Rgba>>& Colors() const { return colors_; }
  const std::vector<Param<Mat4>>& Matrices() const { return matrices_; }

  // The main colour, "_Color".
  Rgba Color() const { return GetColor("_Color"); }
  void SetColor(Rgba value) { SetColor("_Color", value); }

  // A run-time object: never saved with a scene and never unloaded on its own.
  void MarkNeverSaved() { neverSaved_ = true; }
  bool IsNeverSaved() const { return neverSaved_; }

  // Level data: "shader", "floats": [{"name", "value"}], "colors": [{"name", "value"}].
  void Fields(FieldVisitor& v) override;

 private:
  std::vector<Param<float>> floats_;
  std::vector<Param<Rgba>> colors_;
  std::vector<Param<Mat4>> matrices_;  // set by code only
  uint64_t revision_ = 0;
  bool neverSaved_ = false;
};

// One drawing into a render texture.
struct DrawRecord {
  enum class Kind { Camera, Depth, DepthNormals, Blit };
  Kind kind = Kind::Blit;
  std::string source;     // the camera's object name, or the source texture's content
  std::string material;   // the shader name a blit went through; empty without material
  int64_t frame = 0;      // the world's frame count; 0 drawn outside any world's render phase
  Ref<Material> through;  // a blit's material itself, while it lives
};

class RenderTexture final : public NamedObject {
 public:
  RenderTexture(int width, int height, std::string name = "RenderTexture");

  int Width() const { return width_; }    // px
  int Height() const { return height_; }  // px
  void Resize(int width, int height);
  // What the picture shows (see the header comment); empty when nothing was drawn.
  const std::string& Content() const { return content_; }
  // Drawings since the last Clear, in order.
  const std::vector<DrawRecord>& Draws() const { return draws_; }
  void Clear();

 private:
  friend class Graphics;
  friend class RenderSystem;
  void Draw(DrawRecord record, std::string content);

  int width_;
  int height_;
  std::string content_;
  std::vector<DrawRecord> draws_;
  // The render system whose phase draws into it (the screen, a camera's images, the textures
  // between passes); nullptr for a texture of one's own.
  RenderSystem* system_ = nullptr;
};

class Camera final : public Component {
 public:
  Camera();
  ~Camera() override;

  float fieldOfView = 60.0f;  // vertical, degrees, (0, 180)
  float nearClip = 0.3f;      // m, > 0
  float farClip = 1000.0f;    // m, > nearClip
  float aspect = 0.0f;        // width / height; 0 follows the screen's shape
  DepthTextureMode depthTextureMode = DepthTextureMode::None;
  int32_t renderOrder = 0;  // lower renders first

  // aspect, or the screen's width / height when it is 0.
  float Aspect() const;
  // The image of its last render.
  const RenderTexture& Image() const { return *image_; }
  // Its last render's depth textures, or nullptr when that render did not ask for them.
  const RenderTexture* DepthTexture() const;
  const RenderTexture* DepthNormalsTexture() const;
  // The blits its full-screen passes made in its last render, in order: each reads the image
  // the one before wrote (the first reads the camera's), so a renderer that draws pictures
  // replays them with their materials' parameters as they are now.
  const std::vector<DrawRecord>& PassBlits() const { return passBlits_; }

  void Fields(FieldVisitor& v) override;
  void OnEnabled() override;
  void OnDisabled() override;

 private:
  friend class RenderSystem;
  friend class Graphics;
  std::unique_ptr<RenderTexture> image_;
  std::unique_ptr<RenderTexture> depth_;
  std::unique_ptr<RenderTexture> depthNormals_;
  std::vector<DrawRecord> passBlits_;
};

// Draws a mesh with a material; headless it only holds them. The unit mesh is stretched to
// `size` and moved to `center` in the object's own space, as a box collider's volume is, so a
// visual can match its trigger without scaling the object.
class MeshRenderer final : public Component {
 public:
  Ref<Material> material;  // shared with every renderer given the same one
  MeshShape mesh = MeshShape::None;
  Vec3 size{1.0f};    // m along the object's own axes, each > 0
  Vec3 center{0.0f};  // m, the mesh's middle in the object's own space

  // What it draws with: its own material once it has one, else the shared one (or nullptr).
  const Material* DrawnMaterial() const { return own_ ? own_.Get() : material.Get(); }
  // It draws with `material` whenever that is alive: it has no own one.
  bool DrawsShared() const { return !own_.IsSet(); }

  // This renderer's own material: made on first use as a copy of `material` (or blank), so
  // changing it changes no other renderer; it goes when the renderer goes.
  Material& OwnMaterial();

  void Fields(FieldVisitor& v) override;
  void OnEnabled() override;
  void OnDisabled() override;
  void OnDestroyed() override;

 private:
  Ref<Material> own_;
  size_t listIndex_ = 0;  // its place in the render system's list while enabled
};

// What the device can do; everything by default, settable for tests.
struct DeviceSupport {
  bool imageEffects = true;    // full-screen passes
  bool renderTextures = true;  // drawing into textures
};

class Graphics {
 public:
  // The current world's device; code with a world at hand asks world.Render().Device().
  static bool SupportsImageEffects();
  static bool SupportsRenderTextures();
  // Copies `source` onto `destination` through `material` (nullptr copies it unchanged). Run
  // by a camera's pass on a texture of the render phase, it is one of the camera's PassBlits.
  static void Blit(RenderTexture& source, RenderTexture& destination, Material* material = nullptr);
};

class RenderSystem {
 public:
  explicit RenderSystem(World& world);
  ~RenderSystem();
  // The render phase (see the header comment).
  void Update();

  // What the screen shows after the last render phase.
  const RenderTexture& ScreenTexture() const { return *screen_; }
  const DeviceSupport& Device() const { return device_; }
  // The flags only inform code that checks them; the headless renderer can do everything.
  void SetDeviceSupport(DeviceSupport support) { device_ = support; }

  // Cameras enabled on active objects, in the order they were enabled.
  const std::vector<Camera*>& Cameras() const { return cameras_; }
  // The camera whose picture the screen shows after a render phase: the last to render, by
  // renderOrder and then the order they were enabled; nullptr without one.
  Camera* ScreenCamera() const;
  // Mesh renderers enabled on active objects, in no fixed order (one leaving takes the place of
  // the last), so thousands come and go cheaply.
  const std::vector<MeshRenderer*>& MeshRenderers() const { return meshRenderers_; }

 private:
  friend class Camera;
  friend class MeshRenderer;
  friend class Graphics;
  void RenderCamera(Camera& camera);
  std::vector<Ref<Camera>> RenderOrder() const;

  World& world_;
  DeviceSupport device_;
  std::vector<Camera*> cameras_;  // enabled on active objects, in the order they were enabled
  std::vector<MeshRenderer*> meshRenderers_;
  Camera* passCamera_ = nullptr;  // whose passes are running, to record their blits
  std::unique_ptr<RenderTexture> screen_;
  std::unique_ptr<RenderTexture> between_[2];  // the textures between two passes
};

void RegisterRenderComponents();

}  // namespace Engine

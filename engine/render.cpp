/*
 * Runs the render phase on textures that hold text instead of pixels, and keeps the materials,
 * cameras and mesh renderers that feed it. Cameras and mesh renderers enter and leave the render
 * system's lists as they are enabled and disabled. Each update goes through the cameras in order;
 * a camera draws its image and depth textures, then its object's passes hand a picture from
 * texture to texture until it reaches the screen. Blits find the running camera through the system
 * pointer its textures carry, which is how they end up in that camera's record. Materials stamp
 * each set with a growing revision.
 */
#include "engine/render.h"

#include "engine/component_type.h"
#include "engine/log.h"
#include "engine/project_settings.h"
#include "engine/resources.h"
#include "engine/scene_object.h"
#include "engine/world.h"

#include <algorithm>
#include <cassert>

namespace Engine {
namespace {

namespace fs = std::filesystem;

// The pointer goes into the vector itself, so it is good only until a parameter is added.
template <class T>
const Material::Param<T>* FindParam(const std::vector<Material::Param<T>>& params,
                                    std::string_view name) {
  for (const auto& p : params)
    if (p.name == name) return &p;
  return nullptr;
}

// Overwrites in place when the name exists, so a parameter keeps its position and a name occurs
// once per kind when set by code; otherwise it is appended.
template <class T>
void SetParam(std::vector<Material::Param<T>>& params, std::string_view name, const T& value,
              uint64_t revision) {
  for (auto& p : params)
    if (p.name == name) {
      p.value = value;
      p.setAt = revision;
      return;
    }
  params.push_back({std::string(name), value, revision});
}

template <class T>
uint64_t SetAtIn(const std::vector<Material::Param<T>>& params, std::string_view name) {
  const auto* p = FindParam(params, name);
  return p ? p->setAt : 0;
}

// How a blit through `material` names its picture.
std::string MaterialLabel(const Material& material) {
  const Shader* s = material.shader.Get();
  return s && !s->name.empty() ? s->name : material.Name();
}

RenderSystem& CurrentRender() { return World::Current().Render(); }

}  // namespace

// ---- shader and material ----

void ShaderSource::Fields(FieldVisitor& v) {
  v.Field("vertex", vertex);
  v.Field("fragment", fragment);
}

void Shader::Fields(FieldVisitor& v) {
  v.Field("name", name);
  v.Field("isSupported", isSupported);
  v.Field("source", source);
}

// An empty source passes, one path alone fails, and two paths are then checked for form only.
// Whether the files exist is left to SourceFileProblems.
bool Shader::Validate(std::string& problem) const {
  if (source.IsEmpty()) return true;
  if (source.vertex.empty() || source.fragment.empty()) {
    problem = "field 'source': a program needs both 'vertex' and 'fragment'";
    return false;
  }
  for (const auto& [stage, path] :
       {std::pair{"vertex", &source.vertex}, std::pair{"fragment", &source.fragment}}) {
    const std::string why = AssetFilePathProblem(*path);
    if (!why.empty()) {
      problem = std::string("field 'source.") + stage + "': " + why;
      return false;
    }
  }
  return true;
}

// Gathers the problems of both stages instead of stopping at the first. An empty path is skipped,
// because Validate already judges missing halves.
std::vector<std::string> Shader::SourceFileProblems(const fs::path& assetRoot) const {
  std::vector<std::string> problems;
  for (const auto& [stage, path] :
       {std::pair{"vertex", &source.vertex}, std::pair{"fragment", &source.fragment}}) {
    if (path->empty()) continue;
    if (std::string why = AssetFileProblem(assetRoot, *path); !why.empty())
      problems.push_back(std::string("field 'source.") + stage + "': " + why);
  }
  return problems;
}

Material* Material::Create(World& world, Shader* shader) {
  if (!shader) {
    Log::Error("Material->Create: can NOT create a material without a shader");
    return nullptr;
  }
  Material& m = world.CreateAsset<Material>();
  m.shader = shader;
  m.SetName(shader->name.empty() ? "Material" : shader->name);
  return &m;
}

// The revision is copied along with the parameters because their setAt values come from it.
// Starting again at 0 would give the next set a lower number than older ones. The never-saved mark
// is not copied.
Material* Material::Create(World& world, const Material& source) {
  Material& m = world.CreateAsset<Material>();
  m.shader = source.shader;
  m.floats_ = source.floats_;
  m.colors_ = source.colors_;
  m.matrices_ = source.matrices_;
  m.revision_ = source.revision_;
  m.SetName(source.Name());
  return &m;
}

void Material::SetFloat(std::string_view name, float value) {
  SetParam(floats_, name, value, ++revision_);
}
float Material::GetFloat(std::string_view name) const {
  const auto* p = FindParam(floats_, name);
  return p ? p->value : 0.0f;
}
bool Material::HasFloat(std::string_view name) const { return FindParam(floats_, name); }

void Material::SetColor(std::string_view name, Rgba value) {
  SetParam(colors_, name, value, ++revision_);
}
Rgba Material::GetColor(std::string_view name) const {
  const auto* p = FindParam(colors_, name);
  return p ? p->value : Rgba{0, 0, 0, 0};
}
bool Material::HasColor(std::string_view name) const { return FindParam(colors_, name); }

void Material::SetMatrix(std::string_view name, const Mat4& value) {
  SetParam(matrices_, name, value, ++revision_);
}
Mat4 Material::GetMatrix(std::string_view name) const {
  const auto* p = FindParam(matrices_, name);
  return p ? p->value : Mat4(1.0f);
}
bool Material::HasMatrix(std::string_view name) const { return FindParam(matrices_, name); }

// A name can exist in several kinds, so the latest set wins: on a new material, SetFloat("x")
// gives 1 and SetColor("x") gives 2, and SetAt("x") returns 2. Values loaded through Fields keep
// setAt 0, since Fields does not visit it.
uint64_t Material::SetAt(std::string_view name) const {
  return std::max({SetAtIn(floats_, name), SetAtIn(colors_, name), SetAtIn(matrices_, name)});
}

void Material::Fields(FieldVisitor& v) {
  v.Field("shader", shader);
  v.Field("floats", floats_);
  v.Field("colors", colors_);
}

// ---- render texture ----

RenderTexture::RenderTexture(int width, int height, std::string name)
    : width_(std::max(width, 0)), height_(std::max(height, 0)) {
  SetName(std::move(name));
}

// Changes only the size; the content and the draw records stay until Clear.
void RenderTexture::Resize(int width, int height) {
  width_ = std::max(width, 0);
  height_ = std::max(height, 0);
}

void RenderTexture::Clear() {
  content_.clear();
  draws_.clear();
}

void RenderTexture::Draw(DrawRecord record, std::string content) {
  draws_.push_back(std::move(record));
  content_ = std::move(content);
}

// ---- camera ----

Camera::Camera() : image_(std::make_unique<RenderTexture>(0, 0, "CameraImage")) {}

Camera::~Camera() = default;

// With aspect 0 and a 1080 by 1920 screen this gives 0.5625. A screen height of 0 gives 1 rather
// than dividing by zero.
float Camera::Aspect() const {
  if (aspect > 0.0f) return aspect;
  const int h = Screen::Height();
  return h > 0 ? static_cast<float>(Screen::Width()) / static_cast<float>(h) : 1.0f;
}

// The texture is kept once made, even when a later render no longer asks for depth. That render
// clears it, so an empty draw list is what marks it as not rendered.
const RenderTexture* Camera::DepthTexture() const {
  return depth_ && !depth_->Draws().empty() ? depth_.get() : nullptr;
}

const RenderTexture* Camera::DepthNormalsTexture() const {
  return depthNormals_ && !depthNormals_->Draws().empty() ? depthNormals_.get() : nullptr;
}

void Camera::Fields(FieldVisitor& v) {
  v.Field("fieldOfView", fieldOfView);
  v.Field("nearClip", nearClip);
  v.Field("farClip", farClip);
  v.Field("aspect", aspect);
  v.Field("depthTextureMode", depthTextureMode);
  v.Field("renderOrder", renderOrder);
}

void Camera::OnEnabled() {
  if (World* w = GetWorld()) w->Render().cameras_.push_back(this);
}

// std::erase keeps the order of the remaining cameras, which decides between equal renderOrder
// values. Swapping in the last one, as mesh renderers do, would break that.
void Camera::OnDisabled() {
  if (World* w = GetWorld()) std::erase(w->Render().cameras_, this);
}

// ---- mesh renderer ----

Material& MeshRenderer::OwnMaterial() {
  if (!own_) {
    World* w = GetWorld();
    assert(w && "a renderer has a material of its own only in a running scene");
    Material* shared = material.Get();
    own_ = shared ? Material::Create(*w, *shared) : &w->CreateAsset<Material>();
  }
  return *own_;
}

void MeshRenderer::Fields(FieldVisitor& v) {
  v.Field("material", material);
  v.Field("mesh", mesh);
  v.Field("size", size);
  v.Field("center", center);
}

void MeshRenderer::OnEnabled() {
  World* w = GetWorld();
  if (!w) return;
  auto& list = w->Render().meshRenderers_;
  listIndex_ = list.size();
  list.push_back(this);
}

void MeshRenderer::OnDisabled() {
  World* w = GetWorld();
  if (!w) return;
  auto& list = w->Render().meshRenderers_;
  // listIndex_ is not reset on leaving and starts at 0, so it may point at another renderer.
  // Checking the entry keeps a renderer that is not listed from removing someone else.
  if (listIndex_ >= list.size() || list[listIndex_] != this) return;
  // The last entry fills the gap and must learn its new place. Removing A from [A, B, C] moves C
  // to index 0 and leaves [C, B]. When this renderer is itself the last, it is written over itself
  // and popped.
  list[listIndex_] = list.back();
  list[listIndex_]->listIndex_ = listIndex_;
  list.pop_back();
}

void MeshRenderer::OnDestroyed() {
  if (own_) Destroy(*own_);
}

// ---- graphics ----

bool Graphics::SupportsImageEffects() { return CurrentRender().Device().imageEffects; }

bool Graphics::SupportsRenderTextures() { return CurrentRender().Device().renderTextures; }

// The new content is built from the source before the destination is touched, so both may be the
// same texture. For example, a shader named "Fog" over "camera:Main" gives "Fog(camera:Main)". The
// destination's earlier draw records are kept; only its content is replaced.
void Graphics::Blit(RenderTexture& source, RenderTexture& destination, Material* material) {
  DrawRecord r;
  r.kind = DrawRecord::Kind::Blit;
  r.source = source.Content();
  if (material) r.material = MaterialLabel(*material);
  std::string content = material ? r.material + "(" + source.Content() + ")" : source.Content();
  r.through = material;
  // A pass reads a texture of the phase or writes one (it may go through one of its own).
  if (RenderSystem* system = destination.system_ ? destination.system_ : source.system_) {
    r.frame = system->world_.FrameCount();
    if (Camera* c = system->passCamera_) c->passBlits_.push_back(r);
  }
  destination.Draw(std::move(r), std::move(content));
}

// ---- the render phase ----

RenderSystem::RenderSystem(World& world)
    : world_(world),
      screen_(std::make_unique<RenderTexture>(0, 0, "Screen")),
      between_{std::make_unique<RenderTexture>(0, 0, "PassA"),
               std::make_unique<RenderTexture>(0, 0, "PassB")} {
  screen_->system_ = this;
  for (auto& t : between_) t->system_ = this;
}

RenderSystem::~RenderSystem() = default;

// The sizes are read from the project settings on each update, so a changed screen size takes
// effect at the next one. The screen is cleared once, before the cameras, so its draw records
// cover all of them while its content is the last one written.
void RenderSystem::Update() {
  const int w = world_.Project().screenWidth;
  const int h = world_.Project().screenHeight;
  screen_->Resize(w, h);
  screen_->Clear();
  for (auto& t : between_) t->Resize(w, h);
  // Activity is checked just before each camera renders, so one that an earlier camera's pass
  // destroyed or disabled is skipped.
  for (const Ref<Camera>& c : RenderOrder())
    if (c && c->IsActiveAndEnabled()) RenderCamera(*c);
}

// Ordered copies: a camera or pass may enable or disable cameras meanwhile.
std::vector<Ref<Camera>> RenderSystem::RenderOrder() const {
  std::vector<Ref<Camera>> order(cameras_.begin(), cameras_.end());
  // The sort must be stable to keep enabling order among equals: cameras enabled as A(1), B(0),
  // C(1) render as B, A, C.
  std::stable_sort(order.begin(), order.end(), [](const Ref<Camera>& a, const Ref<Camera>& b) {
    return a->renderOrder < b->renderOrder;
  });
  return order;
}

// Searches from the end with the same test Update applies, so it must change together with that
// loop.
Camera* RenderSystem::ScreenCamera() const {
  const std::vector<Ref<Camera>> order = RenderOrder();
  for (auto it = order.rbegin(); it != order.rend(); ++it)
    if (*it && (*it)->IsActiveAndEnabled()) return it->Get();
  return nullptr;
}

void RenderSystem::RenderCamera(Camera& camera) {
  const std::string& name = camera.GetSceneObject().Name();
  RenderTexture& image = *camera.image_;
  image.system_ = this;
  image.Resize(screen_->Width(), screen_->Height());
  image.Clear();
  const int64_t frame = world_.FrameCount();
  image.Draw({DrawRecord::Kind::Camera, name, {}, frame}, "camera:" + name);
  const auto depthPass = [&](std::unique_ptr<RenderTexture>& t, DepthTextureMode flag,
                             DrawRecord::Kind kind, const char* prefix) {
    // Cleared before the flag is tested, so a texture from an earlier render does not pass for
    // this one's.
    if (t) t->Clear();
    if (!HasFlag(camera.depthTextureMode, flag)) return;
    if (!t) t = std::make_unique<RenderTexture>(0, 0, prefix);
    t->system_ = this;
    t->Resize(image.Width(), image.Height());
    t->Draw({kind, name, {}, frame}, std::string(prefix) + ":" + name);
  };
  depthPass(camera.depth_, DepthTextureMode::Depth, DrawRecord::Kind::Depth, "depth");
  depthPass(camera.depthNormals_, DepthTextureMode::DepthNormals, DrawRecord::Kind::DepthNormals,
            "depthnormals");

  // The passes are collected before the first one runs, because a pass may change the object's
  // components. A component that has not started yet is left out of this render.
  std::vector<Ref<Component>> passes;
  for (const auto& c : camera.GetSceneObject().Components())
    if (c->Type().usesCameraRendered && c->IsActiveAndEnabled() && c->IsStarted())
      passes.emplace_back(c.get());
  // A pass may switch a later one off; the last one still running writes the screen.
  const auto runs = [](const Ref<Component>& p) { return p && p->IsActiveAndEnabled(); };
  RenderTexture* source = &image;
  camera.passBlits_.clear();
  passCamera_ = &camera;
  for (size_t i = 0; i < passes.size(); ++i) {
    if (!runs(passes[i])) continue;
    // Decided anew before each pass, since the previous one may have switched others on or off.
    const bool last =
        std::none_of(passes.begin() + static_cast<std::ptrdiff_t>(i) + 1, passes.end(), runs);
    // A pass must not write the texture it reads, so the two intermediate ones alternate. Three
    // passes go from the image to the first, from the first to the second, and from the second to
    // the screen.
    RenderTexture* destination =
        last ? screen_.get()
             : (source == between_[0].get() ? between_[1].get() : between_[0].get());
    if (!last) destination->Clear();
    passes[i]->OnCameraRendered(*source, *destination);
    source = destination;
  }
  passCamera_ = nullptr;
  // Covers a camera without passes, and a chain whose later passes were switched off after the
  // current one had been given an intermediate texture. passCamera_ is already null, so this copy
  // is not listed among the camera's pass blits.
  if (source != screen_.get()) Graphics::Blit(*source, *screen_, nullptr);
}

void RegisterRenderComponents() {
  RegisterComponent<Camera>("Camera");
  // Draws nothing while hidden: a mark shown at a death can wait in a template copy unmade.
  RegisterComponent<MeshRenderer>("MeshRenderer").InertWhileInactive();
  RegisterAsset<Shader>("Shader");
  RegisterAsset<Material>("Material");
}

}  // namespace Engine

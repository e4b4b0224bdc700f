/*
 * Checks rendering through the records that textures keep of what was drawn into them: the content
 * "Gradient(Fog(camera:Main))" is a camera's image taken through Fog and then Gradient. Tests put
 * cameras and passes on objects, run frames of the world and then read the screen, the camera's
 * textures or its list of blits. Others look at the parts a pass relies on: material parameters
 * and their order of change, who owns a material, what level data sets, the device support flags,
 * and a second world alive beside the first.
 */
#include "engine/render.h"

#include "engine/world.h"
#include "tests/engine/engine_fixture.h"

#include <gmock/gmock.h>

#include <algorithm>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace Engine;
using EngineTest::EngineFixture;
using ::testing::ElementsAre;

// A full-screen pass through a material of its own; it may also switch off a later pass.
class RenderTestPass : public Component {
 public:
  Ref<Material> material;
  bool blits = true;
  Ref<Component> disableDuringRender;
  std::vector<std::string> sources;  // the content it was handed each time

  // The source is noted before anything is drawn, so a pass that draws nothing still shows that it
  // ran. The other pass is switched off when this one has already been given its destination.
  void OnCameraRendered(RenderTexture& source, RenderTexture& destination) override {
    sources.push_back(source.Content());
    if (disableDuringRender) disableDuringRender->SetEnabled(false);
    if (blits) Graphics::Blit(source, destination, material.Get());
  }
};

// Sits between the passes without being one.
class RenderTestBystander : public Component {};

class RenderTest : public EngineFixture {
 protected:
  RenderTest() { RegisterRenderComponents(); }
  Shader& NewShader(const char* name) {
    Shader& s = world().CreateAsset<Shader>();
    s.name = name;
    return s;
  }
  Camera& NewCamera(const char* name) { return *CreateObject(name).AddComponent<Camera>(); }
  // An empty shader name leaves the material unset, so the pass blits with a null material and
  // hands its source on unchanged.
  RenderTestPass& AddPass(Camera& camera, const char* shader) {
    auto* p = camera.GetSceneObject().AddComponent<RenderTestPass>();
    if (*shader) p->material = Material::Create(world(), &NewShader(shader));
    return *p;
  }
  const RenderTexture& ScreenTex() { return world().Render().ScreenTexture(); }
};

// ---- the chain of passes ----

struct PassSpec {
  const char* shader;  // "" blits without a material
  bool enabled = true;
  bool blits = true;
  // Has an effect only if another pass follows; on the last one it is ignored.
  bool disablesNext = false;
};

struct ChainCase {
  const char* why;
  std::vector<PassSpec> passes;
  const char* screen;
};
// Failures name the row by its reason.
void PrintTo(const ChainCase& c, std::ostream* os) { *os << c.why; }

class RenderPassChain : public RenderTest, public ::testing::WithParamInterface<ChainCase> {};

// Builds the row's passes on one camera's object, runs a single frame and checks the chain twice:
// by what reached the screen and by what each pass was handed on the way.
TEST_P(RenderPassChain, RunsThePassesOfTheCamerasObjectInOrderFromItsImageToTheScreen) {
  const ChainCase& c = GetParam();
  Camera& camera = NewCamera("Main");
  std::vector<RenderTestPass*> passes;
  for (const PassSpec& s : c.passes) {
    // A bystander before each pass keeps the passes from being neighbours among the object's
    // components, so the chain has to pick them out.
    camera.GetSceneObject().AddComponent<RenderTestBystander>();
    RenderTestPass& p = AddPass(camera, s.shader);
    p.SetEnabled(s.enabled);
    p.blits = s.blits;
    passes.push_back(&p);
  }
  // A second loop, because the pass to switch off does not exist yet while the one before it is
  // built. Writing i + 1 < size() also keeps the row without passes from wrapping the unsigned
  // count.
  for (size_t i = 0; i + 1 < passes.size(); ++i)
    if (c.passes[i].disablesNext) passes[i]->disableDuringRender = passes[i + 1];
  // A pass on an object without a camera never runs.
  auto* stray = CreateObject("elsewhere").AddComponent<RenderTestPass>();

  world().RunFrame();
  EXPECT_EQ(ScreenTex().Content(), c.screen) << c.why;
  EXPECT_TRUE(stray->sources.empty());
  // Each pass that ran was handed what the one before it drew.
  std::string expected = "camera:Main";
  // Follows the image along the chain. With A, a disabled B and C, the text starts as camera:Main,
  // A turns it into A(camera:Main), B is skipped because it noted no source, and C must have been
  // handed A(camera:Main).
  for (size_t i = 0; i < passes.size(); ++i) {
    if (passes[i]->sources.empty()) continue;
    // Matching a list of exactly one element also shows that the pass ran once in the frame and
    // not twice.
    EXPECT_THAT(passes[i]->sources, ElementsAre(expected)) << c.why << ": pass " << i;
    if (c.passes[i].blits && *c.passes[i].shader)
      expected = std::string(c.passes[i].shader) + "(" + expected + ")";
  }
}

// Fields left out of a PassSpec keep their defaults: enabled, blitting, switching nothing off. In
// the row where A switches B off, A already has its destination while B still counts as the next
// pass, so its image must reach the screen without B's help: A(camera:Main), not an empty screen.
INSTANTIATE_TEST_SUITE_P(
    Render, RenderPassChain,
    ::testing::Values(
        ChainCase{"no passes: the camera's image is copied to the screen", {}, "camera:Main"},
        ChainCase{"one pass reads the image and writes the screen", {{"Fog"}}, "Fog(camera:Main)"},
        ChainCase{"two passes: the second reads what the first wrote",
                  {{"Fog"}, {"Gradient"}},
                  "Gradient(Fog(camera:Main))"},
        ChainCase{"three passes: the textures between them alternate without overwriting",
                  {{"A"}, {"B"}, {"C"}},
                  "C(B(A(camera:Main)))"},
        ChainCase{"a disabled pass in the middle is left out",
                  {{"A"}, {"B", false}, {"C"}},
                  "C(A(camera:Main))"},
        ChainCase{"a disabled last pass: the one before it writes the screen",
                  {{"A"}, {"B", false}},
                  "A(camera:Main)"},
        ChainCase{"a pass that switches the next one off mid-render still reaches the screen",
                  {{"A", true, true, true}, {"B"}},
                  "A(camera:Main)"},
        ChainCase{"a blit without material copies unchanged", {{""}, {"B"}}, "B(camera:Main)"},
        ChainCase{"a last pass that draws nothing leaves the screen empty",
                  {{"A"}, {"B", true, false}},
                  ""}));

TEST_F(RenderTest, CamerasRenderByRenderOrderAndOnlyWhileEnabledOnActiveObjects) {
  Camera& back = NewCamera("Back");
  // Back is created first and Front keeps the default order, so Front can only come first if
  // cameras are sorted by renderOrder and not by creation.
  back.renderOrder = 1;
  Camera& front = NewCamera("Front");
  NewCamera("Off").SetEnabled(false);
  Camera& hidden = NewCamera("Hidden");
  // The camera component itself stays enabled here; it is the inactive object that keeps it from
  // rendering.
  hidden.GetSceneObject().SetActive(false);
  world().RunFrame();
  std::vector<std::string> drawn;
  // A camera without passes copies its image to the screen in one draw, so the sources of the
  // draws give the order of the cameras.
  for (const DrawRecord& d : ScreenTex().Draws()) drawn.push_back(d.source);
  EXPECT_THAT(drawn, ElementsAre("camera:Front", "camera:Back"));
  EXPECT_EQ(front.Image().Content(), "camera:Front");
  EXPECT_EQ(ScreenTex().Width(), 1080);
  EXPECT_EQ(ScreenTex().Height(), 1920);

  // The frame before left two draws on the screen. Only Front draws now, so a screen that was not
  // emptied would hold three.
  back.SetEnabled(false);
  world().RunFrame();
  EXPECT_EQ(ScreenTex().Draws().size(), 1u) << "the screen starts empty each render phase";
}

TEST_F(RenderTest, DepthTexturesAreRenderedForTheFlagsTheCameraAsksFor) {
  Camera& camera = NewCamera("Main");
  world().RunFrame();
  // The default mode asks for no extra texture, so both stay null even after a render.
  EXPECT_EQ(camera.DepthTexture(), nullptr);
  EXPECT_EQ(camera.DepthNormalsTexture(), nullptr);

  camera.depthTextureMode = DepthTextureMode::DepthNormals;
  camera.depthTextureMode |= DepthTextureMode::Depth;  // a fog pass adds its flag to the others
  world().RunFrame();
  ASSERT_NE(camera.DepthTexture(), nullptr);
  ASSERT_NE(camera.DepthNormalsTexture(), nullptr);
  EXPECT_EQ(camera.DepthTexture()->Content(), "depth:Main");

  // Plain assignment drops the Depth flag. The texture made in the frame before must not linger,
  // while the other one goes on.
  camera.depthTextureMode = DepthTextureMode::DepthNormals;
  world().RunFrame();
  EXPECT_EQ(camera.DepthTexture(), nullptr) << "a flag taken away stops that texture";
  EXPECT_NE(camera.DepthNormalsTexture(), nullptr);
}

TEST_F(RenderTest, CameraAspectFollowsTheScreenUntilSet) {
  Camera& camera = NewCamera("Main");
  // Until it is set, the aspect is the screen's 1080 / 1920 = 0.5625, and it can be read before
  // any frame has run.
  EXPECT_FLOAT_EQ(camera.Aspect(), 1080.0f / 1920.0f);
  camera.aspect = 1.0f;
  EXPECT_FLOAT_EQ(camera.Aspect(), 1.0f);
}

// ---- materials ----

TEST_F(RenderTest, MaterialParametersAreNamedPerKind) {
  Material* m = Material::Create(world(), &NewShader("Orvo/Fog"));
  ASSERT_NE(m, nullptr);
  // Reading a name that was never set gives a default of its kind: 0, a colour of all zeros, the
  // identity matrix. HasFloat and HasMatrix tell such a name from one that was set to the same
  // value.
  EXPECT_FALSE(m->HasFloat("_FogDensity"));
  EXPECT_EQ(m->GetFloat("_FogDensity"), 0.0f) << "never set";
  EXPECT_EQ(m->GetColor("_FogColor"), (Rgba{0, 0, 0, 0})) << "never set";
  EXPECT_EQ(m->GetMatrix("_FrustumCornersRay"), Mat4(1.0f)) << "never set";

  m->SetFloat("_FogDensity", 1.0f);
  m->SetFloat("_FogDensity", 2.5f);          // a second set replaces the first
  m->SetColor("_FogDensity", {1, 0, 0, 1});  // same name, another kind: kept apart
  // Unlike the identity that an unset name returns, so reading it back proves that it was stored.
  Mat4 rays(0.0f);
  rays[1] = Vec4(1, 2, 3, 0);
  m->SetMatrix("_FrustumCornersRay", rays);
  EXPECT_EQ(m->GetFloat("_FogDensity"), 2.5f);
  EXPECT_EQ(m->GetColor("_FogDensity"), (Rgba{1, 0, 0, 1}));
  EXPECT_EQ(m->GetMatrix("_FrustumCornersRay"), rays);
  EXPECT_FALSE(m->HasFloat("_FrustumCornersRay"));
  EXPECT_TRUE(m->HasMatrix("_FrustumCornersRay"));

  // The overload without a name writes an ordinary colour parameter, which can be read back by its
  // name.
  m->SetColor({0, 0, 1, 1});
  EXPECT_EQ(m->GetColor("_Color"), (Rgba{0, 0, 1, 1})) << "the main colour is \"_Color\"";
}

TEST_F(RenderTest, EverySetIsStampedWithTheMaterialsRevisionSoChangesAndTheirOrderShow) {
  Material* m = Material::Create(world(), &NewShader("Orvo/Fog"));
  EXPECT_EQ(m->Revision(), 0u);
  // Three sets of three different kinds share one counter. That is why the revision below is 3 and
  // why stamps can be compared across kinds.
  m->SetMatrix("_FrustumCornersRay", Mat4(2.0f));
  m->SetFloat("_FogDensity", 1.0f);
  m->SetColor("_FogColor", {1, 1, 1, 1});
  EXPECT_EQ(m->Revision(), 3u);
  EXPECT_LT(m->SetAt("_FrustumCornersRay"), m->SetAt("_FogDensity"));
  EXPECT_LT(m->SetAt("_FogDensity"), m->SetAt("_FogColor"));
  // Setting a known name again gives it a new stamp, which moves _FogDensity from before _FogColor
  // to after it.
  m->SetFloat("_FogDensity", 0.5f);
  EXPECT_GT(m->SetAt("_FogDensity"), m->SetAt("_FogColor")) << "the last set counts";
  EXPECT_EQ(m->SetAt("_FogEnd"), 0u) << "never set";
  // _FogColor now exists both as a colour and as a float. SetAt goes by the newer of the two, the
  // fifth set in all, and so equals the revision.
  m->SetFloat("_FogColor", 2.0f);
  EXPECT_EQ(m->SetAt("_FogColor"), m->Revision()) << "a name's newest set of any kind";
  // A copy takes over the counter and the stamps, so the order of sets made before the copying can
  // still be read from it.
  const Material* copy = Material::Create(world(), *m);
  EXPECT_EQ(copy->Revision(), m->Revision());
  EXPECT_EQ(copy->SetAt("_FogDensity"), m->SetAt("_FogDensity"));
}

TEST_F(RenderTest, MaterialsComeFromAShaderOrAnotherMaterialAndStandAlone) {
  // A null shader yields a null material and a logged error, so callers have to check the result.
  EXPECT_EQ(Material::Create(world(), static_cast<Shader*>(nullptr)), nullptr);
  EXPECT_TRUE(log_.Contains(LogLevel::Error, "Material->Create: can NOT create"));

  Material* a = Material::Create(world(), &NewShader("S"));
  a->SetFloat("_Distance", 3.0f);
  Material* b = Material::Create(world(), *a);
  b->SetFloat("_Distance", 4.0f);
  EXPECT_EQ(a->GetFloat("_Distance"), 3.0f) << "a copy changes only itself";
  EXPECT_EQ(b->GetFloat("_Distance"), 4.0f);
  // Parameters are copied but the shader is shared: both materials point at the same one.
  EXPECT_EQ(b->shader.Get(), a->shader.Get());
}

TEST_F(RenderTest, LevelDataGivesCamerasShadersAndSharedMaterials) {
  // On failure the first log entry is printed as the reason; the log may be empty, so that is
  // tested before indexing.
  ASSERT_TRUE(world().LoadSceneNow("render_camera"))
      << (log_.Entries().empty() ? "" : log_.Entries()[0].text);
  auto* camera = world().FindObjectOfType<Camera>();
  ASSERT_NE(camera, nullptr);
  EXPECT_EQ(camera->fieldOfView, 40.0f);
  // The level's own value, not the 0.5625 that would follow from the screen.
  EXPECT_EQ(camera->Aspect(), 1.5f);
  EXPECT_EQ(camera->depthTextureMode, DepthTextureMode::Depth | DepthTextureMode::DepthNormals);

  const auto renderers = world().FindObjectsOfType<MeshRenderer>();
  ASSERT_EQ(renderers.size(), 2u);
  Material* shared = renderers[0]->material.Get();
  ASSERT_NE(shared, nullptr);
  // The pointers are compared, not the parameters: two equal copies would look alike here, yet a
  // change to one would not show in the other.
  EXPECT_EQ(renderers[1]->material.Get(), shared) << "one resource, one material";
  ASSERT_TRUE(shared->shader);
  EXPECT_EQ(shared->shader->name, "Orvo/Fog");
  EXPECT_FALSE(shared->shader->isSupported);
  EXPECT_EQ(shared->GetFloat("_FogDensity"), 0.5f);
  EXPECT_EQ(shared->Color(), (Rgba{0, 1, 0, 1}));
}

TEST_F(RenderTest, ARenderersOwnMaterialChangesNoOtherAndGoesWithIt) {
  ASSERT_TRUE(world().LoadSceneNow("render_camera"));
  const auto renderers = world().FindObjectsOfType<MeshRenderer>();
  // The first call makes the copy and later calls return the same one. The material field goes on
  // pointing at the shared material, which is how its old colour can still be read below.
  Material& own = renderers[0]->OwnMaterial();
  EXPECT_EQ(&renderers[0]->OwnMaterial(), &own) << "made once";
  EXPECT_EQ(own.Color(), (Rgba{0, 1, 0, 1})) << "starts as a copy of the shared one";
  own.SetColor({1, 1, 1, 1});
  EXPECT_EQ(renderers[0]->material->Color(), (Rgba{0, 1, 0, 1}));
  // This copy is made after the first renderer's own material turned white, so it also shows that
  // the white did not reach the shared one.
  EXPECT_EQ(renderers[1]->OwnMaterial().Color(), (Rgba{0, 1, 0, 1}));

  // Held through a Ref because the plain reference dangles once the renderer is gone, while the
  // Ref turns false and can still be tested.
  const Ref<Material> ownRef(own);
  Destroy(renderers[0]->GetSceneObject());
  world().RunFrame();
  EXPECT_FALSE(ownRef) << "the own material is destroyed with its renderer";
  EXPECT_TRUE(renderers[1]->material) << "the shared one stays";
}

TEST_F(RenderTest, ABlitRecordsWhatItDrewAndThroughWhichShader) {
  // Made directly, with no camera and no frame behind them: a blit also works and is recorded
  // outside the render phase.
  RenderTexture src(4, 4, "src"), dst(4, 4, "dst");
  Material* m = Material::Create(world(), &NewShader("Orvo/Gradient"));
  Graphics::Blit(src, dst, m);
  ASSERT_EQ(dst.Draws().size(), 1u);
  EXPECT_EQ(dst.Draws()[0].material, "Orvo/Gradient");
  EXPECT_EQ(dst.Content(), "Orvo/Gradient()") << "an empty source, drawn through the shader";
  dst.Clear();
  EXPECT_TRUE(dst.Draws().empty());
}

// ---- device support ----

TEST_F(RenderTest, DeviceSupportFlagsAreSettableAndBelongToTheirWorld) {
  EXPECT_TRUE(Graphics::SupportsImageEffects());
  EXPECT_TRUE(Graphics::SupportsRenderTextures());
  // The flags are set on a world's renderer but read through static functions, which answer for
  // the current world.
  world().Render().SetDeviceSupport({.imageEffects = true, .renderTextures = false});
  EXPECT_TRUE(Graphics::SupportsImageEffects());
  EXPECT_FALSE(Graphics::SupportsRenderTextures());
  world().Render().SetDeviceSupport({.imageEffects = false});
  EXPECT_FALSE(Graphics::SupportsImageEffects());
  RestartWorld();
  EXPECT_TRUE(Graphics::SupportsImageEffects()) << "a new world starts with a capable device";
  EXPECT_TRUE(Graphics::SupportsRenderTextures());
}

// Adds a pass to its own camera from inside a frame, once.
class RenderTestLateAdder : public Component {
 public:
  RenderTestPass* added = nullptr;
  void OnFrame() override {
    if (!added) added = GetSceneObject().AddComponent<RenderTestPass>();
  }
};

TEST_F(RenderTest, APassAddedDuringAFrameRunsOnlyOnceItHasStarted) {
  Camera& camera = NewCamera("Main");
  auto* adder = camera.GetSceneObject().AddComponent<RenderTestLateAdder>();
  world().RunFrame();  // the adder starts, then adds the pass in its frame; no OnStart for it yet
  ASSERT_NE(adder->added, nullptr);
  EXPECT_TRUE(adder->added->sources.empty()) << "not before its OnStart";
  // The second frame starts the pass before it renders, so the pass is handed exactly one image.
  world().RunFrame();
  EXPECT_EQ(adder->added->sources.size(), 1u);
}

// A second world alive (and current, being the newer) while the first renders: the passes'
// blits, their frames and a renderer's own material stay with the first.
TEST_F(RenderTest, ASecondWorldAliveTakesNothingFromTheFirstsRendering) {
  Camera& camera = NewCamera("Main");
  AddPass(camera, "Orvo/Fog");
  auto* renderer = CreateObject("Mesh").AddComponent<MeshRenderer>();
  // Puts this world three frames ahead of the one made below, so a blit stamped with the wrong
  // world's frame would be noticed.
  world().RunFrames(3);
  Ref<Material> own;
  {
    // Current from here to the end of the block. The renderer's own material is first made while
    // this world is current, and it has to outlive it.
    World other({.assetRoot = assetRoot_});
    own = &renderer->OwnMaterial();
    world().RunFrame();
    EXPECT_EQ(ScreenTex().Content(), "Orvo/Fog(camera:Main)");
    ASSERT_EQ(camera.PassBlits().size(), 1u) << "the pass's blit is its own camera's";
    EXPECT_EQ(camera.PassBlits()[0].frame, world().FrameCount())
        << "stamped with its own world's frame";
  }
  EXPECT_TRUE(own) << "the own material belongs to the renderer's world, not to the one that went";
}

}  // namespace

// ---- what a drawing back end reads ----

TEST_F(RenderTest, ACamerasPassBlitsReplayItsChainWithTheMaterialsTheyWentThrough) {
  Camera& camera = NewCamera("Main");
  RenderTestPass& fog = AddPass(camera, "Fog");
  AddPass(camera, "");  // copies
  RenderTestPass& gradient = AddPass(camera, "Gradient");
  world().RunFrame();
  std::vector<const Material*> through;
  for (const DrawRecord& d : camera.PassBlits()) through.push_back(d.through.Get());
  // The copying pass appears as a null material instead of being left out, so a back end that
  // replays the list still makes all three steps in order.
  EXPECT_THAT(through, ElementsAre(fog.material.Get(), nullptr, gradient.material.Get()));

  // Each render starts the list again, and the last camera's image is what the screen shows.
  fog.SetEnabled(false);
  // With Fog and Gradient off only the copying pass is left, hence the single blit after the next
  // frame.
  gradient.SetEnabled(false);
  Camera& later = NewCamera("Later");
  later.renderOrder = 1;
  world().RunFrame();
  EXPECT_EQ(camera.PassBlits().size(), 1u);
  EXPECT_EQ(world().Render().ScreenCamera(), &later);
  // No frame runs before the next check: the screen's camera is worked out from the cameras as
  // they stand now, not remembered from the last render.
  later.SetEnabled(false);
  EXPECT_EQ(world().Render().ScreenCamera(), &camera);
}

TEST_F(RenderTest, MeshRenderersAreListedWhileEnabledOnActiveObjects) {
  std::vector<MeshRenderer*> all;
  for (int i = 0; i < 5; ++i) all.push_back(CreateObject("mesh").AddComponent<MeshRenderer>());
  // The list promises no order, because a removal moves its last entry into the gap. Both sides
  // are therefore sorted by address before they are compared.
  const auto listed = [&] {
    std::vector<MeshRenderer*> l = world().Render().MeshRenderers();
    std::sort(l.begin(), l.end());
    return l;
  };
  const auto sorted = [](std::vector<MeshRenderer*> l) {
    std::sort(l.begin(), l.end());
    return l;
  };
  // Leaving from the front, the middle and the back: each move of the last one must keep its place
  // right.
  all[1]->SetEnabled(false);
  all[4]->GetSceneObject().SetActive(false);
  Destroy(all[0]->GetSceneObject());
  world().RunFrame();
  EXPECT_EQ(listed(), sorted({all[2], all[3]}));
  // No frame runs before the last check, so joining and leaving the list must take effect at once.
  // The renderer at index 0 is destroyed by now, and its pointer must not be used again.
  all[1]->SetEnabled(true);
  all[4]->GetSceneObject().SetActive(true);
  all[2]->SetEnabled(false);
  EXPECT_EQ(listed(), sorted({all[1], all[3], all[4]}));
}

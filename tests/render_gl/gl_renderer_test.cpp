#include "render_gl/gl_renderer.h"

#include "engine/animator.h"
#include "engine/resources.h"
#include "game/effects/fog_with_depth_texture.h"
#include "game/effects/gradient_post_process.h"
#include "render_gl/compile_log.h"
#include "tests/render_gl/render_fixture.h"

#include <gmock/gmock.h>

#include <filesystem>
#include <fstream>

namespace RenderTest {
namespace {

namespace fs = std::filesystem;
using Engine::MeshShape;
using Engine::Rgba;
using Engine::Vec3;

class RendererTest : public RenderFixture {};

struct TintCase {
  const char* label;
  Rgba shared;              // the shared material's colour
  std::optional<Rgba> own;  // a colour set on the renderer's own material, as doors do
  MeshShape mesh;
  bool active;
  // What the door's middle must show: lit by the light between ambient and full.
  bool (*expect)(Pixel);
};

// A door side, a 4 x 3 x 0.4 m box standing on the lane 14 m ahead, seen from the lane's level.
TEST_F(RendererTest, ADoorSideShowsItsTintWhereItProjects) {
  const TintCase cases[] = {
      // The plain case: the shared colour, lit.
      {"shared red",
       {0.9f, 0.1f, 0.1f, 1},
       std::nullopt,
       MeshShape::Box,
       true,
       [](Pixel p) { return p.r > 90 && p.g < 40 && p.b < 40; }},
      // A door tints its side through the renderer's own material: that one is drawn.
      {"own green over shared red",
       {0.9f, 0.1f, 0.1f, 1},
       Rgba{0.1f, 0.9f, 0.1f, 1},
       MeshShape::Box,
       true,
       [](Pixel p) { return p.g > 90 && p.r < 40 && p.b < 40; }},
      // See-through: blended over the sky behind, neither the sky nor the full colour.
      {"half see-through red",
       {0.9f, 0.1f, 0.1f, 0.5f},
       std::nullopt,
       MeshShape::Box,
       true,
       [](Pixel p) { return p.r > 100 && p.b < kSkyPixel.b - 60 && p.b > 40; }},
      // No mesh named: nothing is drawn, the sky shows.
      {"no mesh",
       {0.9f, 0.1f, 0.1f, 1},
       std::nullopt,
       MeshShape::None,
       true,
       [](Pixel p) { return Near(p, kSkyPixel, 1); }},
      // An inactive object draws nothing.
      {"inactive",
       {0.9f, 0.1f, 0.1f, 1},
       std::nullopt,
       MeshShape::Box,
       false,
       [](Pixel p) { return Near(p, kSkyPixel, 1); }},
  };
  for (const TintCase& c : cases) {
    SCOPED_TRACE(c.label);
    RestartScene();
    Engine::Camera& camera = MakeCamera(Vec3(0, 1.5f, -14), Vec3(0));
    Engine::MeshRenderer& side =
        MakeMesh(c.mesh, Vec3(1, 0, 0), Vec3(4, 3, 0.4f), MakeMaterial(c.shared), Vec3(0, 1.5f, 0));
    if (c.own) side.OwnMaterial().SetColor(*c.own);
    side.GetSceneObject().SetActive(c.active);
    world().RunFrame();
    Draw();
    EXPECT_TRUE(c.expect(AtPoint(camera, Vec3(1, 1.5f, -0.2f)))) << "the side's middle";
    EXPECT_TRUE(c.expect(AtPoint(camera, Vec3(2.8f, 2.8f, -0.2f)))) << "near its top right corner";
    EXPECT_TRUE(Near(AtPoint(camera, Vec3(3.4f, 1.5f, -0.2f)), kSkyPixel, 1))
        << "just beside it, the sky";
    EXPECT_TRUE(Near(AtPoint(camera, Vec3(1, 3.3f, -0.2f)), kSkyPixel, 1))
        << "just above it, the sky";
  }
}

// The level camera's fog pass over a 230 m ground: the ground's own colour near the camera,
// the fog's colour towards the horizon and on the sky beyond the far clip.
TEST_F(RendererTest, FogCoversTheGroundTowardsTheHorizonAndNotNearTheCamera) {
  Engine::Camera& camera = MakeCamera(Vec3(0, 9, -12), Vec3(20, 0, 0), 55.0f);
  auto* fog = camera.GetSceneObject().AddComponent<FogWithDepthTexture>();
  fog->fogShader = Engine::Resources::Load<Engine::Shader>("render/fog_shader");
  fog->fogDensity = 0.8f;
  fog->fogColor = {0.85f, 0.92f, 1.0f, 1.0f};
  fog->fogStart = 40;
  fog->fogEnd = 140;
  MakeMesh(MeshShape::Box, Vec3(0, -0.5f, 95), Vec3(40, 1, 230),
           MakeMaterial({0.55f, 0.45f, 0.2f, 1}));
  world().RunFrame();  // the pass sets its material's parameters as the camera renders
  const RenderGl::FrameStats stats = Draw();
  EXPECT_EQ(stats.passes, 1);
  EXPECT_EQ(log_.Count(Engine::LogLevel::Error), 0);
  const Pixel fogPixel{217, 235, 255};
  const Pixel near = AtPoint(camera, Vec3(0, 0, 0));  // 15 m away: before the fog starts
  EXPECT_GT(near.r, near.b + 40) << "the ground's brown, untouched";
  const Pixel far = AtPoint(camera, Vec3(0, 0, 205));  // beyond fogStart + span / density
  EXPECT_TRUE(Near(far, fogPixel, 3)) << far.r << " " << far.g << " " << far.b;
  EXPECT_TRUE(Near(At(kWidth / 2, 2), fogPixel, 3)) << "the sky is as far as the far clip";
  const Pixel between = AtPoint(camera, Vec3(0, 0, 100));  // part way into the fog
  EXPECT_GT(between.b, near.b + 30);
  EXPECT_LT(between.b, fogPixel.b - 5);
}

// The gradient pass over the sky with the parameters its component sets: the colour in full
// at the top, fading over the top half down to none.
TEST_F(RendererTest, TheGradientPassFadesItsColourDownFromTheTop) {
  Engine::Camera& camera = MakeCamera(Vec3(0, 1, 0), Vec3(0));
  auto* gradient = camera.GetSceneObject().AddComponent<GradientPostProcess>();
  gradient->m_shader = Engine::Resources::Load<Engine::Shader>("render/gradient_shader");
  gradient->m_color = {1, 0, 0, 1};
  gradient->m_distance = 0.5f;
  gradient->m_distancePow = 1;
  world().RunFrame();
  EXPECT_EQ(Draw().passes, 1);
  struct Row {
    int y;
    Pixel expected;
    const char* why;
  };
  const Row rows[] = {
      {0, {254, 3, 3}, "the top: the colour in full"},
      {kHeight / 4, {206, 102, 122}, "a quarter down: half way along the fade"},
      {kHeight * 3 / 5, kSkyPixel, "below the reach: the image untouched"},
  };
  for (const Row& r : rows) EXPECT_TRUE(Near(At(kWidth / 2, r.y), r.expected, 3)) << r.why;
}

// 10,000 chasers are a handful of instanced draws whatever their colours.
TEST_F(RendererTest, ThousandsOfRunnersAreAHandfulOfDrawCalls) {
  struct Case {
    const char* label;
    int ownColours;  // how many chasers get a colour of their own
    bool halfSeeThrough;
    int drawCalls;
  };
  const Case cases[] = {
      {"one shared material", 0, false, 1},
      // Colours travel per instance: many materials of one shader still draw as one batch.
      {"every chaser its own colour", 10000, false, 1},
      // See-through ones are drawn after the rest, blended: one more batch.
      {"half of them see-through", 5000, true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    RestartScene();
    MakeCamera(Vec3(0, 30, -40), Vec3(35, 0, 0));
    Engine::Material& shared = MakeMaterial({0.85f, 0.25f, 0.75f, 1});
    for (int i = 0; i < 10000; ++i) {
      Engine::MeshRenderer& r =
          MakeMesh(MeshShape::Runner, Vec3(i % 100 - 50, 0, i / 100), Vec3(1.6f), shared);
      if (i < c.ownColours)
        r.OwnMaterial().SetColor({i / 10000.0f, 0.3f, 0.6f, c.halfSeeThrough ? 0.5f : 1.0f});
    }
    world().RunFrame();
    const RenderGl::FrameStats stats = Draw();
    EXPECT_EQ(stats.drawCalls, c.drawCalls);
    EXPECT_EQ(stats.instances, 10000);
  }
}

// A runner poses by its animator: a 2 m runner seen from its front or its right, probed where
// the pose puts (or takes away) a part of the figure. Probes are in the runner's own metres.
TEST_F(RendererTest, ARunnerShowsItsAnimatorsSpeedAttackWinAndFail) {
  enum class View { Front, Side };
  struct Case {
    const char* label;
    void (*act)(Engine::Animator&);
    float seconds;  // played after acting
    View view;
    Vec3 probe;
    bool covered;
  };
  const auto none = [](Engine::Animator&) {};
  const Case cases[] = {
      {"standing: the head where it stands", none, 0.1f, View::Front, Vec3(0, 0.89f, 0), true},
      {"standing does not lean", none, 0.1f, View::Side, Vec3(0, 0.88f, 0.24f), false},
      {"running leans the head forward", [](Engine::Animator& a) { a.SetFloat("speed", 1.0f); },
       0.1f, View::Side, Vec3(0, 0.88f, 0.24f), true},
      {"an attack holds the arms out forward", [](Engine::Animator& a) { a.SetTrigger("attack"); },
       0.05f, View::Side, Vec3(0, 0.63f, 0.44f), true},
      {"a win raises the arms over the head", [](Engine::Animator& a) { a.SetTrigger("win"); },
       0.1f, View::Front, Vec3(0.2f, 1.0f, 0), true},
      {"a fail falls backwards: the head leaves its place",
       [](Engine::Animator& a) { a.SetTrigger("fail"); }, 1.0f, View::Front, Vec3(0, 0.89f, 0),
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    RestartScene();
    Engine::Camera& camera = c.view == View::Front ? MakeCamera(Vec3(0, 1, 4), Vec3(0, 180, 0))
                                                   : MakeCamera(Vec3(4, 1, 0), Vec3(0, -90, 0));
    Engine::MeshRenderer& runner =
        MakeMesh(MeshShape::Runner, Vec3(0), Vec3(2), MakeMaterial({0.85f, 0.25f, 0.75f, 1}));
    auto* animator = runner.GetSceneObject().AddComponent<Engine::Animator>();
    animator->controller = Engine::Resources::Load<Engine::AnimatorController>("anim/runner");
    world().RunFrame();
    c.act(*animator);
    world().RunSeconds(c.seconds);
    Draw();
    const Pixel p = AtPoint(camera, c.probe * 2.0f);
    const bool covered = p.r > 60 && p.g * 2 < p.r && p.g * 2 < p.b;
    EXPECT_EQ(covered, c.covered) << animator->CurrentStateName() << ": " << p.r << " " << p.g
                                  << " " << p.b;
  }
}

// A pass whose shader does not build says so once, naming the file and line, and lets the
// camera's image through; the program's other passes still run.
TEST_F(RendererTest, ABrokenShaderIsToldOnceWithItsFileAndLineAndPassesTheImageThrough) {
  struct Case {
    const char* label;
    std::string vertex;    // file under shaders/, empty: the shipped full-screen one
    std::string fragment;  // its text; empty: no such file
    std::vector<std::string> mustMention;
    const char* fragmentFile = "shaders/broken.frag";  // what the asset names as its fragment stage
  };
  const std::string shipped = std::string(ORVO_ASSET_DIR) + "/shaders/";
  const std::string good =
      "#version 330 core\nin vec2 uv;\nout vec4 c;\nuniform vec4 _Color;\nvoid main() { c = "
      "_Color; }\n";
  const Case cases[] = {
      // Line 5 holds the typo; the error must point there.
      {"syntax error",
       "",
       "#version 330 core\nin vec2 uv;\nout vec4 c;\nuniform vec4 _Color;\nvoid main() { c = "
       "_Color }\n",
       {"shaders/broken.frag:5:", "the pass is skipped"}},
      // An undeclared name on line 3 of the vertex stage names the vertex file.
      {"vertex stage fault",
       "#version 330 core\nout vec2 uv;\nvoid main() { uv = corner; gl_Position = vec4(0); }\n",
       good,
       {"shaders/broken.vert:3:", "the pass is skipped"}},
      // A source file that is not there is named too.
      {"missing file", "", "", {"shaders/broken.frag", "can not read"}},
      // Stages a driver must never be handed: refused by their text before anything compiles.
      {"the vertex file as the fragment stage",
       "",
       "",
       {"'shaders/broken.vert' is the vertex stage's file", "the pass is skipped"},
       "shaders/broken.vert"},
      {"a vertex source as the fragment stage",
       "",
       "#version 330 core\nout vec2 uv;\nvoid main() { uv = vec2(0.0); gl_Position = vec4(0.0); "
       "}\n",
       {"'shaders/broken.frag' writes gl_Position, as only a vertex stage does",
        "the pass is skipped"}},
      {"a fragment stage without a main",
       "",
       "#version 330 core\nout vec4 c;\nvoid mane() { c = vec4(1.0); }\n",
       {"'shaders/broken.frag' has no main()", "the pass is skipped"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    const fs::path root = fs::path(::testing::TempDir()) / "orvo_broken_shader";
    fs::remove_all(root);
    fs::create_directories(root / "shaders");
    if (c.vertex.empty())
      fs::copy_file(shipped + "fullscreen.vert", root / "shaders/broken.vert");
    else
      std::ofstream(root / "shaders/broken.vert") << c.vertex;
    if (!c.fragment.empty()) std::ofstream(root / "shaders/broken.frag") << c.fragment;

    RestartScene();
    UseRendererRoot(root.string());
    log_.Clear();
    Engine::Camera& camera = MakeCamera(Vec3(0, 1, -5), Vec3(0));
    auto& shader = world().CreateAsset<Engine::Shader>();
    shader.name = "Test/Broken";
    shader.source = {"shaders/broken.vert", c.fragmentFile};
    auto* gradient = camera.GetSceneObject().AddComponent<GradientPostProcess>();
    gradient->m_shader = &shader;
    gradient->m_color = {1, 0, 0, 1};
    gradient->m_distance = 1;
    gradient->m_distancePow = 1;
    world().RunFrame();
    Draw();
    const RenderGl::FrameStats stats = Draw();  // told once, not once a frame
    ASSERT_EQ(log_.Count(Engine::LogLevel::Error), 1);
    for (const std::string& part : c.mustMention)
      EXPECT_THAT(log_.Entries().back().text, ::testing::HasSubstr(part));
    EXPECT_EQ(stats.passes, 0);
    EXPECT_TRUE(Near(At(RenderFixture::kWidth / 2, 10), kSkyPixel, 1))
        << "the camera's image, untouched";
  }
}

TEST(CompileLogTest, NamesTheFileAndTheLineInEitherDriverForm) {
  struct Case {
    const char* log;
    const char* expected;
    const char* why;
  };
  const Case cases[] = {
      {"0:12(5): error: syntax error, unexpected '}'\n", "a.frag:12: syntax error, unexpected '}'",
       "Mesa's form"},
      {"0(7) : error C1008: undefined variable \"corner\"\n",
       "a.frag:7: undefined variable \"corner\"", "the other common form"},
      {"0:3(1): warning: unused\n0:9(2): error: `x' undeclared\n", "a.frag:9: `x' undeclared",
       "a warning before the error is passed over"},
      {"something broke\n", "a.frag: something broke", "no line number: the log's first line"},
      {"", "a.frag: the compiler gives no reason", "an empty log"},
      // The log is the driver's text: a number no long holds is left out, never thrown on.
      {"0:99999999999999999999999(5): error: syntax error, unexpected '}'\n",
       "a.frag: syntax error, unexpected '}'", "a line number beyond any long"},
      {"99999999999999999999999(7) : error C1008: undefined variable\n",
       "a.frag: undefined variable", "a source number beyond any long"},
      {"0:2147483648(1): error: x\n", "a.frag:2147483648: x", "past 32 bits, still a long"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RenderGl::DescribeCompileLog("a.frag", c.log), c.expected) << c.why;
}

}  // namespace
}  // namespace RenderTest

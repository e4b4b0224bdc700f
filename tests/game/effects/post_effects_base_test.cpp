/*
 * Exercises the two duties of the passes' base class: judging whether the device can run them, and
 * handing out a material for a shader. The support suite lets two fog passes run on real cameras
 * and reads the log, the enabled flags and the screen. The material suite calls the maker
 * directly, then watches which materials are destroyed at the end of the frame and which go when
 * the pass itself is destroyed. Each suite is driven by a table whose rows carry their own reason.
 */
#include "game/effects/post_effects_base.h"

#include "engine/render.h"
#include "game/effects/fog_with_depth_texture.h"
#include "tests/game/game_fixture.h"

#include <gtest/gtest.h>

#include <ostream>

namespace {

using Engine::LogLevel;
using Engine::Material;
using Engine::Ref;
using Engine::Shader;

// Opens the material maker to the test.
class PostEffectsTestPass : public PostEffectsBase {
 public:
  using PostEffectsBase::CheckShaderAndCreateMaterial;
};

class PostEffectsBaseTest : public GameTest::GameFixture {
 protected:
  // The name matters to the tests: a pass that runs leaves its shader's name in the screen's
  // content. With supported set to false, the shader counts as one that does not run on this
  // device.
  Shader& NewShader(const char* name, bool supported = true) {
    Shader& s = world().CreateAsset<Shader>();
    s.name = name;
    s.isSupported = supported;
    return s;
  }
  // A camera with a fog pass through a usable shader, so a pass that runs shows on the screen.
  FogWithDepthTexture& FogCamera(const char* name) {
    Engine::SceneObject& o = world().CreateObject(name);
    o.AddComponent<Engine::Camera>();
    auto* fog = o.AddComponent<FogWithDepthTexture>();
    fog->fogShader = &NewShader("Orvo/FogWithDepth");
    return *fog;
  }
};

// ---- the device check ----

struct SupportRow {
  const char* why;
  // The flags are image effects first and render textures second, as the rows below show.
  Engine::DeviceSupport device;
  bool runs;
};
// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// SupportRow. It makes a failing case print its reason instead of raw bytes.
void PrintTo(const SupportRow& r, std::ostream* os) { *os << r.why; }

class PostEffectsSupport : public PostEffectsBaseTest,
                           public ::testing::WithParamInterface<SupportRow> {};

TEST_P(PostEffectsSupport, ALackingDeviceIsToldOncePerComponentWhichThenStaysOff) {
  const SupportRow& r = GetParam();
  // Set before the cameras exist, so both passes meet this device from their creation on.
  world().Render().SetDeviceSupport(r.device);
  FogWithDepthTexture& a = FogCamera("Main");
  FogWithDepthTexture& b = FogCamera("Second");
  // Three frames, because a pass that warned on every frame would be caught by the count below,
  // while one frame could hide it.
  world().RunFrames(3);
  // Two components with one warning each make 2. The row that lacks both features also expects 2,
  // not 4, so one component reports once however much is missing.
  EXPECT_EQ(log_.Count(LogLevel::Warning, "平台不支持"), r.runs ? 0 : 2)
      << "once for each component";
  EXPECT_EQ(a.IsEnabled(), r.runs);
  EXPECT_EQ(b.IsEnabled(), r.runs);
  // The screen holds the second camera's image. A pass that ran wraps it in its shader's name; a
  // pass that is off leaves the plain camera image.
  EXPECT_EQ(world().Render().ScreenTexture().Content(),
            r.runs ? "Orvo/FogWithDepth(camera:Second)" : "camera:Second");
  EXPECT_EQ(a.CheckSupport(), r.runs);
  EXPECT_EQ(log_.Count(LogLevel::Warning, "平台不支持"), r.runs ? 0 : 2)
      << "asking again says nothing more";
}

INSTANTIATE_TEST_SUITE_P(
    Devices, PostEffectsSupport,
    ::testing::Values(SupportRow{"a capable device runs the passes", {true, true}, true},
                      SupportRow{"without image effects", {false, true}, false},
                      SupportRow{"without render textures", {true, false}, false},
                      SupportRow{"without either: still one message", {false, false}, false}));

// ---- making materials ----

enum class Given { None, MadeForThis, MadeForOther, SharedForThis, SharedForOther };
// One call of the maker: the first three fields after the reason say what goes in, the last two
// what must come out. The Made values are materials the pass itself created earlier, the Shared
// ones were created outside it, and that difference decides who may destroy them.
struct MaterialRow {
  const char* why;
  bool hasShader;
  bool shaderRuns;
  Given given;
  enum { Nothing, TheGiven, ANewOne } answer;
  bool givenReleased;
};
void PrintTo(const MaterialRow& r, std::ostream* os) { *os << r.why; }

class PostEffectsMaterial : public PostEffectsBaseTest,
                            public ::testing::WithParamInterface<MaterialRow> {};

TEST_P(PostEffectsMaterial, GivesAMaterialOfTheShaderAndReleasesOnlyWhatItMadeAndReplaced) {
  const MaterialRow& r = GetParam();
  auto* pass = world().CreateObject("Main").AddComponent<PostEffectsTestPass>();
  Shader& shader = NewShader("Orvo/This");
  Shader& other = NewShader("Orvo/Other");
  Material* given = nullptr;
  switch (r.given) {
    case Given::None: break;
    // Asking the pass for it makes the pass its owner, which Material::Create in the shared cases
    // does not.
    case Given::MadeForThis: given = pass->CheckShaderAndCreateMaterial(&shader, nullptr); break;
    case Given::MadeForOther: given = pass->CheckShaderAndCreateMaterial(&other, nullptr); break;
    case Given::SharedForThis: given = Material::Create(world(), &shader); break;
    case Given::SharedForOther: given = Material::Create(world(), &other); break;
  }
  ASSERT_EQ(given != nullptr, r.given != Given::None);
  // Turns false once the material is destroyed, which the raw pointer cannot show.
  const Ref<Material> givenRef = given;
  // Support is withdrawn only now: the maker gives nothing for a shader that does not run, so a
  // MadeForThis row could not have got its material otherwise.
  shader.isSupported = r.shaderRuns;

  // A null shader and a shader that does not run are separate rows, and both must give null.
  Material* answer = pass->CheckShaderAndCreateMaterial(r.hasShader ? &shader : nullptr, given);
  switch (r.answer) {
    case MaterialRow::Nothing: EXPECT_EQ(answer, nullptr); break;
    case MaterialRow::TheGiven: EXPECT_EQ(answer, given); break;
    case MaterialRow::ANewOne:
      ASSERT_NE(answer, nullptr);
      EXPECT_NE(answer, given);
      EXPECT_EQ(answer->shader.Get(), &shader);
      EXPECT_TRUE(answer->IsNeverSaved()) << "a run-time object";
      break;
  }
  world().RunFrame();  // destruction happens at the end of the frame
  // Rows with nothing given have no release to check.
  if (given) {
    EXPECT_EQ(!givenRef, r.givenReleased);
  }
  EXPECT_EQ(log_.Count(LogLevel::Error), 0);

  // What it made goes with it; a shared material stays.
  const Ref<Material> answerRef = answer;
  // Destroys the component alone, so whatever disappears with it was released by the pass and not
  // by the removal of its scene object.
  Engine::Destroy(*pass);
  world().RunFrame();
  if (answer) {
    // A new answer is always the pass's own. A given one is its own only when the pass made it:
    // MadeForThis with TheGiven must go, SharedForThis with TheGiven must stay.
    const bool madeByIt = r.answer == MaterialRow::ANewOne || r.given == Given::MadeForThis;
    EXPECT_EQ(!answerRef, madeByIt);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PostEffectsMaterial,
    ::testing::Values(MaterialRow{"no shader, nothing given", false, true, Given::None,
                                  MaterialRow::Nothing, false},
                      MaterialRow{"no shader any more: its own material is not left behind", false,
                                  true, Given::MadeForThis, MaterialRow::Nothing, true},
                      MaterialRow{"a shader and no material yet", true, true, Given::None,
                                  MaterialRow::ANewOne, false},
                      MaterialRow{"its material already uses the shader: kept", true, true,
                                  Given::MadeForThis, MaterialRow::TheGiven, false},
                      MaterialRow{"its material is for another shader: replaced and released", true,
                                  true, Given::MadeForOther, MaterialRow::ANewOne, true},
                      MaterialRow{"a shared material of the shader is used as it is", true, true,
                                  Given::SharedForThis, MaterialRow::TheGiven, false},
                      MaterialRow{"a shared material of another shader is replaced, not destroyed",
                                  true, true, Given::SharedForOther, MaterialRow::ANewOne, false},
                      MaterialRow{"a shader that does not run here gives nothing", true, false,
                                  Given::None, MaterialRow::Nothing, false},
                      MaterialRow{"and its own material for it goes", true, false,
                                  Given::MadeForThis, MaterialRow::Nothing, true},
                      MaterialRow{"while a shared one stays", true, false, Given::SharedForThis,
                                  MaterialRow::Nothing, false}));

}  // namespace

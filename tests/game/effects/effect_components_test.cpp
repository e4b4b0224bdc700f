/*
 * Writes shaders, a material and a scene as JSON into the fixture's own folder, loads the scene
 * and checks that the fields named there reached their components. It then runs one frame to see
 * both image effects on one camera work as a chain, and last reads the defaults from a fog built
 * outside the world. The files have to be written before the load.
 */
#include "game/effects/effect_components.h"

#include "engine/render.h"
#include "game/effects/crown_effects.h"
#include "game/effects/fog_with_depth_texture.h"
#include "game/effects/gradient_post_process.h"
#include "game/effects/post_effects_base.h"
#include "game/effects/sdk_bootstrap.h"
#include "tests/game/effects/effects_fixture.h"

#include <gtest/gtest.h>

namespace EffectsTest {
namespace {

class EffectComponentsTest : public EffectsFixture {};

TEST_F(EffectComponentsTest, LevelDataNamesEveryFieldAndNewComponentsTakeTheDefaults) {
  Write("resources/render/gradient.json", R"({"type": "Shader", "name": "Orvo/Gradient"})");
  Write("resources/render/fog.json", R"({"type": "Shader", "name": "Orvo/FogWithDepth"})");
  Write("resources/render/fog_material.json",
        R"({"type": "Material", "shader": {"resource": "render/fog"}})");
  // Both camera fields refer to the same object id, and the type of the field decides what
  // arrives: the Camera for myCamera, the Transform for myCameraTransform. fogColor gives three
  // numbers only, and its alpha is expected to become 1.
  Write("scenes/effects.json", R"({"objects": [
    {"id": "cam", "name": "Main", "components": [
      {"type": "Camera"},
      {"type": "GradientPostProcess", "m_shader": {"resource": "render/gradient"},
       "m_color": [1, 0, 0, 0.5], "m_distance": 0.4, "m_distancePow": 2},
      {"type": "FogWithDepthTexture", "fogShader": {"resource": "render/fog"},
       "fogMaterial": {"resource": "render/fog_material"}, "myCamera": {"ref": "cam"},
       "myCameraTransform": {"ref": "cam"}, "fogDensity": 0.5, "fogColor": [0.2, 0.3, 0.4],
       "fogStart": 1, "fogEnd": 30},
      {"type": "PostEffectsBase"}]},
    {"id": "crown", "components": [{"type": "CrownEffects", "m_angleSpeed": 90}]},
    {"id": "sdk", "components": [{"type": "SdkBootstrap"}]}]})");
  // The test for an empty log keeps Entries()[0] from reading past the end when the load fails
  // without a message.
  ASSERT_TRUE(world().LoadSceneNow("effects"))
      << (log_.Entries().empty() ? "" : log_.Entries()[0].text);

  auto* gradient = world().FindObjectOfType<GradientPostProcess>();
  ASSERT_NE(gradient, nullptr);
  ASSERT_TRUE(gradient->m_shader);
  EXPECT_EQ(gradient->m_shader->name, "Orvo/Gradient");
  EXPECT_EQ(gradient->m_color, (Engine::Rgba{1, 0, 0, 0.5f}));
  EXPECT_EQ(gradient->m_distance, 0.4f);
  EXPECT_EQ(gradient->m_distancePow, 2.0f);

  auto* fog = world().FindObjectOfType<FogWithDepthTexture>();
  ASSERT_NE(fog, nullptr);
  ASSERT_TRUE(fog->fogShader);
  EXPECT_EQ(fog->fogShader->name, "Orvo/FogWithDepth");
  ASSERT_TRUE(fog->fogMaterial);
  // Compares addresses, not names: the component and the material both refer to render/fog and
  // must end up with one shared shader.
  EXPECT_EQ(fog->fogMaterial->shader.Get(), fog->fogShader.Get());
  auto* camera = world().FindObjectOfType<Engine::Camera>();
  EXPECT_EQ(fog->myCamera.Get(), camera);
  EXPECT_EQ(fog->myCameraTransform.Get(), &camera->GetTransform());
  EXPECT_EQ(fog->fogDensity, 0.5f);
  EXPECT_EQ(fog->fogColor, (Engine::Rgba{0.2f, 0.3f, 0.4f, 1}));
  EXPECT_EQ(fog->fogStart, 1.0f);
  EXPECT_EQ(fog->fogEnd, 30.0f);
  EXPECT_NE(world().FindObjectOfType<PostEffectsBase>(), nullptr);
  EXPECT_EQ(world().FindObjectOfType<CrownEffects>()->m_angleSpeed, 90.0f);
  EXPECT_NE(world().FindObjectOfType<SdkBootstrap>(), nullptr);

  // A level-data material of the fog's shader is used as it is.
  const Engine::Material* shared = fog->fogMaterial.Get();
  world().RunFrame();
  EXPECT_EQ(fog->fogMaterial.Get(), shared);
  // Reads from the inside out: the camera's image, then the gradient, then the fog, which is the
  // order of the components on the object. PostEffectsBase stands last and adds no layer.
  EXPECT_EQ(world().Render().ScreenTexture().Content(),
            "Orvo/FogWithDepth(Orvo/Gradient(camera:Main))");

  // Built directly and not by the world, so neither level data nor a frame has touched its values.
  const FogWithDepthTexture fresh;
  EXPECT_EQ(fresh.fogDensity, 1.0f);
  EXPECT_EQ(fresh.fogColor, (Engine::Rgba{1, 1, 1, 1}));
  EXPECT_EQ(fresh.fogStart, 0.0f);
  EXPECT_EQ(fresh.fogEnd, 2.0f);
  EXPECT_FALSE(fresh.fogShader.IsSet() || fresh.fogMaterial.IsSet() || fresh.myCamera.IsSet() ||
               fresh.myCameraTransform.IsSet());
}

}  // namespace
}  // namespace EffectsTest

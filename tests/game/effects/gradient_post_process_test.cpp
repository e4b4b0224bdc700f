/*
 * Runs the gradient effect on a camera, with and without a shader, and checks the material it
 * fills, the screen content and the log. GradientCamera sets the fields before the first frame,
 * since the component looks for its shader when it starts.
 */
#include "game/effects/gradient_post_process.h"

#include "engine/render.h"
#include "tests/game/game_fixture.h"

#include <gtest/gtest.h>

namespace {

using Engine::LogLevel;
using Engine::Material;
using Engine::Ref;

class GradientPostProcessTest : public GameTest::GameFixture {
 protected:
  GradientPostProcess& GradientCamera(bool withShader) {
    Engine::SceneObject& o = world().CreateObject("Main");
    o.AddComponent<Engine::Camera>();
    auto* g = o.AddComponent<GradientPostProcess>();
    // Without a shader m_shader stays unset, while the values below are set either way, so the
    // shader is the only difference between the tests.
    if (withShader) {
      Engine::Shader& s = world().CreateAsset<Engine::Shader>();
      s.name = "Orvo/Gradient";
      g->m_shader = &s;
    }
    g->m_color = {0.2f, 0.4f, 0.6f, 0.8f};
    g->m_distance = 0.35f;
    g->m_distancePow = 2.5f;
    return *g;
  }
  const std::string& Screen() { return world().Render().ScreenTexture().Content(); }
};

TEST_F(GradientPostProcessTest, HandsItsValuesToItsOwnMaterialInOrderAndDrawsThroughIt) {
  GradientPostProcess& g = GradientCamera(true);
  world().RunFrame();
  Material* m = g.m_material.Get();
  ASSERT_NE(m, nullptr);
  EXPECT_EQ(m->shader.Get(), g.m_shader.Get());
  EXPECT_EQ(m->GetFloat("_Distance"), 0.35f);
  EXPECT_EQ(m->Color(), (Engine::Rgba{0.2f, 0.4f, 0.6f, 0.8f}));
  EXPECT_EQ(m->GetFloat("_DistancePow"), 2.5f);
  EXPECT_LT(m->SetAt("_Distance"), m->SetAt("_Color"));
  EXPECT_LT(m->SetAt("_Color"), m->SetAt("_DistancePow"));
  EXPECT_EQ(Screen(), "Orvo/Gradient(camera:Main)");

  g.m_distance = 0.5f;  // values are read on every pass, through the one material
  world().RunFrame();
  EXPECT_EQ(g.m_material.Get(), m) << "made once";
  EXPECT_EQ(m->GetFloat("_Distance"), 0.5f);

  // The Ref notices the destruction; the plain pointer m would dangle, so it is not used after
  // this.
  const Ref<Material> made = m;
  Engine::Destroy(g);
  // Gives the world a frame to carry out the destruction before the Ref is checked.
  world().RunFrame();
  EXPECT_FALSE(made) << "its material goes with it";
  EXPECT_EQ(log_.Count(LogLevel::Error), 0);
}

TEST_F(GradientPostProcessTest, WithoutAShaderTheImagePassesThroughAndIsToldOnce) {
  GradientCamera(false);
  // An error on every frame would count 3 here instead of 1.
  world().RunFrames(3);
  EXPECT_EQ(log_.Count(LogLevel::Error), 1) << "once, not every frame";
  EXPECT_TRUE(log_.Contains(LogLevel::Error, "GradientPostProcess->OnStart: NO shader on [Main]"));
  EXPECT_EQ(Screen(), "camera:Main");
}

}  // namespace

/*
 * Checks the fog pass from two sides. One set of tests calls FrustumCornersRay directly and
 * compares each matrix row with a ray worked out by hand. The others put the component on an
 * object, run frames and look at the material it fills, the screen content, the camera's depth
 * mode and the log. Tests that need a camera build it with FogCamera, which also keeps it in
 * camera_ for later checks.
 */
#include "game/effects/fog_with_depth_texture.h"

#include "engine/render.h"
#include "engine/transform.h"
#include "tests/game/game_fixture.h"

#include <gtest/gtest.h>

#include <glm/geometric.hpp>

#include <ostream>

namespace {

using Engine::DepthTextureMode;
using Engine::LogLevel;
using Engine::Mat4;
using Engine::Material;
using Engine::Ref;
using Engine::Vec3;
using Engine::Vec4;

// Row r of the matrix as the shader reads it (the matrix is stored by columns).
Vec4 Row(const Mat4& m, int r) { return {m[0][r], m[1][r], m[2][r], m[3][r]}; }

// Half of the 60 degree field of view: one metre ahead, the picture's upper edge is this far above
// the view axis.
constexpr float kT30 = 0.577350f;  // tan 30 degrees

// ---- the corner rays ----

struct RaysRow {
  const char* why;
  float fov, nearClip, aspect;
  Vec3 right, up, forward;
  Vec3 rows[4];  // bottom left, bottom right, top right, top left
};
// GoogleTest finds this overload through the argument's namespace and prints the sentence instead
// of the bytes of the struct.
void PrintTo(const RaysRow& r, std::ostream* os) { *os << r.why; }

class FogCornerRays : public ::testing::TestWithParam<RaysRow> {};

TEST_P(FogCornerRays, RowsAreTheRaysThroughTheNearPlanesCornersPerMetreOfDepth) {
  const RaysRow& r = GetParam();
  const Mat4 m =
      FogWithDepthTexture::FrustumCornersRay(r.fov, r.nearClip, r.aspect, r.right, r.up, r.forward);
  const char* names[4] = {"bottom left", "bottom right", "top right", "top left"};
  for (int i = 0; i < 4; ++i) {
    const Vec4 row = Row(m, i);
    // The length of the difference bounds the error on all three axes with one comparison.
    EXPECT_LT(glm::length(Vec3(row) - r.rows[i]), 1e-4f)
        << names[i] << ": (" << row.x << ", " << row.y << ", " << row.z << ")";
    EXPECT_EQ(row.w, 0.0f) << names[i];
  }
}

// In the wide case halfHeight is 1 * tan 45 = 1 and half the width is 1 * 2 = 2, so the bottom
// left ray is (-2, -1, 1). In the turned case right is -z, so bottom left is forward - kT30 *
// right - kT30 * up = (1, -kT30, kT30).
INSTANTIATE_TEST_SUITE_P(
    Cameras, FogCornerRays,
    ::testing::Values(
        // halfHeight = 0.3 tan 30 = 0.1732; each ray sqrt(0.3^2 + 2 * 0.1732^2) / 0.3 = 1.291 long.
        RaysRow{"60 degrees, near 0.3, aspect 1, facing +z",
                60,
                0.3f,
                1,
                {1, 0, 0},
                {0, 1, 0},
                {0, 0, 1},
                {{-kT30, -kT30, 1}, {kT30, -kT30, 1}, {kT30, kT30, 1}, {-kT30, kT30, 1}}},
        RaysRow{"a farther near plane gives the same rays: they are per metre",
                60,
                3.0f,
                1,
                {1, 0, 0},
                {0, 1, 0},
                {0, 0, 1},
                {{-kT30, -kT30, 1}, {kT30, -kT30, 1}, {kT30, kT30, 1}, {-kT30, kT30, 1}}},
        RaysRow{"a wide picture reaches twice as far sideways",
                90,
                1.0f,
                2,
                {1, 0, 0},
                {0, 1, 0},
                {0, 0, 1},
                {{-2, -1, 1}, {2, -1, 1}, {2, 1, 1}, {-2, 1, 1}}},
        RaysRow{"a camera turned to face +x: the rays follow its axes",
                60,
                0.3f,
                1,
                {0, 0, -1},
                {0, 1, 0},
                {1, 0, 0},
                {{1, -kT30, kT30}, {1, -kT30, -kT30}, {1, kT30, -kT30}, {1, kT30, kT30}}}));

// ---- the pass on a camera ----

class FogWithDepthTextureTest : public GameTest::GameFixture {
 protected:
  Engine::Shader& NewShader(const char* name) {
    Engine::Shader& s = world().CreateAsset<Engine::Shader>();
    s.name = name;
    return s;
  }
  // The depth mode is set before the fog is added, because the fog adds its flag as soon as it is
  // enabled, inside AddComponent. Setting the mode afterwards would overwrite that flag. The
  // shader can follow later, as long as it is there before the first frame.
  FogWithDepthTexture& FogCamera(DepthTextureMode mode = DepthTextureMode::None) {
    Engine::SceneObject& o = world().CreateObject("Main");
    camera_ = o.AddComponent<Engine::Camera>();
    camera_->fieldOfView = 60.0f;
    camera_->nearClip = 0.3f;
    camera_->aspect = 1.0f;
    camera_->depthTextureMode = mode;
    auto* fog = o.AddComponent<FogWithDepthTexture>();
    fog->fogShader = &NewShader("Orvo/FogWithDepth");
    return *fog;
  }
  const std::string& Screen() { return world().Render().ScreenTexture().Content(); }
  // Null until FogCamera runs; each call replaces it, so it points to the latest camera.
  Engine::Camera* camera_ = nullptr;
};

TEST_F(FogWithDepthTextureTest, HandsTheRaysAndFogValuesToItsMaterialInOrderAndDrawsThroughIt) {
  FogWithDepthTexture& fog = FogCamera();
  fog.GetTransform().SetEulerAngles({0.0f, 90.0f, 0.0f});  // facing +x
  world().RunFrame();
  Material* m = fog.fogMaterial.Get();
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->IsNeverSaved());
  // Every row should be sqrt(1 + 2 * 0.57735^2) = sqrt(1.6667) = 1.291 long. The length is taken
  // over four components, so a clearly nonzero w would show too.
  const Mat4 rays = m->GetMatrix("_FrustumCornersRay");
  for (int i = 0; i < 4; ++i)
    EXPECT_NEAR(glm::length(Vec4(Row(rays, i))), 1.291f, 1e-3f) << "row " << i;
  // With the camera turned 90 degrees about y, its right axis is -z, which gives the same corner
  // as the turned case in the table above.
  EXPECT_LT(glm::length(Vec3(Row(rays, 0)) - Vec3(1, -kT30, kT30)), 1e-4f)
      << "bottom left, seen from a camera facing +x";
  EXPECT_LT(glm::length(Vec3(Row(rays, 2)) - Vec3(1, kT30, -kT30)), 1e-4f) << "top right";
  // The defaults a new fog starts with.
  EXPECT_EQ(m->GetFloat("_FogDensity"), 1.0f);
  EXPECT_EQ(m->GetColor("_FogColor"), (Engine::Rgba{1, 1, 1, 1}));
  EXPECT_EQ(m->GetFloat("_FogStart"), 0.0f);
  EXPECT_EQ(m->GetFloat("_FogEnd"), 2.0f);
  const char* order[] = {"_FrustumCornersRay", "_FogDensity", "_FogColor", "_FogStart", "_FogEnd"};
  // Comparing the four neighbouring pairs is enough to fix the order of all five.
  for (int i = 1; i < 5; ++i) EXPECT_LT(m->SetAt(order[i - 1]), m->SetAt(order[i])) << order[i];
  EXPECT_EQ(Screen(), "Orvo/FogWithDepth(camera:Main)");
  ASSERT_NE(camera_->DepthTexture(), nullptr) << "the camera renders its depth for the fog";

  // A changed value has to reach the material already in use; only a change of shader, further
  // down, calls for a new one.
  fog.fogEnd = 40.0f;
  world().RunFrames(2);
  EXPECT_EQ(fog.fogMaterial.Get(), m) << "made on first use, then reused";
  EXPECT_EQ(m->GetFloat("_FogEnd"), 40.0f);

  // A new shader: a new material, and the one made for the old shader is released.
  const Ref<Material> old = m;
  fog.fogShader = &NewShader("Orvo/Mist");
  world().RunFrame();
  ASSERT_TRUE(fog.fogMaterial);
  EXPECT_EQ(fog.fogMaterial->shader.Get(), fog.fogShader.Get());
  // A Ref turns false once its object is destroyed, so this shows that the old material is gone
  // and not merely dropped from the field.
  EXPECT_FALSE(old);
  EXPECT_EQ(Screen(), "Orvo/Mist(camera:Main)");
  EXPECT_EQ(log_.Count(LogLevel::Error), 0);
}

struct DepthRow {
  const char* why;
  DepthTextureMode before, after;
};
void PrintTo(const DepthRow& r, std::ostream* os) { *os << r.why; }

// Uses WithParamInterface instead of TestWithParam because the fixture already derives from
// ::testing::Test, and a second copy of that base would be ambiguous.
class FogDepthFlag : public FogWithDepthTextureTest,
                     public ::testing::WithParamInterface<DepthRow> {};

TEST_P(FogDepthFlag, AddsTheDepthFlagToWhatTheCameraAlreadyRenders) {
  // No frame is run: the flag must be there as soon as the component has been added.
  FogCamera(GetParam().before);
  EXPECT_EQ(camera_->depthTextureMode, GetParam().after);
}

INSTANTIATE_TEST_SUITE_P(
    Modes, FogDepthFlag,
    ::testing::Values(DepthRow{"nothing before", DepthTextureMode::None, DepthTextureMode::Depth},
                      DepthRow{"depth and normals keep both", DepthTextureMode::DepthNormals,
                               DepthTextureMode::Depth | DepthTextureMode::DepthNormals},
                      DepthRow{"depth already asked for", DepthTextureMode::Depth,
                               DepthTextureMode::Depth}));

TEST_F(FogWithDepthTextureTest, WithoutAUsableShaderTheImagePassesThroughUnchangedQuietly) {
  for (const bool missing : {true, false}) {
    SCOPED_TRACE(missing ? "no shader" : "a shader this device can not run");
    // Each case gets a new world, so the camera and fog of the first case do not render into the
    // second.
    RestartWorld();
    FogWithDepthTexture& fog = FogCamera();
    if (missing)
      fog.fogShader = nullptr;
    else
      fog.fogShader->isSupported = false;
    world().RunFrames(2);
    EXPECT_EQ(fog.fogMaterial.Get(), nullptr);
    EXPECT_EQ(Screen(), "camera:Main");
    EXPECT_EQ(log_.Count(LogLevel::Error), 0);
  }
}

TEST_F(FogWithDepthTextureTest, WithoutACameraTheImagePassesThroughAndIsToldOnce) {
  Engine::SceneObject& o = world().CreateObject("Fogless");
  auto* fog = o.AddComponent<FogWithDepthTexture>();  // enabled at once: finds no camera
  fog->fogShader = &NewShader("Orvo/FogWithDepth");
  world().RunFrames(2);
  // No camera hands this component an image, so the test calls the pass itself with its own
  // textures, twice, to show that the error is not repeated.
  Engine::RenderTexture source(4, 4), destination(4, 4);
  fog->OnCameraRendered(source, destination);
  fog->OnCameraRendered(source, destination);
  // ASSERT guards the index below, which needs two draws.
  ASSERT_EQ(destination.Draws().size(), 2u);
  EXPECT_EQ(destination.Draws()[1].material, "") << "copied without a material";
  // The count covers the enabling, the two frames and both direct calls.
  EXPECT_EQ(log_.Count(LogLevel::Error), 1) << "once, not per pass";
  EXPECT_TRUE(
      log_.Contains(LogLevel::Error, "FogWithDepthTexture->OnEnabled: NO camera on [Fogless]"));
}

}  // namespace

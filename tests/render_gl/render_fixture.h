// An offscreen GL context, a renderer and a world with the game's types, for render tests that
// draw small pictures and look at known pixels. Scenes are built in code or are the shipped levels.
#pragma once

#include "engine/log.h"
#include "engine/render.h"
#include "engine/scene_object.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "game/game_components.h"
#include "render_gl/gl_renderer.h"
#include "render_gl/offscreen_context.h"

#include <gtest/gtest.h>
#include <glm/geometric.hpp>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace RenderTest {

struct Pixel {
  int r, g, b;
};

// What the camera clears to: the sky, 8-bit.
constexpr Pixel kSkyPixel{158, 204, 245};

class RenderFixture : public ::testing::Test {
 protected:
  static constexpr int kWidth = 180;
  static constexpr int kHeight = 320;

  RenderFixture() {
    Orvo::RegisterGameComponents();
    world_ = std::make_unique<Engine::World>(Engine::WorldSettings{.assetRoot = ORVO_ASSET_DIR});
  }
  ~RenderFixture() override {
    renderer_.reset();  // before its context
    world_.reset();
  }
  void SetUp() override {
    ASSERT_TRUE(context_.Create(kWidth, kHeight)) << context_.Error();
    UseRendererRoot(ORVO_ASSET_DIR);
  }

  Engine::World& world() { return *world_; }
  // A fresh world, the renderer kept: for tables of scenes.
  void RestartScene() {
    world_.reset();
    Orvo::ResetProcessState();
    world_ = std::make_unique<Engine::World>(Engine::WorldSettings{.assetRoot = ORVO_ASSET_DIR});
    standard_ = nullptr;
  }
  // A new renderer that reads shader sources under `root`.
  void UseRendererRoot(const std::string& root) {
    renderer_ = std::make_unique<RenderGl::Renderer>(root);
    ASSERT_TRUE(renderer_->Init());
  }

  RenderGl::FrameStats Draw() {
    context_.Bind();
    const RenderGl::FrameStats stats = renderer_->Render(*world_, kWidth, kHeight);
    pixels_ = RenderGl::ReadPixels(kWidth, kHeight);
    return stats;
  }
  Pixel At(int x, int y) const {
    const size_t i = (static_cast<size_t>(y) * kWidth + static_cast<size_t>(x)) * 4;
    return {pixels_[i], pixels_[i + 1], pixels_[i + 2]};
  }
  // Pixels (top-down) whose colour `match` accepts.
  template <class F>
  int Count(F match) const {
    int n = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) n += match(At(x, y)) ? 1 : 0;
    return n;
  }

  // A camera at `position` turned by `euler` (degrees), drawing the whole picture.
  Engine::Camera& MakeCamera(Engine::Vec3 position, Engine::Vec3 euler, float fieldOfView = 60.0f) {
    Engine::SceneObject& o = world_->CreateObject("Main Camera");
    o.GetTransform().SetLocalPosition(position);
    o.GetTransform().SetLocalEulerAngles(euler);
    Engine::Camera* c = o.AddComponent<Engine::Camera>();
    c->fieldOfView = fieldOfView;
    c->aspect = static_cast<float>(kWidth) / kHeight;
    return *c;
  }
  // A material of the renderer's own shader in `colour`.
  Engine::Material& MakeMaterial(Engine::Rgba colour) {
    if (!standard_) {
      standard_ = &world_->CreateAsset<Engine::Shader>();
      standard_->name = "Orvo/Standard";
    }
    Engine::Material* m = Engine::Material::Create(*world_, standard_);
    m->SetColor(colour);
    return *m;
  }
  Engine::MeshRenderer& MakeMesh(Engine::MeshShape shape, Engine::Vec3 position, Engine::Vec3 size,
                                 Engine::Material& material,
                                 Engine::Vec3 center = Engine::Vec3(0.0f)) {
    Engine::SceneObject& o = world_->CreateObject("Mesh");
    o.GetTransform().SetLocalPosition(position);
    Engine::MeshRenderer* r = o.AddComponent<Engine::MeshRenderer>();
    r->mesh = shape;
    r->size = size;
    r->center = center;
    r->material = &material;
    return *r;
  }

  // Where `point` shows in the picture (x right, y down), worked out from the camera's fields;
  // nothing when it lies behind the camera.
  static std::optional<Engine::Vec2> Project(const Engine::Camera& camera, Engine::Vec3 point) {
    const Engine::Transform& t = camera.GetTransform();
    const Engine::Vec3 d = point - t.Position();
    const float ahead = glm::dot(d, t.Forward());
    if (ahead <= 0.0f) return std::nullopt;
    const float halfHeight =
        ahead * std::tan(camera.fieldOfView * std::numbers::pi_v<float> / 360.0f);
    const float ndcX = glm::dot(d, t.Right()) / (halfHeight * camera.aspect);
    const float ndcY = glm::dot(d, t.Up()) / halfHeight;
    return Engine::Vec2((ndcX + 1.0f) * 0.5f * kWidth, (1.0f - ndcY) * 0.5f * kHeight);
  }
  Pixel AtPoint(const Engine::Camera& camera, Engine::Vec3 point) const {
    const std::optional<Engine::Vec2> p = Project(camera, point);
    EXPECT_TRUE(p.has_value());
    if (!p) return {0, 0, 0};
    const int x = static_cast<int>(p->x);
    const int y = static_cast<int>(p->y);
    EXPECT_TRUE(x >= 0 && y >= 0 && x < kWidth && y < kHeight)
        << "projects off the picture: " << x << ", " << y;
    return At(std::clamp(x, 0, kWidth - 1), std::clamp(y, 0, kHeight - 1));
  }

  Engine::LogCapture log_;
  RenderGl::OffscreenContext context_;
  std::unique_ptr<Engine::World> world_;
  std::unique_ptr<RenderGl::Renderer> renderer_;
  std::vector<uint8_t> pixels_;
  Engine::Shader* standard_ = nullptr;
};

inline bool Near(Pixel a, Pixel b, int tolerance) {
  return std::abs(a.r - b.r) <= tolerance && std::abs(a.g - b.g) <= tolerance &&
         std::abs(a.b - b.b) <= tolerance;
}

}  // namespace RenderTest

// Particles drawn offscreen: a killed chaser's burst shows at its place, goes after its life,
// and leaves the splat on the floor; every system's particles are one draw call.
#include "render_gl/particle_renderer.h"

#include "engine/particles.h"
#include "engine/resources.h"
#include "game/level/role/chaser_entity.h"
#include "tests/render_gl/render_fixture.h"

namespace RenderTest {
namespace {

using Engine::Vec3;

// The burst's bright magenta over the sky; neither the sky, nor the splat's dark tint.
bool IsBurst(Pixel p) { return p.r > 180 && p.b > 150 && p.r - p.g > 60; }
// The floor splat, lit from above: a dark magenta.
bool IsSplat(Pixel p) { return p.r > 70 && p.r < 160 && p.g < 50 && p.b > 40 && p.b < 130; }

class ParticleRenderTest : public RenderFixture {
 protected:
  // Pixels within `reach` px of where `point` projects that `match` accepts.
  template <class F>
  int CountNear(const Engine::Camera& camera, Vec3 point, int reach, F match) const {
    const std::optional<Engine::Vec2> c = Project(camera, point);
    EXPECT_TRUE(c.has_value());
    if (!c) return 0;
    int n = 0;
    for (int y = std::max(0, static_cast<int>(c->y) - reach);
         y < std::min(kHeight, static_cast<int>(c->y) + reach); ++y)
      for (int x = std::max(0, static_cast<int>(c->x) - reach);
           x < std::min(kWidth, static_cast<int>(c->x) + reach); ++x)
        n += match(At(x, y)) ? 1 : 0;
    return n;
  }
};

TEST_F(ParticleRenderTest, AKilledChasersBurstShowsAtItsPlaceGoesAfterItsLifeAndTheSplatStays) {
  // From above and behind, as the level camera looks at the crowd.
  Engine::Camera& camera = MakeCamera(Vec3(0, 5, -7), Vec3(32, 0, 0));
  auto* original = Engine::Resources::Load<Orvo::Level::Role::ChaserEntity>("roles/chaser");
  ASSERT_NE(original, nullptr);
  auto* chaser = Engine::Instantiate(*original);
  const Vec3 at(1.0f, 0.0f, 1.0f);
  chaser->GetTransform().SetPosition(at);
  world().RunFrame();

  chaser->GoDie();
  world().RunSeconds(0.1f);
  const RenderGl::FrameStats during = Draw();
  const Vec3 chest = at + Vec3(0, 0.8f, 0);
  EXPECT_GT(CountNear(camera, chest, 30, IsBurst), 20) << "the burst, 0.1 s after the kill";
  EXPECT_EQ(during.particles, static_cast<int>(world().Particles().LiveCount()));
  EXPECT_GT(CountNear(camera, at, 30, IsSplat), 20) << "the splat at once";

  world().RunSeconds(1.0f);  // past the longest life, 0.7 s
  Draw();
  EXPECT_EQ(CountNear(camera, chest, 40, IsBurst), 0) << "the burst is gone";
  EXPECT_GT(CountNear(camera, at, 30, IsSplat), 20) << "the splat stays";
}

TEST_F(ParticleRenderTest, EveryParticleOfEverySystemIsOneDrawCall) {
  MakeCamera(Vec3(0, 5, -20), Vec3(10, 0, 0));
  world().RunFrame();
  const int without = Draw().drawCalls;
  for (int i = 0; i < 200; ++i) {
    Engine::SceneObject& o = world().CreateObject("Sparks");
    o.GetTransform().SetPosition(
        Vec3(static_cast<float>(i % 20) - 10.0f, 1, static_cast<float>(i / 20)));
    o.AddComponent<Engine::ParticleSystem>()->burstCount = 25;
  }
  world().RunFrame();
  const RenderGl::FrameStats stats = Draw();
  EXPECT_EQ(stats.particles, 5000);
  EXPECT_EQ(stats.drawCalls, without + 1);
}

}  // namespace
}  // namespace RenderTest

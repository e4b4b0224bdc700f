// Particle systems and the world's particle phase: when bursts come, how particles move and die,
// the cap, determinism, and what an unplayed system costs.
#include "engine/particles.h"

#include "engine/child_ref.h"
#include "engine/component_type.h"
#include "engine/field_visitor.h"
#include "engine/object_store.h"
#include "engine/particle_system.h"
#include "engine/transform.h"
#include "tests/engine/engine_fixture.h"
#include "tests/support/expect_near.h"

#include <gtest/gtest.h>

#include <vector>

namespace EngineTest {
namespace {

using Engine::ParticleSystem;
using Engine::SceneObject;
using Engine::Vec3;
using TestSupport::ExpectNear;

// A power of two, so ages add up exactly and a lifetime boundary falls on a frame.
constexpr float kStep = 0.125f;

// Systems come back with their object still inactive, so a test sets the fields it cares about
// first and then picks the frame in which playing begins. References to them last only until the
// next RestartWorld.
class ParticlesTest : public EngineFixture {
 protected:
  // An inactive object at `at` with a system of `burst` particles that live `life` seconds and
  // fly straight up at 1 m/s.
  ParticleSystem& MakeSystem(int burst, float life = 1.0f, Vec3 at = Vec3(0.0f)) {
    SceneObject& o = world().CreateObject("Sparks");
    // The object goes inactive before the component is added. On an active object the system could
    // start with its default fields, before the lines below or the test have set them.
    o.SetActive(false);
    o.GetTransform().SetPosition(at);
    auto* s = o.AddComponent<ParticleSystem>();
    s->burstCount = burst;
    // Both ends of a range are the same number, so whatever is drawn from it gives one result.
    // Together with a spread of zero this lets the tests expect exact positions and ages.
    s->lifetime = {life, life};
    s->startSpeed = {1.0f, 1.0f};
    s->spreadAngle = 0.0f;
    return *s;
  }
  Engine::ParticleSimulation& particles() { return world().Particles(); }
};

TEST_F(ParticlesTest, ABurstComesInTheFrameItsObjectIsActivatedAndNoneBefore) {
  struct Row {
    int burst;
    float rate;
    bool playOnActivate;
    int afterActivation;
    int afterOneMoreFrame;
    const char* why;
  };
  // At a rate of 8 a frame of 0.125 s is worth 8 * 0.125 = 1 particle. So the rate alone goes from
  // 0 to 1, and the last row from its burst of 3 to 3 + 1 = 4.
  const Row rows[] = {
      {12, 0.0f, true, 12, 12, "the burst once, in the activation frame"},
      {12, 0.0f, false, 0, 0, "a system that waits to be told to play"},
      {0, 8.0f, true, 0, 1, "a rate alone emits from the next frame, its share of the time"},
      {3, 8.0f, true, 3, 4, "burst and rate together"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    RestartWorld();
    ParticleSystem& s = MakeSystem(row.burst);
    s.rate = row.rate;
    s.playOnActivate = row.playOnActivate;
    // Two idle frames would be worth two particles in the rows with a rate of 8. As the counts
    // after activation hold none of these, time spent inactive is not owed later.
    world().RunFrame(kStep);
    world().RunFrame(kStep);
    EXPECT_EQ(particles().LiveCount(), 0u) << "nothing while its object is inactive";
    EXPECT_EQ(particles().EmitterCount(), 0u);
    s.GetSceneObject().SetActive(true);
    world().RunFrame(kStep);
    EXPECT_EQ(s.LiveCount(), row.afterActivation);
    world().RunFrame(kStep);
    EXPECT_EQ(s.LiveCount(), row.afterOneMoreFrame);
    // The world's total must equal the system's own count, since each row's fresh world holds this
    // one system.
    EXPECT_EQ(particles().LiveCount(), static_cast<size_t>(row.afterOneMoreFrame));
  }
}

TEST_F(ParticlesTest, ParticlesDieAtTheirLifetime) {
  ParticleSystem& s = MakeSystem(5, 0.5f);
  // Emission has to be over before the particles die at 0.5 s. A system still in its cycle would
  // keep its emitter, and the last check below needs it both done and empty.
  s.duration = 0.25f;
  s.GetSceneObject().SetActive(true);
  world().RunFrame(kStep);  // born at age 0
  for (int frame = 1; frame <= 3; ++frame) world().RunFrame(kStep);
  EXPECT_EQ(s.LiveCount(), 5) << "0.375 s old of 0.5";
  // The fourth frame after birth brings the age to 4 * 0.125 = 0.5 s, equal to the lifetime. A
  // particle therefore dies on reaching its lifetime, not one frame past it.
  world().RunFrame(kStep);
  EXPECT_EQ(s.LiveCount(), 0) << "0.5 s old: gone";
  EXPECT_EQ(particles().LiveCount(), 0u);
  EXPECT_TRUE(particles().Quads().empty()) << "nothing left to draw";
  EXPECT_EQ(particles().EmitterCount(), 0u) << "a system done and empty leaves the arrays";
}

TEST_F(ParticlesTest, SpeedGravityAndTheObjectsTurnMoveParticlesAsTheFieldsSay) {
  struct Row {
    float speed;
    Vec3 gravity;
    Vec3 euler;     // the object's turn, degrees
    Vec3 expected;  // m from the emitter after 4 frames
    const char* why;
  };
  // Each frame the velocity takes the gravity first, then the position takes the velocity:
  // after n frames of dt, p = n dt v0 + g dt² n (n + 1) / 2; here n dt = 0.5 s, the sum 0.15625.
  const Row rows[] = {
      {2.0f, Vec3(0.0f), Vec3(0.0f), {0, 1.0f, 0}, "straight up along the object's up axis"},
      {0.0f, {0, -8, 0}, Vec3(0.0f), {0, -1.25f, 0}, "gravity alone pulls it down"},
      {2.0f, {0, -8, 0}, Vec3(0.0f), {0, -0.25f, 0}, "thrown up, it falls back past its start"},
      {0.0f, {4, 0, 0}, Vec3(0.0f), {0.625f, 0, 0}, "gravity along any axis"},
      {2.0f, Vec3(0.0f), {0, 0, 90}, {-1.0f, 0, 0}, "a turned object sends them along its up"},
      {0.0f, Vec3(0.0f), Vec3(0.0f), Vec3(0.0f), "no speed, no gravity: it stays"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    RestartWorld();
    // An emitter away from the origin shows up a position that is kept relative to the object
    // where a world one is expected, or the reverse.
    const Vec3 at(3, 1, 5);
    // A life of 10 s outlasts the five frames run here, so index 0 stays valid and keeps naming
    // the same particle.
    ParticleSystem& s = MakeSystem(1, 10.0f, at);
    s.startSpeed = {row.speed, row.speed};
    // Launch speed and gravity simply add up: 2 m/s over 0.5 s gives 1 m up and -8 * 0.15625 gives
    // 1.25 m down, so the third row ends at -0.25 m.
    s.gravity = row.gravity;
    // A turn of 90 degrees about z takes the up axis (0, 1, 0) to (-1, 0, 0), so 2 m/s for 0.5 s
    // ends at x = -1.
    s.GetTransform().SetEulerAngles(row.euler);
    s.GetSceneObject().SetActive(true);
    world().RunFrame(kStep);
    // The birth frame moves nothing, even with a speed or gravity set. That is why the four frames
    // after it count as n = 4 in the formula above.
    ExpectNear(particles().ParticlePosition(0), at, 1e-5f, "born at the object");
    for (int i = 0; i < 4; ++i) world().RunFrame(kStep);
    ExpectNear(particles().ParticlePosition(0) - at, row.expected, 1e-4f, "after 4 frames");
    ExpectNear(particles().Quads()[0].position - at, row.expected, 1e-4f, "drawn where it is");
  }
}

TEST_F(ParticlesTest, LocalParticlesRideWithTheirObjectAndWorldOnesStayBehind) {
  const struct {
    Engine::ParticleSpace space;
    Vec3 drawnAt;
    const char* why;
  } rows[] = {
      {Engine::ParticleSpace::World, Vec3(0, 0, 0), "left where they were born"},
      {Engine::ParticleSpace::Local, Vec3(4, 0, 0), "carried along with the object"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.why);
    RestartWorld();
    ParticleSystem& s = MakeSystem(1, 10.0f);
    // With no speed of its own the particle can be displaced just by its object, so the drawn
    // position tells the two spaces apart.
    s.startSpeed = {0.0f, 0.0f};
    s.simulationSpace = row.space;
    s.GetSceneObject().SetActive(true);
    world().RunFrame(kStep);
    // The move comes after the birth frame. Made earlier, it would put the birth itself at x = 4
    // and both rows would draw the same.
    s.GetTransform().SetPosition(Vec3(4, 0, 0));
    world().RunFrame(kStep);
    ExpectNear(particles().Quads()[0].position, row.drawnAt, 1e-5f, "drawn");
  }
}

TEST_F(ParticlesTest, SizeAndColourGoFromStartToEndOverALife) {
  ParticleSystem& s = MakeSystem(1, 1.0f);
  s.startSize = 0.4f;
  s.endSize = 0.0f;
  s.startColor = {1, 0, 0, 1};
  s.endColor = {0, 0, 1, 0};
  s.GetSceneObject().SetActive(true);
  world().RunFrame(kStep);
  EXPECT_FLOAT_EQ(particles().Quads()[0].size, 0.4f) << "at birth";
  for (int i = 0; i < 6; ++i) world().RunFrame(kStep);  // 0.75 s old
  const Engine::ParticleQuad q = particles().Quads()[0];
  // Values run linearly with the share of life used, here 0.75: the size is 0.4 * (1 - 0.75) =
  // 0.1, red and alpha fall from 1 to 0.25, and blue rises from 0 to 0.75.
  EXPECT_FLOAT_EQ(q.size, 0.1f);
  EXPECT_FLOAT_EQ(q.color.r, 0.25f);
  EXPECT_FLOAT_EQ(q.color.b, 0.75f);
  EXPECT_FLOAT_EQ(q.color.a, 0.25f) << "fading out";
}

TEST_F(ParticlesTest, PastTheCapTheOldestParticlesMakeRoom) {
  particles().SetSettings({.maxParticles = 8});
  ParticleSystem& first = MakeSystem(5, 10.0f);
  ParticleSystem& second = MakeSystem(5, 10.0f, Vec3(10, 0, 0));
  first.GetSceneObject().SetActive(true);
  world().RunFrame(kStep);
  // Activating the second system a frame later makes its particles the younger ones. Age decides
  // who gives way: 5 + 5 is two past the cap of 8, so the first burst drops to 3.
  second.GetSceneObject().SetActive(true);
  world().RunFrame(kStep);
  EXPECT_EQ(particles().LiveCount(), 8u) << "never past the cap";
  EXPECT_EQ(particles().RecycledCount(), 2u);
  EXPECT_EQ(first.LiveCount(), 3) << "two of the older burst gave way";
  EXPECT_EQ(second.LiveCount(), 5) << "the new burst whole";
  // A burst larger than the whole cap: only the cap's worth, the older ones all gone.
  ParticleSystem& huge = MakeSystem(20, 10.0f);
  huge.GetSceneObject().SetActive(true);
  world().RunFrame(kStep);
  EXPECT_EQ(particles().LiveCount(), 8u);
  EXPECT_EQ(huge.LiveCount(), 8);
  EXPECT_EQ(first.LiveCount() + second.LiveCount(), 0);
}

// Particles of a wide burst after a few frames, and the world's next random number.
struct Replay {
  // Kept in index order, so comparing two runs also demands the same order of particles, not just
  // the same set.
  std::vector<Vec3> positions;
  uint32_t nextGameRandom;
};
Replay Play(uint32_t seed, bool withParticles) {
  // A world of its own, since the seed is given at construction. It ends with this function, so
  // the results are copied into the Replay.
  Engine::World world(Engine::WorldSettings{.assetRoot = FixtureDir() + "/engine", .seed = seed});
  if (withParticles) {
    auto* s = world.CreateObject("Sparks").AddComponent<ParticleSystem>();
    s->burstCount = 30;
    // Wide ranges for speed, direction and lifetime make the positions depend on random draws;
    // with fixed values two different seeds would give equal runs.
    s->rate = 40.0f;
    s->spreadAngle = 120.0f;
    s->startSpeed = {1.0f, 5.0f};
    s->lifetime = {0.5f, 2.0f};
  }
  world.RunFrames(20);
  Replay run;
  for (size_t i = 0; i < world.Particles().LiveCount(); ++i)
    run.positions.push_back(world.Particles().ParticlePosition(i));
  // Drawn after the frames have run, so a draw the particles had taken from this generator would
  // shift the number.
  run.nextGameRandom = world.Random()();
  return run;
}

TEST_F(ParticlesTest, OneSeedGivesTheSameParticlesAndLeavesTheGamesRandomAlone) {
  const Replay a = Play(7, true);
  const Replay b = Play(7, true);
  // More than 30 means that particles from the rate are present beside the burst of 30, so the
  // comparisons cover both ways of emitting and never two empty lists.
  ASSERT_GT(a.positions.size(), 30u);
  EXPECT_EQ(a.positions, b.positions) << "the same seed, the same particles";
  EXPECT_NE(Play(8, true).positions, a.positions) << "another seed, other particles";
  EXPECT_EQ(a.nextGameRandom, Play(7, false).nextGameRandom)
      << "particles draw from a stream of their own";
}

TEST_F(ParticlesTest, DeactivatingStopsEmittingAndLetsTheParticlesOutFinish) {
  ParticleSystem& s = MakeSystem(0, 0.5f);
  s.rate = 80.0f;
  // Looping keeps the system from ending by its duration, so the stop seen below comes from the
  // deactivation.
  s.looping = true;
  s.GetSceneObject().SetActive(true);
  world().RunFrames(10);
  ASSERT_GT(s.LiveCount(), 0);
  s.GetSceneObject().SetActive(false);
  EXPECT_FALSE(s.IsEmitting());
  const int out = s.LiveCount();
  world().RunFrame(kStep);
  EXPECT_LE(s.LiveCount(), out) << "no new particle";
  EXPECT_GT(s.LiveCount(), 0) << "those out live on";
  // Five frames after deactivation make 0.625 s, past the lifetime of 0.5 s, so even the youngest
  // particle is gone.
  for (int i = 0; i < 4; ++i) world().RunFrame(kStep);
  EXPECT_EQ(s.LiveCount(), 0);
  EXPECT_EQ(particles().EmitterCount(), 0u);

  // Shown and hidden again before the particle phase, as a hidden-at-creation effect is: the
  // burst never comes.
  ParticleSystem& blink = MakeSystem(10);
  blink.GetSceneObject().SetActive(true);
  blink.GetSceneObject().SetActive(false);
  world().RunFrame(kStep);
  // The first system's particles have died by now, so the world's total speaks for this burst
  // alone.
  EXPECT_EQ(particles().LiveCount(), 0u);
}

TEST_F(ParticlesTest, PlayingAgainStartsANewCycleWithANewBurst) {
  ParticleSystem& s = MakeSystem(4, 10.0f);
  s.GetSceneObject().SetActive(true);
  world().RunFrame(kStep);
  // No frame runs between off and on, yet a new cycle starts. The old four live for 10 s and stay,
  // which makes 4 + 4 = 8.
  s.GetSceneObject().SetActive(false);
  s.GetSceneObject().SetActive(true);
  world().RunFrame(kStep);
  EXPECT_EQ(s.LiveCount(), 8) << "a revived chaser dying again bursts again";
  EXPECT_EQ(particles().EmitterCount(), 1u) << "one emitter per system";
}

TEST_F(ParticlesTest, ALoopingSystemBurstsAtEveryCycleAndAOneShotEndsAfterItsDuration) {
  ParticleSystem& loop = MakeSystem(2, 100.0f);
  loop.duration = 0.25f;
  loop.looping = true;
  ParticleSystem& once = MakeSystem(2, 100.0f);
  once.duration = 0.25f;
  loop.GetSceneObject().SetActive(true);
  once.GetSceneObject().SetActive(true);
  world().RunFrame(kStep);
  // A lifetime of 100 s means no particle dies here, so the counts add up bursts: at 0, 0.25 and
  // 0.5 s for the looping system, 3 * 2 = 6, and a single one for the other.
  for (int i = 0; i < 4; ++i) world().RunFrame(kStep);  // two cycles of 0.25 s
  EXPECT_EQ(loop.LiveCount(), 6) << "the first burst and one per cycle ended";
  EXPECT_TRUE(loop.IsEmitting());
  EXPECT_EQ(once.LiveCount(), 2);
  EXPECT_FALSE(once.IsEmitting()) << "done after its duration";
}

TEST_F(ParticlesTest, ADestroyedSystemsParticlesFinishWithoutIt) {
  ParticleSystem& s = MakeSystem(3, 0.5f, Vec3(1, 2, 3));
  s.GetSceneObject().SetActive(true);
  world().RunFrame(kStep);
  // From here on the test asks the simulation and not s, whose object is being destroyed.
  world().Destroy(s.GetSceneObject());
  world().RunFrame(kStep);
  EXPECT_EQ(particles().LiveCount(), 3u) << "a chaser's burst outlives the chaser";
  for (int i = 0; i < 4; ++i) world().RunFrame(kStep);
  EXPECT_EQ(particles().LiveCount(), 0u);
  EXPECT_EQ(particles().EmitterCount(), 0u);
}

// A crowd member's template: a hidden death effect that only a ChildRef shows.
class Dies : public Engine::Component {
 public:
  Engine::ChildRef m_particle;
  void Fields(Engine::FieldVisitor& v) override { v.Field("m_particle", m_particle); }
};

TEST_F(ParticlesTest, ASystemInATemplateCopyCostsNothingUntilItPlays) {
  Engine::RegisterComponent<Dies>("Dies");
  // The templates live in a store outside the world, so their own particle system does not count
  // in the world's searches and totals below.
  Engine::ObjectStore templates;
  SceneObject& root = templates.Add(std::make_unique<SceneObject>("Chaser"));
  SceneObject& fx = templates.Add(std::make_unique<SceneObject>("DeathEffect"));
  fx.GetTransform().SetParent(&root.GetTransform(), false);
  fx.SetActive(false);
  fx.AddComponent<ParticleSystem>()->burstCount = 6;
  root.AddComponent<Dies>()->m_particle = &fx;

  std::vector<Dies*> crowd;
  for (int i = 0; i < 100; ++i)
    crowd.push_back(world().Instantiate(root, nullptr, false).GetComponent<Dies>());
  world().RunFrame(kStep);
  EXPECT_EQ(crowd[0]->GetTransform().ChildCount(), 0) << "the effect left out of the copies";
  EXPECT_EQ(world().FindObjectsOfType<ParticleSystem>().size(), 0u);
  EXPECT_EQ(particles().EmitterCount(), 0u);

  // Going through the reference makes the child for this one copy. Its burst of 6 comes from the
  // template's field, and a neighbour is checked afterwards for having gained nothing.
  crowd[7]->m_particle->SetActive(true);  // made now, and shown
  world().RunFrame(kStep);
  EXPECT_EQ(particles().EmitterCount(), 1u);
  EXPECT_EQ(particles().LiveCount(), 6u);
  EXPECT_EQ(crowd[8]->GetTransform().ChildCount(), 0) << "the others still have none";
}

}  // namespace
}  // namespace EngineTest

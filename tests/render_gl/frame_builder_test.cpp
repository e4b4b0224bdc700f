#include "render_gl/frame_builder.h"

#include "apps/orvo/run.h"
#include "engine/animator.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/scene_object.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "game/game_components.h"
#include "game/game_events.h"
#include "game/global/game_manager.h"
#include "game/level/level_scene.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace RenderTest {
namespace {

using Engine::MeshShape;
using Engine::Vec3;
using RenderGl::FrameBuilder;
using RenderGl::Instance;

constexpr Vec3 kEye{0, 10, -20};
constexpr Vec3 kForward{0, 0, 1};

// Every instance of a build, batch after batch.
std::vector<Instance> AllInstances(const FrameBuilder& b) {
  std::vector<Instance> all;
  for (int s = 0; s < Engine::kMeshShapeCount; ++s)
    for (int pass : {FrameBuilder::kOpaque, FrameBuilder::kSeeThrough}) {
      const auto& batch = b.Batch(static_cast<MeshShape>(s), pass);
      all.insert(all.end(), batch.begin(), batch.end());
    }
  return all;
}

// Batches of one build, by mesh and pass.
using Batches = std::array<std::array<std::vector<Instance>, 2>, Engine::kMeshShapeCount>;

Batches BatchesOf(const FrameBuilder& b) {
  Batches out;
  for (int s = 0; s < Engine::kMeshShapeCount; ++s)
    for (int pass : {FrameBuilder::kOpaque, FrameBuilder::kSeeThrough})
      out[static_cast<size_t>(s)][static_cast<size_t>(pass)] =
          b.Batch(static_cast<MeshShape>(s), pass);
  return out;
}

// What a frame holds, made the plain way with nothing kept and nothing made four at a time:
// every renderer of the list in its order, its world matrix the transform's own cached one
// stretched by glm's column operations, its pose asked of its animator; the see-through ones
// then sorted far to near.
Batches ReferenceBuild(Engine::World& world) {
  Batches out;
  for (const Engine::MeshRenderer* r : world.Render().MeshRenderers()) {
    if (r->mesh == MeshShape::None || !r->IsActiveAndEnabled()) continue;
    const Engine::Material* m = r->DrawnMaterial();
    const Engine::Rgba colour = m && m->HasColor("_Color") ? m->Color() : Engine::Rgba{1, 1, 1, 1};
    if (colour.a <= 0.0f) continue;
    Engine::Mat4 model = r->GetTransform().LocalToWorld();
    if (!(r->size == Vec3(1.0f) && r->center == Vec3(0.0f))) {
      model[3] += model[0] * r->center.x + model[1] * r->center.y + model[2] * r->center.z;
      model[0] *= r->size.x;
      model[1] *= r->size.y;
      model[2] *= r->size.z;
    }
    Instance inst{};
    std::memcpy(inst.model, &model[0][0], sizeof inst.model);
    inst.colour[0] = colour.r;
    inst.colour[1] = colour.g;
    inst.colour[2] = colour.b;
    inst.colour[3] = colour.a;
    const Engine::Animator* a =
        r->mesh == MeshShape::Runner ? r->GetComponent<Engine::Animator>() : nullptr;
    if (a) {
      const Engine::Pose p = a->CurrentPose(world.Now(), model[3][0] * 1.7f + model[3][2] * 0.9f);
      inst.pose[0] = p.lean;
      inst.pose[1] = p.bob;
      inst.pose[2] = p.arms;
      inst.pose[3] = p.stride;
    }
    out[static_cast<size_t>(r->mesh)][colour.a < 1.0f ? 1 : 0].push_back(inst);
  }
  for (auto& mesh : out) {
    const auto depth = [](const Instance& i) {
      return glm::dot(Vec3(i.model[12], i.model[13], i.model[14]) - kEye, kForward);
    };
    std::sort(mesh[1].begin(), mesh[1].end(),
              [&](const Instance& a, const Instance& b) { return depth(a) > depth(b); });
  }
  return out;
}

// Batch by batch, instance by instance, to the bit.
void ExpectSameBatches(const Batches& got, const Batches& want) {
  for (int s = 0; s < Engine::kMeshShapeCount; ++s)
    for (int pass : {0, 1}) {
      SCOPED_TRACE(testing::Message() << "mesh " << s << ", pass " << pass);
      const auto& g = got[static_cast<size_t>(s)][static_cast<size_t>(pass)];
      const auto& w = want[static_cast<size_t>(s)][static_cast<size_t>(pass)];
      ASSERT_EQ(g.size(), w.size());
      for (size_t i = 0; i < g.size(); ++i)
        ASSERT_EQ(std::memcmp(&g[i], &w[i], sizeof(Instance)), 0) << "instance " << i;
    }
}

// A few runners under moving parents, one under a parent's parent, a box sized and moved off
// its middle, animators in different records: what a level's frame holds.
class FrameBuilderTest : public ::testing::Test {
 protected:
  FrameBuilderTest() { Restart(); }

  // A fresh world with one material and the runner's animator controller.
  void Restart() {
    world_.reset();
    Orvo::ResetProcessState();
    Orvo::RegisterGameComponents();
    world_ = std::make_unique<Engine::World>(Engine::WorldSettings{.assetRoot = ORVO_ASSET_DIR});
    material_ = Engine::Material::Create(*world_, &world_->CreateAsset<Engine::Shader>());
    material_->SetColor({0.85f, 0.25f, 0.75f, 1});
    controller_ = Engine::Resources::Load<Engine::AnimatorController>("anim/runner");
  }

  Engine::World& world() { return *world_; }

  // A chaser's shape: a root that moves, a model child with the animator and the renderer.
  Engine::MeshRenderer& MakeRunner(Vec3 at, bool animated) {
    Engine::SceneObject& root = world_->CreateObject("Chaser");
    root.GetTransform().SetLocalPosition(at);
    Engine::SceneObject& model = world_->CreateObject("Model");
    model.GetTransform().SetParent(&root.GetTransform(), false);
    if (animated) model.AddComponent<Engine::Animator>()->controller = controller_;
    Engine::MeshRenderer* r = model.AddComponent<Engine::MeshRenderer>();
    r->mesh = MeshShape::Runner;
    r->size = Vec3(1.6f);
    r->material = material_;
    return *r;
  }
  Engine::MeshRenderer& MakeBox(Vec3 at) {
    Engine::SceneObject& o = world_->CreateObject("Box");
    o.GetTransform().SetLocalPosition(at);
    Engine::MeshRenderer* r = o.AddComponent<Engine::MeshRenderer>();
    r->mesh = MeshShape::Box;
    r->size = {4, 3, 0.4f};
    r->center = {0, 1.5f, 0};
    r->material = material_;
    return *r;
  }

  // What a builder that kept nothing makes of the world as it is now.
  std::vector<Instance> Fresh() {
    FrameBuilder fresh;
    fresh.Build(world(), kEye, kForward);
    return AllInstances(fresh);
  }

  std::unique_ptr<Engine::World> world_;
  Engine::Material* material_ = nullptr;
  Engine::AnimatorController* controller_ = nullptr;
};

struct Scene {
  std::vector<Engine::MeshRenderer*> runners;  // the last has no animator
  Engine::MeshRenderer* deep = nullptr;        // a runner under a parent under a root
  Engine::MeshRenderer* box = nullptr;
  Engine::Transform* grandparent = nullptr;
  Engine::Material* material = nullptr;
};

struct KeptRow {
  const char* why;
  std::function<void(Engine::World&, Scene&)> change;
};

// A builder keeps each renderer's matrix and animator from frame to frame. After any change of
// the world, what it builds must be what a builder that kept nothing builds, to the bit.
TEST_F(FrameBuilderTest, WhatItKeptIsWhatAFreshBuildMakes) {
  const KeptRow rows[] = {
      {"nothing changed", [](Engine::World&, Scene&) {}},
      // The runner's own transform is untouched: only the world stamp tells.
      {"a runner's root moved",
       [](Engine::World&, Scene& s) {
         s.runners[0]->GetTransform().Parent()->SetPosition({3, 0, 12});
       }},
      {"a root two levels up turned",
       [](Engine::World&, Scene& s) {
         s.grandparent->SetLocalEulerAngles({0, 40, 0});
       }},
      {"a runner turned on its own",
       [](Engine::World&, Scene& s) {
         s.runners[1]->GetTransform().SetLocalEulerAngles({0, 90, 0});
       }},
      {"a box's size changed",
       [](Engine::World&, Scene& s) {
         s.box->size = {2, 1, 0.4f};
       }},
      {"a box's centre changed",
       [](Engine::World&, Scene& s) {
         s.box->center = {0, 0.5f, 1};
       }},
      {"a centre became -0 where it was +0",
       [](Engine::World&, Scene& s) {
         s.box->center = {-0.0f, 1.5f, 0};
       }},
      {"a runner moved to another parent",
       [](Engine::World& w, Scene& s) {
         Engine::SceneObject& other = w.CreateObject("Other");
         other.GetTransform().SetLocalPosition({-6, 0, 30});
         s.runners[2]->GetTransform().SetParent(&other.GetTransform(), false);
       }},
      // The last renderer moves up into the gap: its place now holds another's record.
      {"a runner was destroyed",
       [](Engine::World& w, Scene& s) {
         Engine::Destroy(s.runners[0]->GetTransform().Parent()->GetSceneObject());
         w.RunFrame();
       }},
      {"runners were destroyed and new ones made, maybe where they lay",
       [](Engine::World& w, Scene& s) {
         for (int i = 0; i < 3; ++i)
           Engine::Destroy(
               s.runners[static_cast<size_t>(i)]->GetTransform().Parent()->GetSceneObject());
         w.RunFrame();
         for (int i = 0; i < 3; ++i) {
           Engine::SceneObject& root = w.CreateObject("Chaser");
           root.GetTransform().SetLocalPosition({static_cast<float>(i), 0, 50});
           Engine::SceneObject& model = w.CreateObject("Model");
           model.GetTransform().SetParent(&root.GetTransform(), false);
           Engine::MeshRenderer* r = model.AddComponent<Engine::MeshRenderer>();
           r->mesh = MeshShape::Runner;
           r->size = Vec3(1.6f);
           r->material = s.material;
         }
       }},
      {"a runner's animator was destroyed",
       [](Engine::World& w, Scene& s) {
         Engine::Destroy(*s.runners[1]->GetComponent<Engine::Animator>());
         w.RunFrame();
       }},
      {"a runner without an animator was given one",
       [](Engine::World&, Scene& s) {
         s.runners[3]->GetSceneObject().AddComponent<Engine::Animator>()->controller =
             s.runners[0]->GetComponent<Engine::Animator>()->controller;
       }},
      // Records split and the clock moves: each pose is its own animator's.
      {"one runner attacks while the rest run, then time passes",
       [](Engine::World& w, Scene& s) {
         for (Engine::MeshRenderer* r : s.runners)
           if (auto* a = r->GetComponent<Engine::Animator>()) a->SetFloat("speed", 1.0f);
         s.runners[1]->GetComponent<Engine::Animator>()->SetTrigger("attack");
         w.RunSeconds(0.2f);
       }},
      {"a renderer was switched off", [](Engine::World&, Scene& s) { s.box->SetEnabled(false); }},
      {"a runner's material went see-through",
       [](Engine::World&, Scene& s) {
         s.runners[2]->OwnMaterial().SetColor({1, 0, 0, 0.5f});
       }},
  };
  for (const KeptRow& r : rows) {
    SCOPED_TRACE(r.why);
    Restart();
    ASSERT_NE(controller_, nullptr);
    Scene s;
    s.material = material_;
    for (int i = 0; i < 4; ++i)
      s.runners.push_back(&MakeRunner({static_cast<float>(2 * i), 0, 10}, i < 3));
    s.deep = &MakeRunner({0, 0, 20}, true);
    Engine::SceneObject& top = world().CreateObject("Group");
    s.grandparent = &top.GetTransform();
    s.deep->GetTransform().Parent()->SetParent(s.grandparent, false);
    s.box = &MakeBox({1, 0, 14});
    world().RunFrame();

    FrameBuilder kept;
    kept.Build(world(), kEye, kForward);
    kept.Build(world(), kEye, kForward);
    EXPECT_EQ(kept.Remade(), 0u) << "a second build of the same world keeps every matrix";
    r.change(world(), s);
    kept.Build(world(), kEye, kForward);
    const std::vector<Instance> got = AllInstances(kept);
    const std::vector<Instance> want = Fresh();
    ASSERT_EQ(got.size(), want.size());
    for (size_t i = 0; i < got.size(); ++i)
      EXPECT_EQ(std::memcmp(&got[i], &want[i], sizeof(Instance)), 0) << "instance " << i;
  }
}

// A crowd's animators in a few records, mixed in the list: each runner's pose is what its own
// animator says at its phase, whoever came before it.
TEST_F(FrameBuilderTest, EachRunnerPosesByItsOwnAnimatorWhenRecordsAreMixed) {
  std::vector<Engine::MeshRenderer*> runners;
  for (int i = 0; i < 12; ++i) runners.push_back(&MakeRunner({i * 1.3f, 0, i * 0.7f}, true));
  world().RunFrame();
  for (int i = 0; i < 12; ++i) {
    auto* a = runners[static_cast<size_t>(i)]->GetComponent<Engine::Animator>();
    if (i % 3 != 0) a->SetFloat("speed", 1.0f);  // two records: running and standing
    if (i == 7) a->SetTrigger("win");            // and one of its own
  }
  world().RunSeconds(0.3f);
  FrameBuilder b;
  b.Build(world(), kEye, kForward);
  const auto& batch = b.Batch(MeshShape::Runner, FrameBuilder::kOpaque);
  ASSERT_EQ(batch.size(), runners.size());
  // Renderers go in the list's order; the instances follow it.
  const auto& list = world().Render().MeshRenderers();
  for (size_t i = 0; i < batch.size(); ++i) {
    const Instance& inst = batch[i];
    const float phase = inst.model[12] * 1.7f + inst.model[14] * 0.9f;
    const Engine::Pose want =
        list[i]->GetComponent<Engine::Animator>()->CurrentPose(world().Now(), phase);
    const float got[4] = {inst.pose[0], inst.pose[1], inst.pose[2], inst.pose[3]};
    const float expected[4] = {want.lean, want.bob, want.arms, want.stride};
    EXPECT_EQ(std::memcmp(got, expected, sizeof got), 0) << "runner " << i;
  }
}

// Matrices are made four at a time from the transforms' local values, and a root that only
// moved changes its kept matrix's last column alone: each must be what the transform itself
// makes, to the bit, for values a level never holds too. Roots and models at rest under them,
// in every mix of the lanes, then moved twice (across their axes, onto zeros of either sign and
// off the numbers), some turned or scaled too.
TEST_F(FrameBuilderTest, MatricesMadeFourAtATimeAreEachTransformsOwn) {
  const float inf = std::numeric_limits<float>::infinity();
  const float odd[] = {0.0f,    -0.0f, 1.0f,   -1.0f, 0.5f, -2.5f, 1e-40f,
                       -1e-40f, 3e38f, -7e37f, 1e20f, inf,  -inf,  std::nanf("")};
  constexpr size_t kOdd = sizeof odd / sizeof odd[0];
  uint32_t seed = 12345;
  const auto next = [&] {
    seed = seed * 1664525u + 1013904223u;
    return seed >> 8;
  };
  // Mostly ordinary values, one in four of them odd.
  const auto value = [&] {
    const uint32_t r = next();
    return r % 4 == 0 ? odd[r / 4 % kOdd] : static_cast<float>(r % 20001) / 1000.0f - 10.0f;
  };
  // Turns whose quaternions' parts are each 0, -0, 1, -1, 0.5, -0.5 or a part so small its
  // products vanish (their matrices hold zeros of either sign), every one of them, then turns of
  // any kind. The places and scales are mostly ordinary, one part in four odd.
  const float parts[] = {0.0f, -0.0f, 1.0f, -1.0f, 1e-30f, -1e-30f, 0.5f, -0.5f};
  constexpr int kTurns = 8 * 8 * 8 * 8;
  std::vector<Engine::Transform*> roots;
  for (int i = 0; i < kTurns + 600; ++i) {
    Engine::SceneObject& root = world().CreateObject("Root");
    Engine::Transform& t = root.GetTransform();
    roots.push_back(&t);
    t.SetLocalPosition({value(), value(), value()});
    if (i < kTurns) {
      t.SetLocalRotation({parts[i & 7], parts[(i >> 3) & 7], parts[(i >> 6) & 7], parts[i >> 9]});
    } else {
      // Normalised as set: odd parts leave NaNs and infinities in it.
      t.SetLocalRotation({value(), value(), value(), value()});
    }
    t.SetLocalScale(next() % 2 ? Vec3(1.0f) : Vec3(value(), value(), value()));
    Engine::SceneObject* drawn = &root;
    if (next() % 2) {
      drawn = &world().CreateObject("Model");
      drawn->GetTransform().SetParent(&t, false);
    }
    Engine::MeshRenderer* r = drawn->AddComponent<Engine::MeshRenderer>();
    r->mesh = MeshShape::Box;
    r->material = material_;
    // Stretched about its middle, its zeros' signs mixed, or off it.
    if (next() % 2) {
      r->size = {value(), value(), value()};
      r->center = next() % 2 ? Vec3(odd[next() % 2], odd[next() % 2], odd[next() % 2])
                             : Vec3(value(), value(), value());
    }
  }
  FrameBuilder b;
  for (int move = 0; move < 3; ++move) {
    SCOPED_TRACE(testing::Message() << "moved " << move << " times");
    if (move > 0)
      for (Engine::Transform* t : roots) {
        const Vec3 p = t->LocalPosition();
        // Mostly by a step that may cross an axis, else to an odd place; some turned to the
        // turn they had (a new stamp, the same bits), to another, or scaled anew.
        t->SetLocalPosition(next() % 4 ? p - Vec3(value(), value(), value()) * 0.1f
                                       : Vec3(value(), value(), value()));
        switch (next() % 8) {
          case 0: t->SetLocalRotation(t->LocalRotation()); break;
          case 1: t->SetLocalRotation({parts[next() % 8], parts[next() % 8], 1.0f, 0.5f}); break;
          case 2: t->SetLocalScale({value(), value(), value()}); break;
          default: break;
        }
      }
    world().RunFrame();
    b.Build(world(), kEye, kForward);
    ExpectSameBatches(BatchesOf(b), ReferenceBuild(world()));
  }
}

struct CrowdStep {
  const char* why;
  std::function<void(Engine::World&, std::vector<Engine::Ref<Engine::MeshRenderer>>&)> change;
};

// Level 1's crowd as it plays, drawn by one builder that keeps what it can from frame to frame,
// and changed in every way a frame's instances depend on. After each change and frame, each
// batch is what the plain build makes of the world.
TEST_F(FrameBuilderTest, AKeptBuildOfARunningLevelCrowdIsThePlainBuild) {
  ASSERT_TRUE(Orvo::App::StartAtLevel(world(), ORVO_ASSET_DIR, 1));
  world().RunSeconds(6.0f);  // the opening's ride has ended behind the crowd
  Orvo::CurrentLevelScene()->CountChasers(Orvo::CountOperator::Add,
                                          300 - Orvo::CurrentAliveChasers());
  world().RunSeconds(0.5f);
  using Runners = std::vector<Engine::Ref<Engine::MeshRenderer>>;
  // Every fifth runner with an animator, as they stand now.
  const auto some = [](Engine::World& w, size_t every) {
    Runners out;
    size_t seen = 0;
    for (Engine::MeshRenderer* r : w.Render().MeshRenderers())
      if (r->mesh == MeshShape::Runner && r->GetComponent<Engine::Animator>() &&
          r->GetTransform().Parent() && seen++ % every == 0)
        out.emplace_back(r);
    return out;
  };
  const auto root = [](Engine::MeshRenderer& r) -> Engine::SceneObject& {
    return r.GetTransform().Parent()->GetSceneObject();
  };
  struct Hidden {
    Engine::Ref<Engine::MeshRenderer> renderer;
    MeshShape mesh;
    Engine::Rgba colour;
  };
  std::vector<Hidden> hidden;
  const CrowdStep steps[] = {
      {"the crowd runs on", [](Engine::World& w, Runners&) { w.RunSeconds(0.3f); }},
      {"runners' renderers switched off",
       [](Engine::World&, Runners& rs) {
         for (size_t i = 0; i < rs.size(); i += 2) rs[i]->SetEnabled(false);
       }},
      {"and on again, at the list's end",
       [](Engine::World&, Runners& rs) {
         for (size_t i = 0; i < rs.size(); i += 2) rs[i]->SetEnabled(true);
       }},
      {"models deactivated",
       [](Engine::World&, Runners& rs) {
         for (size_t i = 1; i < rs.size(); i += 3) rs[i]->GetSceneObject().SetActive(false);
       }},
      {"and active again",
       [](Engine::World&, Runners& rs) {
         for (size_t i = 1; i < rs.size(); i += 3) rs[i]->GetSceneObject().SetActive(true);
       }},
      {"chasers destroyed: others move up into their places",
       [&](Engine::World&, Runners& rs) {
         for (size_t i = 0; i < rs.size(); i += 7) Engine::Destroy(root(*rs[i]));
       }},
      {"renderers destroyed",
       [](Engine::World&, Runners& rs) {
         for (size_t i = 1; i < rs.size(); i += 8)
           if (rs[i]) Engine::Destroy(*rs[i]);
       }},
      // What stands still keeps its instance: one that drew nothing for a frame must not find
      // another's there when it draws again.
      {"standing things unseen for a frame: no mesh, no colour",
       [&](Engine::World& w, Runners&) {
         for (Engine::MeshRenderer* r : w.Render().MeshRenderers()) {
           if (r->mesh == MeshShape::Runner || hidden.size() == 6) continue;
           const Engine::Material* m = r->DrawnMaterial();
           hidden.push_back({r, r->mesh, m ? m->Color() : Engine::Rgba{1, 1, 1, 1}});
           if (hidden.size() % 2)
             r->mesh = MeshShape::None;
           else
             r->OwnMaterial().SetColor({1, 1, 1, 0});
         }
       }},
      {"and seen again as they were",
       [&](Engine::World&, Runners&) {
         for (const Hidden& h : hidden) {
           h.renderer->mesh = h.mesh;
           if (h.renderer->DrawnMaterial() != nullptr) h.renderer->OwnMaterial().SetColor(h.colour);
         }
       }},
      {"roots moved and turned by hand",
       [&](Engine::World&, Runners& rs) {
         for (size_t i = 2; i < rs.size(); i += 5)
           if (rs[i]) {
             root(*rs[i]).GetTransform().SetPosition({-3.0f, 0.0f, 40.0f + i});
             root(*rs[i]).GetTransform().SetLocalEulerAngles({0.0f, 30.0f * i, 0.0f});
           }
       }},
      {"models moved, turned and scaled on their roots, one flipped",
       [](Engine::World&, Runners& rs) {
         for (size_t i = 3; i < rs.size(); i += 5)
           if (rs[i]) {
             Engine::Transform& t = rs[i]->GetTransform();
             if (i % 2)
               t.SetLocalPosition({0.0f, 0.2f, -0.0f});
             else
               t.SetLocalEulerAngles({0.0f, 90.0f, 0.0f});
           }
         if (rs[4]) rs[4]->GetTransform().SetLocalScale({-1.0f, 1.0f, 1.0f});
       }},
      {"a model under another chaser's root, one under a root's child",
       [](Engine::World&, Runners& rs) {
         if (rs[8] && rs[9]) rs[8]->GetTransform().SetParent(rs[9]->GetTransform().Parent(), false);
         if (rs[11] && rs[12]) rs[11]->GetTransform().SetParent(&rs[12]->GetTransform(), false);
       }},
      {"own materials: recoloured, see-through, unseen",
       [](Engine::World&, Runners& rs) {
         for (size_t i = 5; i < rs.size(); i += 6)
           if (rs[i])
             rs[i]->OwnMaterial().SetColor({0.2f, 0.9f, 0.1f,
                                            i % 4 == 1   ? 0.5f
                                            : i % 4 == 3 ? 0.0f
                                                         : 1.0f});
       }},
      {"the crowd's shared material recoloured",
       [](Engine::World&, Runners& rs) {
         for (const auto& r : rs)
           if (r && r->material) {
             r->material->SetColor({0.7f, 0.2f, 0.8f, 1.0f});
             break;
           }
       }},
      {"sizes and centres changed, one centre to -0",
       [](Engine::World&, Runners& rs) {
         for (size_t i = 6; i < rs.size(); i += 9)
           if (rs[i]) {
             rs[i]->size = {1.2f, 2.0f, 0.8f};
             rs[i]->center = {i % 2 ? -0.0f : 0.1f, 0.5f, 0.0f};
           }
       }},
      {"animators destroyed",
       [](Engine::World&, Runners& rs) {
         for (size_t i = 10; i < rs.size(); i += 13)
           if (rs[i])
             if (auto* a = rs[i]->GetComponent<Engine::Animator>()) Engine::Destroy(*a);
       }},
      {"meshes set to none",
       [](Engine::World&, Runners& rs) {
         for (size_t i = 7; i < rs.size(); i += 11)
           if (rs[i]) rs[i]->mesh = MeshShape::None;
       }},
      {"members added at a door",
       [](Engine::World&, Runners&) {
         Orvo::CurrentLevelScene()->CountChasers(Orvo::CountOperator::Add, 150);
       }},
      {"and a door that multiplies, then the crowd runs on",
       [](Engine::World& w, Runners&) {
         Orvo::CurrentLevelScene()->CountChasers(Orvo::CountOperator::Mul, 2);
         w.RunSeconds(0.5f);
       }},
  };
  Runners runners = some(world(), 5);
  ASSERT_GT(runners.size(), 40u);
  FrameBuilder kept;
  kept.Build(world(), kEye, kForward);
  for (const CrowdStep& step : steps) {
    SCOPED_TRACE(step.why);
    step.change(world(), runners);
    world().RunFrame();
    kept.Build(world(), kEye, kForward);
    ExpectSameBatches(BatchesOf(kept), ReferenceBuild(world()));
    // Again with nothing changed: what it kept is still right.
    kept.Build(world(), kEye, kForward);
    ExpectSameBatches(BatchesOf(kept), ReferenceBuild(world()));
  }
}

}  // namespace
}  // namespace RenderTest

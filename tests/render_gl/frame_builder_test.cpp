#include "render_gl/frame_builder.h"

#include "engine/animator.h"
#include "engine/render.h"
#include "engine/resources.h"
#include "engine/scene_object.h"
#include "engine/transform.h"
#include "engine/world.h"
#include "game/game_components.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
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

}  // namespace
}  // namespace RenderTest

// The CPU half of drawing a frame, without GL: every enabled mesh renderer's instance (its
// world matrix stretched to its size, its colour, a runner's pose) in one batch per mesh and
// pass, the see-through ones sorted far to near. The renderer uploads and draws the batches;
// tests and the render benchmark build frames without a context.
//   1. RenderGl::FrameBuilder builder;            // kept from frame to frame
//   2. builder.Build(world, eye, forward);
//   3. builder.Batch(Engine::MeshShape::Runner, FrameBuilder::kOpaque);   // the instances
// A renderer's matrix is kept between frames and made again only when its transform's world
// stamp, or its size or centre, changed: a standing crowd costs no matrix work.
#pragma once

#include "engine/animator.h"
#include "engine/math.h"
#include "engine/render.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace Engine {
class Animator;
class SceneObject;
class Transform;
class World;
}  // namespace Engine

namespace RenderGl {

struct Instance {  // 96 bytes, the layout of the per-instance attributes
  float model[16];
  float colour[4];
  float pose[4];  // lean (rad), bob (m), arms raised (rad), swing (rad)
};
static_assert(sizeof(Instance) == 96);

class FrameBuilder {
 public:
  static constexpr int kOpaque = 0;
  static constexpr int kSeeThrough = 1;  // drawn after the opaque ones, blended

  void Build(Engine::World& world, Engine::Vec3 eye, Engine::Vec3 forward);
  const std::vector<Instance>& Batch(Engine::MeshShape mesh, int pass) const {
    return batches_[static_cast<size_t>(mesh)][static_cast<size_t>(pass)];
  }
  // Instances of the last build whose matrix was made again rather than kept.
  size_t Remade() const { return remade_; }

 private:
  // What a renderer's instance was made from last time, at its place in the render system's
  // list; 128 bytes on a 64-bit machine. What it points at may be gone: the transforms' addresses
  // are only compared and fetched ahead, the animator is read only once its handle says it lives.
  struct Kept {
    // The transform whose world matrix `model` was made from (Transform::LocalValues), and
    // its parent's, fetched ahead with it.
    const void* transform = nullptr;
    const void* parent = nullptr;
    uint64_t worldStamp = 0;  // the transform's WorldStamp then; 0: nothing kept
    Engine::Vec3 size{0.0f};
    Engine::Vec3 center{0.0f};
    float model[16];
    // The renderer's animator, found once: its handle tells whether it still lives.
    const Engine::Animator* animator = nullptr;
    uint32_t animatorSlot = 0;
    uint32_t animatorGeneration = 0;
  };
  // Two cache lines with 64-bit pointers; 32-bit ones (the browser's) make it smaller.
  static_assert(sizeof(void*) != 8 || sizeof(Kept) == 128);
  const Engine::Animator* AnimatorOf(const Engine::SceneObject& object, Kept& kept) const;

  // A runner instance of the build waiting for its pose, and the plan it poses by.
  struct PoseOf {
    uint32_t instance;  // in the runners' batch of `pass`
    uint32_t pass;
    uint32_t plan;  // in plans_
  };

  std::vector<Kept> kept_;
  std::vector<Engine::PosePlan> plans_;
  std::vector<PoseOf> poses_;
  std::array<std::array<std::vector<Instance>, 2>, Engine::kMeshShapeCount> batches_;
  size_t remade_ = 0;
};

}  // namespace RenderGl

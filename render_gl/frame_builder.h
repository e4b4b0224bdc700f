// The CPU half of drawing a frame, without GL: every enabled mesh renderer's instance (its
// world matrix stretched to its size, its colour, a runner's pose) in one batch per mesh and
// pass, the see-through ones sorted far to near. The renderer uploads and draws the batches;
// tests and the render benchmark build frames without a context.
//   1. RenderGl::FrameBuilder builder;            // kept from frame to frame
//   2. builder.Build(world, eye, forward);
//   3. builder.Batch(Engine::MeshShape::Runner, FrameBuilder::kOpaque);   // the instances
// Each instance is built in place in its batch and stays there from frame to frame: a
// renderer's matrix is made again only when its place in the batch, its transform's world
// stamp, or its size or centre changed, so a standing crowd costs no matrix work. Matrices
// are made four at a time where the transforms allow it.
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
    return pass == kSeeThrough ? sorted_[static_cast<size_t>(mesh)]
                               : placed_[BatchOf(mesh, kOpaque)];
  }
  // Instances of the last build whose matrix was made again rather than kept.
  size_t Remade() const { return remade_; }

 private:
  static constexpr size_t kBatches = 2 * Engine::kMeshShapeCount;
  static constexpr uint8_t kNoBatch = 0xFF;
  static size_t BatchOf(Engine::MeshShape mesh, int pass) {
    return 2 * static_cast<size_t>(mesh) + static_cast<size_t>(pass);
  }

  // What the instance of the renderer at a place in the render system's list was made from at
  // the last build, and where that instance lies; one cache line on a 64-bit machine. What it
  // points at may be gone: the transforms' addresses are only compared and fetched ahead, the
  // animator is read only while no animator has been deleted since it was found.
  struct Kept {
    // The transform whose world matrix the instance holds (Transform::LocalValues), and its
    // parent's, fetched ahead with it.
    const void* transform = nullptr;
    const void* parent = nullptr;
    uint64_t worldStamp = 0;  // the transform's WorldStamp then
    Engine::Vec3 size{0.0f};
    Engine::Vec3 center{0.0f};  // right after the size, as in the renderer
    // The renderer's animator, found once.
    const Engine::Animator* animator = nullptr;
    uint32_t index = 0;        // the instance's place in its batch
    uint8_t batch = kNoBatch;  // BatchOf its mesh and pass; kNoBatch: it drew nothing
  };
  static_assert(sizeof(void*) != 8 || sizeof(Kept) == 64);
  static_assert(offsetof(Kept, center) == offsetof(Kept, size) + sizeof(Engine::Vec3));
  const Engine::Animator* AnimatorOf(const Engine::SceneObject& object, Kept& kept) const;

  // What the matrix of a record's instance was made from when its transform is a root or at
  // rest under one, the quick way: the root's turn and scale and the signs of its place. Its
  // first three columns depend on nothing else (with the renderer's size and centre, which the
  // kept record holds), so a root that only moved, on the same side of its axes, changes the
  // last column alone, and that only by the move when the centre is a zero. Apart from the kept
  // records, as only a matrix made again reads it.
  enum RootState : uint8_t {
    kMade,            // made some other way, or about a centre that is not a zero: made again
    kMoves,           // the instance's transform is the root
    kMovesUnderRoot,  // it is at rest under the root
  };
  struct RootKept {
    Engine::Quat rotation{1, 0, 0, 0};
    Engine::Vec3 scale{1.0f};  // right after the rotation, as in the transform
    uint8_t placeSigns = 0;    // bit i: the place's axis i is negative
    RootState state = kMade;
  };
  static_assert(offsetof(RootKept, scale) == sizeof(Engine::Quat) &&
                sizeof(Engine::Quat) == 4 * sizeof(float) &&
                sizeof(Engine::Vec3) == 3 * sizeof(float));
  static bool MoveKept(const Engine::Transform& root, const RootKept& was, bool underRoot,
                       float* model);

  static constexpr size_t kMatrixBlock = 4;  // one transform a lane
  // Runners whose waves wait, to be made four at a time while the block's instances are still
  // at hand.
  static constexpr size_t kPoseBlock = 32;
  // An instance whose matrix waits to be made with three others.
  struct MatrixJob {
    const Engine::MeshRenderer* renderer;
    float* model;  // in its instance
    RootKept* root;
    bool underRoot;  // the renderer's transform is at rest under a root, else it is one
  };
  void MakeMatrices();
  // A runner instance of the build waiting for its pose, and the plan it poses by.
  struct PoseJob {
    Instance* instance;
    uint32_t plan;  // in plans_
  };
  void MakePoses();

  std::vector<Kept> kept_;
  std::vector<Engine::PosePlan> plans_;
  std::vector<RootKept> rootKept_;  // by place in the list, as kept_
  std::array<MatrixJob, kMatrixBlock> matrixJobs_;
  size_t matrixCount_ = 0;
  std::array<PoseJob, kPoseBlock> poseJobs_;
  size_t poseCount_ = 0;
  // The instances by mesh and pass in the order of the render system's list, each in the place
  // its kept record names; the see-through ones then sorted far to near into sorted_.
  std::array<std::vector<Instance>, kBatches> placed_;
  std::array<std::vector<Instance>, Engine::kMeshShapeCount> sorted_;
  uint64_t animatorsDeleted_ = 0;  // Animator::DeletedCount at the last build
  size_t remade_ = 0;
};

}  // namespace RenderGl

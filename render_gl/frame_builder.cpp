#include "render_gl/frame_builder.h"

#include "engine/animator.h"
#include "engine/object.h"
#include "engine/scene_object.h"
#include "engine/transform.h"
#include "engine/world.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace RenderGl {
namespace {

using Engine::Mat4;
using Engine::MeshShape;
using Engine::Vec3;

// How far ahead the loop asks for memory: the renderer itself first, then, once its pointer to
// its object has arrived, what the kept record says its transform, parent and animator are.
constexpr size_t kRendererAhead = 16;
constexpr size_t kKeptAhead = 8;
// Runners whose wave waits: the sine's branches then turn on numbers long arrived, and a wrong
// guess costs a few cycles instead of the loads that were under way behind it.
constexpr size_t kPoseBlock = 32;

// The unit mesh stretched to `size` about `center` in the object's space: the matrix's
// translation moved by its axes times the centre, then each axis scaled, as glm's column
// operations do it, four lanes at once where the processor allows.
void Stretch(const Mat4& placed, Vec3 size, Vec3 center, float* out) {
#if defined(__SSE2__)
  const __m128 x = _mm_loadu_ps(&placed[0][0]);
  const __m128 y = _mm_loadu_ps(&placed[1][0]);
  const __m128 z = _mm_loadu_ps(&placed[2][0]);
  const __m128 w = _mm_loadu_ps(&placed[3][0]);
  const __m128 moved = _mm_add_ps(
      _mm_add_ps(_mm_mul_ps(x, _mm_set1_ps(center.x)), _mm_mul_ps(y, _mm_set1_ps(center.y))),
      _mm_mul_ps(z, _mm_set1_ps(center.z)));
  _mm_storeu_ps(out, _mm_mul_ps(x, _mm_set1_ps(size.x)));
  _mm_storeu_ps(out + 4, _mm_mul_ps(y, _mm_set1_ps(size.y)));
  _mm_storeu_ps(out + 8, _mm_mul_ps(z, _mm_set1_ps(size.z)));
  _mm_storeu_ps(out + 12, _mm_add_ps(w, moved));
#else
  Mat4 local = placed;
  local[3] += local[0] * center.x + local[1] * center.y + local[2] * center.z;
  local[0] *= size.x;
  local[1] *= size.y;
  local[2] *= size.z;
  std::memcpy(out, glm::value_ptr(local), sizeof(Mat4));
#endif
}

}  // namespace

const Engine::Animator* FrameBuilder::AnimatorOf(const Engine::SceneObject& object,
                                                 Kept& kept) const {
  // The handle first: a destroyed animator's memory is never read. One that lives belongs to
  // one object for good, so the object's check tells a record left by another renderer.
  if (kept.animator && Engine::detail::IsAlive(kept.animatorSlot, kept.animatorGeneration) &&
      &kept.animator->GetSceneObject() == &object)
    return kept.animator;
  const Engine::Animator* found = object.GetComponent<Engine::Animator>();
  kept.animator = found;
  kept.animatorSlot = found ? found->HandleSlot() : 0;
  kept.animatorGeneration = found ? found->HandleGeneration() : 0;
  return found;
}

void FrameBuilder::Build(Engine::World& world, Vec3 eye, Vec3 forward) {
  for (auto& mesh : batches_)
    for (auto& batch : mesh) batch.clear();
  remade_ = 0;
  plans_.clear();
  poses_.clear();
  const std::vector<Engine::MeshRenderer*>& renderers = world.Render().MeshRenderers();
  const size_t n = renderers.size();
  // Records stay by place in the list: a renderer that moved up into a gap finds another's
  // record there, which its checks turn down, and makes its own again once.
  if (kept_.size() < n) kept_.resize(n);
  const double now = world.Now();
  // Renderers sharing a material follow each other often: its colour is looked up once.
  const Engine::Material* lastMaterial = nullptr;
  uint64_t lastRevision = 0;
  Engine::Rgba colour{1, 1, 1, 1};
  // A crowd's animators share a few records: the pose's common part is worked out once for a
  // run of renderers on the same record, then each one's wave by its phase.
  const void* lastRecord = nullptr;
  auto& runners = batches_[static_cast<size_t>(MeshShape::Runner)];
  // Each runner's wave, by its plan and its place: `phase` keeps a crowd out of step.
  size_t posed = 0;  // poses_ before this have theirs
  const auto pose = [&] {
    for (; posed < poses_.size(); ++posed) {
      const PoseOf& p = poses_[posed];
      Instance& inst = runners[p.pass][p.instance];
      const Engine::Pose at = plans_[p.plan].At(inst.model[12] * 1.7f + inst.model[14] * 0.9f);
      inst.pose[0] = at.lean;
      inst.pose[1] = at.bob;
      inst.pose[2] = at.arms;
      inst.pose[3] = at.stride;
    }
  };
  for (size_t i = 0; i < n; ++i) {
    // Renderers, their objects, transforms and animators lie all over the heap: each is asked
    // for some renderers ahead, from the list and from the records kept last frame (a stale
    // pointer there only fetches memory in vain).
    if (i + kRendererAhead < n) {
      const char* ahead = reinterpret_cast<const char*>(renderers[i + kRendererAhead]);
      __builtin_prefetch(ahead);
      __builtin_prefetch(ahead + sizeof(Engine::MeshRenderer) - 1);
    }
    if (i + kKeptAhead < n) {
      __builtin_prefetch(&renderers[i + kKeptAhead]->GetSceneObject());
      const Kept& ahead = kept_[i + kKeptAhead];
      if (ahead.transform) Engine::Transform::PrefetchLocal(ahead.transform);
      if (ahead.parent) Engine::Transform::PrefetchLocal(ahead.parent);
      if (ahead.animator) {
        // Its handle and record lie past its first line.
        const char* animator = reinterpret_cast<const char*>(ahead.animator);
        __builtin_prefetch(animator);
        __builtin_prefetch(animator + sizeof(Engine::Animator) - 1);
      }
    }
    const Engine::MeshRenderer* r = renderers[i];
    if (r->mesh == MeshShape::None || !r->IsActiveAndEnabled()) continue;
    const Engine::Material* material = r->DrawnMaterial();
    if (material != lastMaterial || (material && material->Revision() != lastRevision)) {
      lastMaterial = material;
      lastRevision = material ? material->Revision() : 0;
      colour =
          material && material->HasColor("_Color") ? material->Color() : Engine::Rgba{1, 1, 1, 1};
    }
    if (colour.a <= 0.0f) continue;
    Kept& kept = kept_[i];
    const Engine::Transform& t = r->GetTransform();
    const uint64_t stamp = t.WorldStamp();
    // Sizes compare by their bits, so a -0 is made again as the matrix would differ in it.
    if (kept.transform != t.LocalValues() || kept.worldStamp != stamp ||
        std::memcmp(&kept.size, &r->size, sizeof kept.size) != 0 ||
        std::memcmp(&kept.center, &r->center, sizeof kept.center) != 0) {
      const Mat4 placed = t.MakeLocalToWorld();
      if (r->size == Vec3(1.0f) && r->center == Vec3(0.0f))
        std::memcpy(kept.model, glm::value_ptr(placed), sizeof kept.model);
      else
        Stretch(placed, r->size, r->center, kept.model);
      kept.transform = t.LocalValues();
      kept.parent = t.Parent() ? t.Parent()->LocalValues() : nullptr;
      kept.worldStamp = stamp;
      kept.size = r->size;
      kept.center = r->center;
      ++remade_;
    }
    // Filled here and copied in: an Instance made in place would first be zeroed.
    Instance inst;
    std::memcpy(inst.model, kept.model, sizeof inst.model);
    inst.colour[0] = colour.r;
    inst.colour[1] = colour.g;
    inst.colour[2] = colour.b;
    inst.colour[3] = colour.a;
    std::memset(inst.pose, 0, sizeof inst.pose);  // at rest
    const int pass = colour.a < 1.0f ? kSeeThrough : kOpaque;
    auto& batch = batches_[static_cast<size_t>(r->mesh)][static_cast<size_t>(pass)];
    // The runner bends by its animator's pose, at rest without one.
    if (r->mesh == MeshShape::Runner) {
      if (const Engine::Animator* animator = AnimatorOf(r->GetSceneObject(), kept)) {
        const void* record = animator->PoseRecord();
        if (record != lastRecord || plans_.empty()) {
          plans_.push_back(animator->CurrentPosePlan(now));
          lastRecord = record;
        }
        poses_.push_back({static_cast<uint32_t>(batch.size()), static_cast<uint32_t>(pass),
                          static_cast<uint32_t>(plans_.size() - 1)});
      }
    }
    batch.push_back(inst);
    // Waves a block at a time, while the block's instances are still at hand.
    if (poses_.size() - posed >= kPoseBlock) pose();
  }
  pose();
  // See-through things far to near, so nearer ones blend over farther ones.
  for (auto& mesh : batches_) {
    auto& clear = mesh[kSeeThrough];
    if (clear.size() < 2) continue;
    const auto depth = [&](const Instance& i) {
      return glm::dot(Vec3(i.model[12], i.model[13], i.model[14]) - eye, forward);
    };
    std::sort(clear.begin(), clear.end(),
              [&](const Instance& a, const Instance& b) { return depth(a) > depth(b); });
  }
}

}  // namespace RenderGl

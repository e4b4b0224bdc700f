#include "render_gl/frame_builder.h"

#include "engine/animator.h"
#include "engine/object.h"
#include "engine/scene_object.h"
#include "engine/transform.h"
#include "engine/world.h"

#include <glm/gtc/type_ptr.hpp>

#include <algorithm>
#include <cassert>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace RenderGl {
namespace {

using Engine::Mat4;
using Engine::MeshShape;
using Engine::Quat;
using Engine::Vec3;

// How far ahead the loop asks for memory: the renderer itself first, then, once its pointer to
// its object has arrived, what the kept record says its transform, parent and animator are.
constexpr size_t kRendererAhead = 16;
constexpr size_t kKeptAhead = 8;
// Drawn by no pass: the colour is transparent.
constexpr int kUnseen = -1;

bool Stretched(const Engine::MeshRenderer& r) {
  return !(r.size == Vec3(1.0f) && r.center == Vec3(0.0f));
}

#if defined(__SSE2__)
using Lanes = __m128;

// The unit mesh stretched to `size` about `center` in the object's space: the matrix's
// translation moved by its axes times the centre, then each axis scaled, as glm's column
// operations do it, four lanes at once.
void Stretch(Lanes x, Lanes y, Lanes z, Lanes w, Vec3 size, Vec3 center, float* out) {
  const Lanes moved = _mm_add_ps(
      _mm_add_ps(_mm_mul_ps(x, _mm_set1_ps(center.x)), _mm_mul_ps(y, _mm_set1_ps(center.y))),
      _mm_mul_ps(z, _mm_set1_ps(center.z)));
  _mm_storeu_ps(out, _mm_mul_ps(x, _mm_set1_ps(size.x)));
  _mm_storeu_ps(out + 4, _mm_mul_ps(y, _mm_set1_ps(size.y)));
  _mm_storeu_ps(out + 8, _mm_mul_ps(z, _mm_set1_ps(size.z)));
  _mm_storeu_ps(out + 12, _mm_add_ps(w, moved));
}

// A world matrix made the slow way into an instance, stretched as its renderer asks.
void Place(const Mat4& placed, const Engine::MeshRenderer& r, float* out) {
  if (Stretched(r))
    Stretch(_mm_loadu_ps(&placed[0][0]), _mm_loadu_ps(&placed[1][0]), _mm_loadu_ps(&placed[2][0]),
            _mm_loadu_ps(&placed[3][0]), r.size, r.center, out);
  else
    std::memcpy(out, glm::value_ptr(placed), sizeof(Mat4));
}

Lanes And(Lanes a, Lanes b) { return _mm_and_ps(a, b); }
Lanes Or(Lanes a, Lanes b) { return _mm_or_ps(a, b); }
Lanes Add(Lanes a, Lanes b) { return _mm_add_ps(a, b); }
Lanes Sub(Lanes a, Lanes b) { return _mm_sub_ps(a, b); }
Lanes Mul(Lanes a, Lanes b) { return _mm_mul_ps(a, b); }

// The local matrices of four transforms, lane k for transform k: Transform::LocalMatrix's quick
// form (translation times rotation times scale, each entry's one term plus the zero whose sign
// the full products would leave), written out entry by entry with the same operations in the
// same order, so each lane is that transform's matrix to the bit. `columns[k]` gets transform
// k's columns; the result has bit k set where its matrix is finite, and a matrix that is not
// must be made the slow way, as LocalMatrix then composes it in full.
int LocalMatrices(const Engine::Transform* const (&t)[4], Lanes (&columns)[4][4]) {
  const Vec3 p[4] = {t[0]->LocalPosition(), t[1]->LocalPosition(), t[2]->LocalPosition(),
                     t[3]->LocalPosition()};
  const Quat q[4] = {t[0]->LocalRotation(), t[1]->LocalRotation(), t[2]->LocalRotation(),
                     t[3]->LocalRotation()};
  const Vec3 s[4] = {t[0]->LocalScale(), t[1]->LocalScale(), t[2]->LocalScale(),
                     t[3]->LocalScale()};
  const Lanes x = _mm_setr_ps(q[0].x, q[1].x, q[2].x, q[3].x);
  const Lanes y = _mm_setr_ps(q[0].y, q[1].y, q[2].y, q[3].y);
  const Lanes z = _mm_setr_ps(q[0].z, q[1].z, q[2].z, q[3].z);
  const Lanes w = _mm_setr_ps(q[0].w, q[1].w, q[2].w, q[3].w);
  const Lanes zero = _mm_setzero_ps();
  const Lanes one = _mm_set1_ps(1.0f);
  const Lanes two = _mm_set1_ps(2.0f);
  const Lanes sign = _mm_set1_ps(-0.0f);
  // glm::mat3_cast's terms, in its order; r[j][i] is column j, row i.
  const Lanes xx = Mul(x, x), yy = Mul(y, y), zz = Mul(z, z);
  const Lanes xz = Mul(x, z), xy = Mul(x, y), yz = Mul(y, z);
  const Lanes wx = Mul(w, x), wy = Mul(w, y), wz = Mul(w, z);
  const Lanes r[3][3] = {
      {Sub(one, Mul(two, Add(yy, zz))), Mul(two, Add(xy, wz)), Mul(two, Sub(xz, wy))},
      {Mul(two, Sub(xy, wz)), Sub(one, Mul(two, Add(xx, zz))), Mul(two, Add(yz, wx))},
      {Mul(two, Add(xz, wy)), Mul(two, Sub(yz, wx)), Sub(one, Mul(two, Add(xx, yy)))}};
  // glm::translate's column: adding the identity's zeros turns a -0 into +0. Its last row is 1.
  const Lanes tc[3] = {Add(_mm_setr_ps(p[0].x, p[1].x, p[2].x, p[3].x), zero),
                       Add(_mm_setr_ps(p[0].y, p[1].y, p[2].y, p[3].y), zero),
                       Add(_mm_setr_ps(p[0].z, p[1].z, p[2].z, p[3].z), zero)};
  // Translation times rotation: a rotation column's zeros gain the translation's sign where all
  // three of its entries are -0; its last row stays +0.
  Lanes tr[3][3];
  for (int j = 0; j < 3; ++j) {
    const Lanes allThree = And(And(And(r[j][0], r[j][1]), r[j][2]), sign);
    for (int i = 0; i < 3; ++i) tr[j][i] = Add(r[j][i], And(allThree, tc[i]));
  }
  // The signs a zero of the scale product takes, by row: every column's entry negative (for a
  // positive scale), or none (for a negative one). The last row holds +0s and the 1: never all
  // negative, always none.
  Lanes allNegative[4], noneNegative[4];
  for (int i = 0; i < 3; ++i) {
    allNegative[i] = And(And(And(And(tr[0][i], tr[1][i]), tr[2][i]), tc[i]), sign);
    noneNegative[i] = _mm_andnot_ps(Or(Or(Or(tr[0][i], tr[1][i]), tr[2][i]), tc[i]), sign);
  }
  allNegative[3] = zero;
  noneNegative[3] = sign;
  const Lanes scale[3] = {_mm_setr_ps(s[0].x, s[1].x, s[2].x, s[3].x),
                          _mm_setr_ps(s[0].y, s[1].y, s[2].y, s[3].y),
                          _mm_setr_ps(s[0].z, s[1].z, s[2].z, s[3].z)};
  Lanes m[4][4];  // column, row
  Lanes finite = _mm_castsi128_ps(_mm_set1_epi32(-1));
  // x - x is 0 for a number and NaN for an infinity or a NaN.
  const auto check = [&](Lanes v) { finite = And(finite, _mm_cmpeq_ps(Sub(v, v), zero)); };
  for (int j = 0; j < 3; ++j) {
    const Lanes negative = _mm_castsi128_ps(_mm_srai_epi32(_mm_castps_si128(scale[j]), 31));
    for (int i = 0; i < 4; ++i) {
      const Lanes zeroSign =
          Or(And(negative, noneNegative[i]), _mm_andnot_ps(negative, allNegative[i]));
      m[j][i] = Add(Mul(i < 3 ? tr[j][i] : zero, scale[j]), zeroSign);
      check(m[j][i]);
    }
  }
  for (int i = 0; i < 3; ++i) {
    m[3][i] = tc[i];
    check(tc[i]);
  }
  m[3][3] = one;
  // Lane k's rows of each column into transform k's column.
  for (int j = 0; j < 4; ++j) {
    _MM_TRANSPOSE4_PS(m[j][0], m[j][1], m[j][2], m[j][3]);
    for (int k = 0; k < 4; ++k) columns[k][j] = m[j][k];
  }
  return _mm_movemask_ps(finite);
}
#else
// A world matrix into an instance, stretched as its renderer asks, by glm's column operations.
void Place(const Mat4& placed, const Engine::MeshRenderer& r, float* out) {
  Mat4 local = placed;
  if (Stretched(r)) {
    local[3] += local[0] * r.center.x + local[1] * r.center.y + local[2] * r.center.z;
    local[0] *= r.size.x;
    local[1] *= r.size.y;
    local[2] *= r.size.z;
  }
  std::memcpy(out, glm::value_ptr(local), sizeof(Mat4));
}
#endif

// A transform whose world matrix is its parent's local one with no product: at rest (no offset,
// turn or scale) under a root, as Transform::WorldTimesLocal tells it. A crowd member's model.
bool AtRestUnderRoot(const Engine::Transform& t) {
  const Engine::Transform* parent = t.Parent();
  if (!parent || parent->Parent()) return false;
  const Quat rest{1, 0, 0, 0};
  const Quat q = t.LocalRotation();
  return t.LocalPosition() == Vec3(0.0f) && t.LocalScale() == Vec3(1.0f) &&
         std::memcmp(&q, &rest, sizeof(Quat)) == 0;
}

}  // namespace

const Engine::Animator* FrameBuilder::AnimatorOf(const Engine::SceneObject& object,
                                                 Kept& kept) const {
  // No animator has been deleted since the record's was found (else Build forgot them all), so
  // it lives; one that lives belongs to one object for good, so the object's check tells a
  // record left by another renderer.
  if (kept.animator && &kept.animator->GetSceneObject() == &object) return kept.animator;
  kept.animator = object.GetComponent<Engine::Animator>();
  return kept.animator;
}

bool FrameBuilder::MoveKept(const Engine::Transform& root, const RootKept& was, bool underRoot,
                            float* model) {
#if defined(__SSE2__)
  if (was.state != (underRoot ? kMovesUnderRoot : kMoves)) return false;
  // By their bits, as a zero's sign or a NaN's would change the matrix: the seven floats in two
  // loads that overlap in one.
  const float* now = root.LocalTurnAndScale();
  const float* then = reinterpret_cast<const float*>(&was);  // its rotation, then its scale
  const __m128i same = _mm_and_si128(
      _mm_cmpeq_epi32(_mm_castps_si128(_mm_loadu_ps(now)), _mm_castps_si128(_mm_loadu_ps(then))),
      _mm_cmpeq_epi32(_mm_castps_si128(_mm_loadu_ps(now + 3)),
                      _mm_castps_si128(_mm_loadu_ps(then + 3))));
  const Vec3 p = root.LocalPosition();
  const Lanes zero = _mm_setzero_ps();
  // The translation column as the quick form makes it: never a -0, so the zeros added to it on
  // the way (the scale product's, the rest product's, the centre's when it is a zero) leave it
  // as it is.
  const Lanes t = Add(_mm_setr_ps(p.x, p.y, p.z, 1.0f), zero);
  if (_mm_movemask_epi8(same) != 0xFFFF || _mm_movemask_ps(_mm_cmpeq_ps(Sub(t, t), zero)) != 0xF ||
      (_mm_movemask_ps(t) & 7) != was.placeSigns)
    return false;
  _mm_storeu_ps(model + 12, t);
  return true;
#else
  (void)root, (void)was, (void)underRoot, (void)model;
  return false;
#endif
}

void FrameBuilder::MakeMatrices() {
  const size_t lanes = matrixCount_;
  if (lanes == 0) return;
  matrixCount_ = 0;
  const MatrixJob* jobs = matrixJobs_.data();
#if defined(__SSE2__)
  // A short block fills its lanes with its first job's transform.
  const Engine::Transform* roots[kMatrixBlock];
  for (size_t k = 0; k < kMatrixBlock; ++k) {
    const MatrixJob& job = jobs[k < lanes ? k : 0];
    const Engine::Transform& t = job.renderer->GetTransform();
    roots[k] = job.underRoot ? t.Parent() : &t;
  }
  Lanes columns[4][4];
  const int finite = LocalMatrices(roots, columns);
  for (size_t k = 0; k < lanes; ++k) {
    const MatrixJob& job = jobs[k];
    const Engine::MeshRenderer& r = *job.renderer;
    if (!(finite & (1 << k))) {
      Place(r.GetTransform().MakeLocalToWorld(), r, job.model);
      job.root->state = kMade;
      continue;
    }
    Lanes(&c)[4] = columns[k];
    if (job.underRoot) {
      // The product with the identity: each column gains the others' entries times +0,
      // which leaves a 0 in a row a -0 only where every column's is.
      const Lanes zeros = And(And(And(c[0], c[1]), And(c[2], c[3])), _mm_set1_ps(-0.0f));
      for (Lanes& column : c) column = Add(column, zeros);
    }
    if (Stretched(r)) {
      Stretch(c[0], c[1], c[2], c[3], r.size, r.center, job.model);
    } else {
      for (int j = 0; j < 4; ++j) _mm_storeu_ps(job.model + 4 * j, c[j]);
    }
    RootKept& root = *job.root;
    root.rotation = roots[k]->LocalRotation();
    root.scale = roots[k]->LocalScale();
    root.placeSigns = static_cast<uint8_t>(_mm_movemask_ps(c[3]) & 7);
    // Stretched about a centre that is not a zero, the last column depends on the others.
    root.state = !(r.center == Vec3(0.0f)) ? kMade : job.underRoot ? kMovesUnderRoot : kMoves;
  }
#else
  for (size_t k = 0; k < lanes; ++k) {
    Place(jobs[k].renderer->GetTransform().MakeLocalToWorld(), *jobs[k].renderer, jobs[k].model);
    jobs[k].root->state = kMade;
  }
#endif
}

// Each runner's wave, by its plan and its place: `phase` keeps a crowd out of step. Four
// runners on the same plan have their waves made in four lanes, each lane what At makes.
void FrameBuilder::MakePoses() {
  MakeMatrices();
  const auto phaseOf = [](const Instance& inst) {
    return inst.model[12] * 1.7f + inst.model[14] * 0.9f;
  };
  size_t k = 0;
  while (k < poseCount_) {
    const PoseJob* jobs = &poseJobs_[k];
    const Engine::PosePlan& plan = plans_[jobs[0].plan];
#if defined(__SSE2__)
    if (k + 4 <= poseCount_ && jobs[1].plan == jobs[0].plan && jobs[2].plan == jobs[0].plan &&
        jobs[3].plan == jobs[0].plan) {
      Instance* const in[4] = {jobs[0].instance, jobs[1].instance, jobs[2].instance,
                               jobs[3].instance};
      const Lanes c = Add(_mm_set1_ps(plan.cycle), _mm_setr_ps(phaseOf(*in[0]), phaseOf(*in[1]),
                                                               phaseOf(*in[2]), phaseOf(*in[3])));
      Lanes out[4];
      float lastWave = 0.0f;
      Lanes lastSine = _mm_setzero_ps();
      for (int j = 0; j < 4; ++j) {
        out[j] = _mm_set1_ps(plan.before[j]);
        if (plan.wave[j] > 0.0f) {
          if (plan.wave[j] != lastWave) {
            lastWave = plan.wave[j];
            lastSine = Engine::WaveSines(Mul(c, _mm_set1_ps(plan.wave[j])));
          }
          out[j] =
              Mul(out[j], plan.bounce[j] ? _mm_andnot_ps(_mm_set1_ps(-0.0f), lastSine) : lastSine);
        }
      }
      _MM_TRANSPOSE4_PS(out[0], out[1], out[2], out[3]);
      for (int lane = 0; lane < 4; ++lane) _mm_storeu_ps(in[lane]->pose, out[lane]);
      k += 4;
      continue;
    }
#endif
    Instance& inst = *jobs[0].instance;
    const Engine::Pose at = plan.At(phaseOf(inst));
    inst.pose[0] = at.lean;
    inst.pose[1] = at.bob;
    inst.pose[2] = at.arms;
    inst.pose[3] = at.stride;
    ++k;
  }
  poseCount_ = 0;
}

void FrameBuilder::Build(Engine::World& world, Vec3 eye, Vec3 forward) {
  remade_ = 0;
  plans_.clear();
  const std::vector<Engine::MeshRenderer*>& renderers = world.Render().MeshRenderers();
  const size_t n = renderers.size();
  // Records stay by place in the list: a renderer that moved up into a gap finds another's
  // record there, which its checks turn down, and makes its own again once. Records past the
  // list's end go, so none names a place some later build did not fill.
  kept_.resize(n);
  rootKept_.resize(n);
  // An animator deleted since the last build may be one a record names: forget them all.
  if (Engine::Animator::DeletedCount() != animatorsDeleted_) {
    for (Kept& k : kept_) k.animator = nullptr;
    animatorsDeleted_ = Engine::Animator::DeletedCount();
  }
  std::array<uint32_t, kBatches> filled{};
  // The batches' sizes and starts, and the lists', kept at hand: the loop's stores through
  // instances would otherwise have them read again for every renderer.
  std::array<uint32_t, kBatches> sizes;
  std::array<Instance*, kBatches> starts;
  for (size_t b = 0; b < kBatches; ++b) {
    sizes[b] = static_cast<uint32_t>(placed_[b].size());
    starts[b] = placed_[b].data();
  }
  Engine::MeshRenderer* const* const list = renderers.data();
  Kept* const keptAt = kept_.data();
  RootKept* const rootKeptAt = rootKept_.data();
  const double now = world.Now();
  // Renderers sharing a material follow each other often: its colour, and the pass it puts
  // them in, are looked up once.
  const Engine::Material* lastMaterial = nullptr;
  Engine::Ref<Engine::Material> lastShared;
  const Engine::Material* lastSharedMaterial = nullptr;
  uint64_t lastRevision = 0;
  Engine::Rgba colour{1, 1, 1, 1};
  int pass = kOpaque;
  // A crowd's animators share a few records: the pose's common part is worked out once for a
  // run of renderers on the same record, then each one's wave by its phase.
  const void* lastRecord = nullptr;
  uint32_t plan = 0;
  for (size_t i = 0; i < n; ++i) {
    // Renderers, their objects, transforms and animators lie all over the heap: each is asked
    // for some renderers ahead, from the list and from the records kept last frame (a stale
    // pointer there only fetches memory in vain).
    if (i + kRendererAhead < n) {
      const char* ahead = reinterpret_cast<const char*>(list[i + kRendererAhead]);
      __builtin_prefetch(ahead);
      __builtin_prefetch(ahead + sizeof(Engine::MeshRenderer) - 1);
    }
    if (i + kKeptAhead < n) {
      // A fetch never faults: one of a record's null pointers costs less than the test.
      const Kept& ahead = keptAt[i + kKeptAhead];
      Engine::Transform::PrefetchLocal(ahead.transform);
      Engine::Transform::PrefetchLocal(ahead.parent);
      // The animator's record lies past its first line.
      const char* animator = reinterpret_cast<const char*>(ahead.animator);
      __builtin_prefetch(animator);
      __builtin_prefetch(animator + sizeof(Engine::Animator) - 1);
    }
    const Engine::MeshRenderer* r = list[i];
    Kept& kept = keptAt[i];
    // The list holds the renderers enabled on active objects only: neither the renderer's flag
    // nor its object's (a line of its own) is read again.
    assert(r->IsActiveAndEnabled());
    if (r->mesh == MeshShape::None) {
      kept.batch = kNoBatch;
      continue;
    }
    // A shared material's handle the same as the last renderer's is as alive as it was.
    const bool shared = r->DrawsShared();
    const Engine::Material* material;
    if (shared && r->material.SameHandle(lastShared)) {
      material = lastSharedMaterial;
    } else {
      material = r->DrawnMaterial();
      if (shared) {
        lastShared = r->material;
        lastSharedMaterial = material;
      }
    }
    if (material != lastMaterial || (material && material->Revision() != lastRevision)) {
      lastMaterial = material;
      lastRevision = material ? material->Revision() : 0;
      colour =
          material && material->HasColor("_Color") ? material->Color() : Engine::Rgba{1, 1, 1, 1};
      pass = colour.a <= 0.0f ? kUnseen : colour.a < 1.0f ? kSeeThrough : kOpaque;
    }
    if (pass == kUnseen) {
      kept.batch = kNoBatch;
      continue;
    }
    const size_t b = BatchOf(r->mesh, pass);
    const uint32_t index = filled[b]++;
    if (index == sizes[b]) {
      std::vector<Instance>& batch = placed_[b];
      // Growing may move the batch: the instances waiting for their matrix or pose are done
      // first.
      if (batch.size() == batch.capacity()) {
        MakePoses();
        batch.reserve(std::max<size_t>(64, 2 * batch.capacity()));
      }
      batch.emplace_back();
      sizes[b] = static_cast<uint32_t>(batch.size());
      starts[b] = batch.data();
    }
    Instance& inst = starts[b][index];
    const Engine::Transform& t = r->GetTransform();
    const uint64_t stamp = t.WorldStamp();
    // Sizes compare by their bits, so a -0 is made again as the matrix would differ in it; the
    // size and the centre follow each other in both, and compare as one.
    assert(&r->center == &r->size + 1);
    const bool inPlace = kept.batch == b && kept.index == index &&
                         kept.transform == t.LocalValues() &&
                         std::memcmp(&kept.size, &r->size, 2 * sizeof(Vec3)) == 0;
    if (!inPlace || kept.worldStamp != stamp) {
      ++remade_;
      const Engine::Transform* parent = t.Parent();
      RootKept& rootKept = rootKeptAt[i];
      // A transform that has not changed since its matrix was made at rest under a root (a move
      // to another parent would have changed it) is at rest under it still, if that stayed a
      // root.
      const bool underRoot =
          inPlace && rootKept.state == kMovesUnderRoot && t.LocalStamp() <= kept.worldStamp
              ? parent && !parent->Parent()
              : AtRestUnderRoot(t);
      const Engine::Transform* root = underRoot ? parent : parent ? nullptr : &t;
      if (inPlace && root && MoveKept(*root, rootKept, underRoot, inst.model)) {
        // A crowd member that only ran on: the rest of the record holds.
        kept.worldStamp = stamp;
      } else {
        if (!root) {
          Place(t.MakeLocalToWorld(), *r, inst.model);
          rootKept.state = kMade;
        } else {
          matrixJobs_[matrixCount_++] = {r, inst.model, &rootKept, underRoot};
          if (matrixCount_ == kMatrixBlock) MakeMatrices();
        }
        kept.transform = t.LocalValues();
        kept.parent = parent ? parent->LocalValues() : nullptr;
        kept.worldStamp = stamp;
        kept.size = r->size;
        kept.center = r->center;
        kept.batch = static_cast<uint8_t>(b);
        kept.index = index;
      }
    }
    static_assert(sizeof colour == sizeof inst.colour);
    std::memcpy(inst.colour, &colour, sizeof inst.colour);
    // The runner bends by its animator's pose, at rest without one.
    const Engine::Animator* animator =
        r->mesh == MeshShape::Runner ? AnimatorOf(r->GetSceneObject(), kept) : nullptr;
    if (animator) {
      const void* record = animator->PoseRecord();
      if (record != lastRecord || plans_.empty()) {
        plan = static_cast<uint32_t>(plans_.size());
        plans_.push_back(animator->CurrentPosePlan(now));
        lastRecord = record;
      }
      poseJobs_[poseCount_++] = {&inst, plan};
      // Waves a block at a time, while the block's instances are still at hand.
      if (poseCount_ == kPoseBlock) MakePoses();
    } else {
      std::memset(inst.pose, 0, sizeof inst.pose);
    }
  }
  MakePoses();
  for (size_t b = 0; b < kBatches; ++b) placed_[b].resize(filled[b]);
  // See-through things far to near, so nearer ones blend over farther ones.
  for (int s = 0; s < Engine::kMeshShapeCount; ++s) {
    std::vector<Instance>& clear = sorted_[static_cast<size_t>(s)];
    clear = placed_[BatchOf(static_cast<MeshShape>(s), kSeeThrough)];
    if (clear.size() < 2) continue;
    const auto depth = [&](const Instance& i) {
      return glm::dot(Vec3(i.model[12], i.model[13], i.model[14]) - eye, forward);
    };
    std::sort(clear.begin(), clear.end(),
              [&](const Instance& a, const Instance& b) { return depth(a) > depth(b); });
  }
}

}  // namespace RenderGl

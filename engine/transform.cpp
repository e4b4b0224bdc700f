#include "engine/transform.h"

#include "engine/capacity.h"
#include "engine/log.h"
#include "engine/object_store.h"
#include "engine/world.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>
#include <cassert>
#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace Engine {
namespace {

// The local matrix as glm composes it, product by product: what the quick forms below must
// give to the bit.
Mat4 ComposedMatrix(Vec3 position, Quat rotation, Vec3 scale) {
  return glm::translate(Mat4(1.0f), position) * glm::mat4_cast(rotation) *
         glm::scale(Mat4(1.0f), scale);
}

#if defined(__SSE2__)
// Four floats, one matrix column.
using Lanes = __m128;

Lanes ColumnOf(const Mat4& m, int i) { return _mm_loadu_ps(&m[i][0]); }

// -0 in a lane whose sign bit is set in `signs`, +0 elsewhere.
Lanes SignedZeros(Lanes signs) { return _mm_and_ps(signs, _mm_set1_ps(-0.0f)); }

bool AllFinite(const Lanes (&c)[4]) {
  // x - x is 0 for a number and NaN for an infinity or a NaN.
  const Lanes zero = _mm_setzero_ps();
  Lanes ok = _mm_cmpeq_ps(_mm_sub_ps(c[0], c[0]), zero);
  for (int i = 1; i < 4; ++i) ok = _mm_and_ps(ok, _mm_cmpeq_ps(_mm_sub_ps(c[i], c[i]), zero));
  return _mm_movemask_ps(ok) == 0xF;
}

Mat4 Store(const Lanes (&c)[4]) {
  Mat4 m;
  for (int i = 0; i < 4; ++i) _mm_storeu_ps(&m[i][0], c[i]);
  return m;
}

// The rotation at rest, +0s and all: with it, no offset and a scale of 1 the local matrix is the
// identity.
const Quat kRestRotation{1, 0, 0, 0};
#endif

// a * b as glm makes it: each column of the product sums a's columns times b's entries in
// glm's order, here four lanes at once, so the result is the same to the bit.
Mat4 MatrixProduct(const Mat4& a, const Mat4& b) {
#if defined(__SSE2__)
  const Lanes a0 = ColumnOf(a, 0), a1 = ColumnOf(a, 1), a2 = ColumnOf(a, 2), a3 = ColumnOf(a, 3);
  Lanes out[4];
  for (int j = 0; j < 4; ++j) {
    const Lanes c = ColumnOf(b, j);
    out[j] = _mm_add_ps(_mm_add_ps(_mm_add_ps(_mm_mul_ps(a0, _mm_shuffle_ps(c, c, 0x00)),
                                              _mm_mul_ps(a1, _mm_shuffle_ps(c, c, 0x55))),
                                   _mm_mul_ps(a2, _mm_shuffle_ps(c, c, 0xAA))),
                        _mm_mul_ps(a3, _mm_shuffle_ps(c, c, 0xFF)));
  }
  return Store(out);
#else
  return a * b;
#endif
}

}  // namespace

Transform::Transform() : stamp_(++detail::g_lastTransformStamp) {}

void Transform::Refresh() const {
  Rare& rare = MakeRare();
  if (!rare.cache) rare.cache = std::make_unique<WorldCache>();
  WorldCache& cache = *rare.cache;
  const uint64_t now = WorldStamp();
  if (cache.computedAt == now) return;
  cache.world = parent_ ? WorldTimesLocal(parent_->LocalToWorld()) : LocalMatrix();
  cache.computedAt = now;
}

// Translation times rotation times scale, without the two full products. Each entry of those
// products is one term that is not zero plus terms that are zeros (a 0 of the translation or
// scale times an entry); the zeros change the sum only when the term is itself a zero, and
// then only its sign: -0 when every term is a -0. So the quick form works out each entry's term
// and adds a zero carrying the sign the zeros would leave, which gives glm's product to the bit
// for every finite matrix. An infinity or NaN anywhere shows in the quick result, and such a
// matrix is composed in full.
Mat4 Transform::LocalMatrix() const {
#if defined(__SSE2__)
  const Quat& q = localRotation_;
  // glm::mat3_cast's terms, in its order.
  const float qxx = q.x * q.x, qyy = q.y * q.y, qzz = q.z * q.z;
  const float qxz = q.x * q.z, qxy = q.x * q.y, qyz = q.y * q.z;
  const float qwx = q.w * q.x, qwy = q.w * q.y, qwz = q.w * q.z;
  const Lanes r[3] = {
      _mm_setr_ps(1.0f - 2.0f * (qyy + qzz), 2.0f * (qxy + qwz), 2.0f * (qxz - qwy), 0.0f),
      _mm_setr_ps(2.0f * (qxy - qwz), 1.0f - 2.0f * (qxx + qzz), 2.0f * (qyz + qwx), 0.0f),
      _mm_setr_ps(2.0f * (qxz + qwy), 2.0f * (qyz - qwx), 1.0f - 2.0f * (qxx + qyy), 0.0f)};
  const Lanes zero = _mm_setzero_ps();
  // glm::translate's column: adding the identity's zeros turns a -0 into +0.
  const Lanes t =
      _mm_add_ps(_mm_setr_ps(localPosition_.x, localPosition_.y, localPosition_.z, 1.0f), zero);
  // Translation times rotation: column j is the rotation's, its zeros -0 only where all three
  // of its entries are -0 and the translation's lane is negative (its term t * +0 is a -0).
  Lanes tr[4];
  for (int j = 0; j < 3; ++j)
    tr[j] = _mm_add_ps(r[j], (_mm_movemask_ps(r[j]) & 7) == 7 ? SignedZeros(t) : zero);
  tr[3] = t;
  // Times the scale: column j is tr's column j times the scale's entry, its zero terms the
  // other columns times a zero of the scale's sign. A zero result is -0 when every term is:
  // every column's lane negative for a positive scale, none for a negative one.
  const Lanes allNegative = _mm_and_ps(_mm_and_ps(tr[0], tr[1]), _mm_and_ps(tr[2], tr[3]));
  const Lanes noneNegative = _mm_andnot_ps(
      _mm_or_ps(_mm_or_ps(tr[0], tr[1]), _mm_or_ps(tr[2], tr[3])), _mm_set1_ps(-0.0f));
  const float scale[3] = {localScale_.x, localScale_.y, localScale_.z};
  Lanes m[4];
  for (int j = 0; j < 3; ++j)
    m[j] = _mm_add_ps(_mm_mul_ps(tr[j], _mm_set1_ps(scale[j])),
                      std::signbit(scale[j]) ? noneNegative : SignedZeros(allNegative));
  m[3] = t;
  if (AllFinite(m)) return Store(m);
#endif
  return ComposedMatrix(localPosition_, localRotation_, localScale_);
}

Mat4 Transform::WorldTimesLocal(const Mat4& parentWorld) const {
#if defined(__SSE2__)
  // At rest (no offset, turn or scale) the local matrix is the identity, and a product with it
  // is the parent's matrix with its zeros' signs settled: column j gains the other columns'
  // entries times +0, which leave a 0 in a lane a -0 only where every column's is.
  if (localPosition_ == Vec3(0.0f) && localScale_ == Vec3(1.0f) &&
      std::memcmp(&localRotation_, &kRestRotation, sizeof(Quat)) == 0) {
    const Lanes p[4] = {ColumnOf(parentWorld, 0), ColumnOf(parentWorld, 1),
                        ColumnOf(parentWorld, 2), ColumnOf(parentWorld, 3)};
    if (AllFinite(p)) {
      const Lanes zeros = SignedZeros(_mm_and_ps(_mm_and_ps(p[0], p[1]), _mm_and_ps(p[2], p[3])));
      const Lanes m[4] = {_mm_add_ps(p[0], zeros), _mm_add_ps(p[1], zeros), _mm_add_ps(p[2], zeros),
                          _mm_add_ps(p[3], zeros)};
      return Store(m);
    }
  }
#endif
  return MatrixProduct(parentWorld, LocalMatrix());
}

Mat4 Transform::MakeLocalToWorld() const {
  if (!parent_) return LocalMatrix();
  // A root's cached matrix is its local one: made here, it needs neither cache read.
  if (!parent_->parent_) return WorldTimesLocal(parent_->LocalMatrix());
  return WorldTimesLocal(parent_->LocalToWorld());
}

const Mat4& Transform::LocalToWorld() const {
  Refresh();
  return rare_->cache->world;
}

void Transform::SetLocalRotation(Quat q) {
  localRotation_ = glm::normalize(q);
  Touch();
}

void Transform::SetLocalScale(Vec3 s) {
  localScale_ = s;
  Touch();
}

// The translation column of the world matrix, worked out without building this object's own
// matrix: a formation slot under a moving crowd is read every frame, and only its parent's
// cached matrix is needed for that. The operations are the ones Refresh's matrix products do
// for that column, in the same order, so the result is the same to the bit (signed zeros too).
namespace {

// Where a child at `p` stands under a parent whose world matrix is `m`.
Vec3 PlacedUnder(const Mat4& m, Vec3 p) {
  // glm::translate's column: adding the identity's zeros turns a -0 into +0, as the product does.
  const Vec4 local =
      Vec4(1, 0, 0, 0) * p.x + Vec4(0, 1, 0, 0) * p.y + Vec4(0, 0, 1, 0) * p.z + Vec4(0, 0, 0, 1);
  return Vec3(m[0] * local.x + m[1] * local.y + m[2] * local.z + m[3] * local.w);
}

}  // namespace

Vec3 Transform::ParentedPosition() const {
  return PlacedUnder(parent_->LocalToWorld(), localPosition_);
}

void Transform::SetPoseAsChildOf(const Transform& parent, Vec3 localPosition) {
  assert(!parent_);
  // What SetParent(nullptr, true) keeps: the child's Position, Rotation and LossyScale, the
  // scale divided by a root's unit one, which leaves it as it is.
  localPosition_ = PlacedUnder(parent.LocalToWorld(), localPosition);
  localRotation_ = parent.Rotation() * localRotation_;
  localScale_ = parent.LossyScale() * localScale_;
  Touch();
}

void Transform::SetParentedPosition(Vec3 p) {
  SetLocalPosition(Vec3(glm::inverse(parent_->LocalToWorld()) * Vec4(p, 1.0f)));
}

void Transform::SetRotation(Quat q) {
  SetLocalRotation(parent_ ? glm::inverse(parent_->Rotation()) * q : q);
}

Vec3 Transform::Right() const { return Rotation() * Vec3(1, 0, 0); }
Vec3 Transform::Up() const { return Rotation() * Vec3(0, 1, 0); }
Vec3 Transform::Forward() const { return Rotation() * Vec3(0, 0, 1); }

Vec3 Transform::TransformPoint(Vec3 local) const {
  return Vec3(LocalToWorld() * Vec4(local, 1.0f));
}

Vec3 Transform::InverseTransformPoint(Vec3 world) const {
  return Vec3(glm::inverse(LocalToWorld()) * Vec4(world, 1.0f));
}

Vec3 Transform::TransformDirection(Vec3 local) const { return Rotation() * local; }

void Transform::Translate(Vec3 delta, Space space) {
  SetPosition(Position() + (space == Space::Self ? TransformDirection(delta) : delta));
}

void Transform::Rotate(Vec3 degrees, Space space) {
  const Quat turn = QuatFromEuler(degrees);
  if (space == Space::Self)
    SetLocalRotation(localRotation_ * turn);
  else
    SetRotation(turn * Rotation());
}

TransformList& Transform::ChildList() { return MakeRare().children; }

Transform::Rare& Transform::MakeRare() const {
  if (!rare_) rare_ = std::make_unique<Rare>();
  return *rare_;
}

const TransformList& Transform::NoChildren() {
  static const TransformList none;
  return none;
}

void Transform::ReserveChildren(size_t count) { ReserveMore(ChildList(), count); }

bool Transform::IsChildOf(const Transform& ancestor) const {
  for (const Transform* t = this; t; t = t->parent_)
    if (t == &ancestor) return true;
  return false;
}

Transform& Transform::Root() {
  Transform* t = this;
  while (t->parent_) t = t->parent_;
  return *t;
}

void Transform::SetParent(Transform* parent, bool keepWorld) {
  if (parent == parent_) return;
  SceneObject& self = GetSceneObject();
  if (parent && parent->IsChildOf(*this)) {
    Log::Error("Transform->SetParent: [{0}] can NOT become a child of its own descendant [{1}]",
               self.Name(), parent->GetSceneObject().Name());
    return;
  }
  if (parent && parent->GetSceneObject().store_ != self.store_) {
    Log::Error("Transform->SetParent: [{0}] and [{1}] belong to different scenes", self.Name(),
               parent->GetSceneObject().Name());
    return;
  }
  // The world pose to keep, read before the move; a move that keeps local values needs none.
  const Vec3 worldPos = keepWorld ? Position() : Vec3(0.0f);
  const Quat worldRot = keepWorld ? Rotation() : Quat(1, 0, 0, 0);
  const Vec3 worldScale = keepWorld ? LossyScale() : Vec3(1.0f);
  const bool wasRoot = parent_ == nullptr;
  if (parent_) {
    // The newest child leaves most often (a copy made under a parent, then detached): search
    // from the back so that stays cheap with thousands of siblings.
    auto& siblings = parent_->ChildList();
    const auto it = std::find(siblings.rbegin(), siblings.rend(), this);
    if (it != siblings.rend()) siblings.erase(std::next(it).base());
  }
  parent_ = parent;
  if (parent_) parent_->ChildList().push_back(this);
  if (keepWorld) {
    localRotation_ =
        parent_ ? glm::normalize(glm::inverse(parent_->Rotation()) * worldRot) : worldRot;
    const Vec3 ps = parent_ ? parent_->LossyScale() : Vec3(1.0f);
    localScale_ =
        Vec3(ps.x != 0 ? worldScale.x / ps.x : 0.0f, ps.y != 0 ? worldScale.y / ps.y : 0.0f,
             ps.z != 0 ? worldScale.z / ps.z : 0.0f);
    localPosition_ =
        parent_ ? Vec3(glm::inverse(parent_->LocalToWorld()) * Vec4(worldPos, 1.0f)) : worldPos;
  }
  Touch();
  if (self.store_ && wasRoot != (parent_ == nullptr)) self.store_->OnRootChanged(self);
  if (self.store_ && self.store_->GetWorld())
    self.store_->GetWorld()->RefreshActive(self);
  else
    self.SetActive(self.IsActiveSelf());  // flags only
}

}  // namespace Engine

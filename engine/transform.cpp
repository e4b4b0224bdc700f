#include "engine/transform.h"

#include "engine/capacity.h"
#include "engine/log.h"
#include "engine/object_store.h"
#include "engine/world.h"

#include <glm/gtc/matrix_transform.hpp>

#include <algorithm>

namespace Engine {

Transform::Transform() : stamp_(++detail::g_lastTransformStamp) {}

void Transform::Refresh() const {
  Rare& rare = MakeRare();
  if (!rare.cache) rare.cache = std::make_unique<WorldCache>();
  WorldCache& cache = *rare.cache;
  const uint64_t now = WorldStamp();
  if (cache.computedAt == now) return;
  cache.world = parent_ ? parent_->LocalToWorld() * LocalMatrix() : LocalMatrix();
  cache.computedAt = now;
}

Mat4 Transform::LocalMatrix() const {
  return glm::translate(Mat4(1.0f), localPosition_) * glm::mat4_cast(localRotation_) *
         glm::scale(Mat4(1.0f), localScale_);
}

Mat4 Transform::MakeLocalToWorld() const {
  if (!parent_) return LocalMatrix();
  // A root's cached matrix is its local one: made here, it needs neither cache read.
  if (!parent_->parent_) return parent_->LocalMatrix() * LocalMatrix();
  return parent_->LocalToWorld() * LocalMatrix();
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
Vec3 Transform::ParentedPosition() const {
  const Vec3 p = localPosition_;
  // glm::translate's column: adding the identity's zeros turns a -0 into +0, as the product does.
  const Vec4 local =
      Vec4(1, 0, 0, 0) * p.x + Vec4(0, 1, 0, 0) * p.y + Vec4(0, 0, 1, 0) * p.z + Vec4(0, 0, 0, 1);
  const Mat4& m = parent_->LocalToWorld();
  return Vec3(m[0] * local.x + m[1] * local.y + m[2] * local.z + m[3] * local.w);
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

// Position, rotation and scale of a scene object, and its place in the hierarchy.
// Local values are stored; world values are derived and cached. Every change of local values
// takes a new stamp from one process-wide counter, so a cached world pose is current exactly
// when it was made after every stamp on the way up to the root: moving a parent with
// thousands of children costs nothing until one of them is read.
#pragma once

#include "engine/block_pool.h"
#include "engine/component.h"
#include "engine/field_visitor.h"
#include "engine/math.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Engine {

namespace detail {
// The newest stamp handed out; process-wide, so stamps of different objects compare.
inline uint64_t g_lastTransformStamp = 0;
}  // namespace detail

enum class Space { World, Self };

class Transform;
// A transform's children, in pooled blocks.
using TransformList = std::vector<Transform*, PoolAllocator<Transform*>>;

class Transform final : public Component {
 public:
  Transform();

  Vec3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p) {
    localPosition_ = p;
    Touch();
  }
  Quat LocalRotation() const { return localRotation_; }
  void SetLocalRotation(Quat q);
  Vec3 LocalEulerAngles() const { return EulerFromQuat(localRotation_); }
  void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(QuatFromEuler(degrees)); }
  Vec3 LocalScale() const { return localScale_; }
  void SetLocalScale(Vec3 s);
  // The local rotation's x, y, z, w and the scale's x, y, z: seven floats side by side, for a
  // loop that compares them by their bits with a copy it keeps.
  const float* LocalTurnAndScale() const { return &localRotation_.x; }

  // A root's is its local one, a -0 read as +0 as the matrix product gives it; inline, as every
  // collider and agent of a crowd is a root whose place is read each step.
  Vec3 Position() const { return parent_ ? ParentedPosition() : localPosition_ + Vec3(0.0f); }
  void SetPosition(Vec3 p) {
    if (parent_)
      SetParentedPosition(p);
    else
      SetLocalPosition(p);
  }
  // What the world matrix holds, without the matrix; inline, as physics asks it of every
  // collider each step and most of those are roots.
  Quat Rotation() const { return parent_ ? parent_->Rotation() * localRotation_ : localRotation_; }
  void SetRotation(Quat q);
  Vec3 EulerAngles() const { return EulerFromQuat(Rotation()); }
  void SetEulerAngles(Vec3 degrees) { SetRotation(QuatFromEuler(degrees)); }
  Vec3 LossyScale() const { return parent_ ? parent_->LossyScale() * localScale_ : localScale_; }

  Vec3 Right() const;
  Vec3 Up() const;
  Vec3 Forward() const;

  const Mat4& LocalToWorld() const;
  // The same matrix to the bit, made without reading or filling this object's cache (nor a
  // root parent's): for a loop over thousands of moving objects, whose caches lie apart from
  // them, that keeps what it made itself.
  Mat4 MakeLocalToWorld() const;
  // The newest stamp on the way from here to the root. A transform at the same address with the
  // same world stamp has the same world pose: every change of local values or parent, and every
  // new transform, takes a fresh stamp. A renderer keeps matrices it made by it.
  uint64_t WorldStamp() const;
  // This transform's own part of it: the stamp of its last change of local values or parent.
  uint64_t LocalStamp() const { return stamp_; }
  // Where the stamp, the parent and the local values lie: what WorldStamp and
  // MakeLocalToWorld read. A loop over thousands of transforms keeps it from an earlier frame
  // and fetches it ahead with PrefetchLocal, the object perhaps gone by then: only fetched,
  // never read through.
  const void* LocalValues() const { return &stamp_; }
  static void PrefetchLocal(const void* localValues) {
    const char* at = static_cast<const char*>(localValues);
    __builtin_prefetch(at);
    __builtin_prefetch(at + kLocalValuesSize - 1);  // they may span two lines
  }
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  Vec3 TransformDirection(Vec3 local) const;

  void Translate(Vec3 delta, Space space = Space::Self);
  // Turns by Euler angles (degrees) about the object's own axes or the world's.
  void Rotate(Vec3 degrees, Space space = Space::Self);

  Transform* Parent() const { return parent_; }
  // Re-parents; keepWorld keeps the world pose, otherwise the local values stay.
  void SetParent(Transform* parent, bool keepWorld = true);
  // A root placed where it would stand as `parent`'s child at `localPosition`, with its own
  // local rotation and scale: to the bit the pose a move under `parent` there and back to the
  // root, keeping the world pose, would leave, without either move (a crowd's new member).
  void SetPoseAsChildOf(const Transform& parent, Vec3 localPosition);
  const TransformList& Children() const { return rare_ ? rare_->children : NoChildren(); }
  int ChildCount() const { return rare_ ? static_cast<int>(rare_->children.size()) : 0; }
  Transform* Child(int i) const { return rare_->children[static_cast<size_t>(i)]; }
  bool IsChildOf(const Transform& ancestor) const;
  // Room for `count` more children, for a batch of known size.
  void ReserveChildren(size_t count);
  Transform& Root();

 private:
  friend class SceneObject;
  friend class World;
  friend class ObjectStore;
  friend class CopyPlan;
  void Touch() { stamp_ = ++detail::g_lastTransformStamp; }
  Vec3 ParentedPosition() const;
  void SetParentedPosition(Vec3 p);
  // The list of children, made at the first one.
  TransformList& ChildList();
  static const TransformList& NoChildren();
  void Refresh() const;
  Mat4 LocalMatrix() const;  // of the local values alone
  // parentWorld * LocalMatrix(), to the bit, with no product at all for an object at rest
  // under its parent (a crowd member's model under its body).
  Mat4 WorldTimesLocal(const Mat4& parentWorld) const;

  // The world matrix, made on the first read of it: most objects (slots, models, effects) only
  // ever have their position or rotation read, which need no matrix of their own.
  struct WorldCache {
    uint64_t computedAt = 0;  // the world stamp the matrix was made for; 0: never
    Mat4 world{1.0f};
    static void* operator new(size_t size) { return BlockPool::Allocate(size); }
    static void operator delete(void* p, size_t size) noexcept { BlockPool::Free(p, size); }
  };

  // What few objects need, made at the first child or the first matrix read: a crowd's
  // members, slots and effects have neither, and keep one pointer for both.
  struct Rare {
    TransformList children;
    std::unique_ptr<WorldCache> cache;
    static void* operator new(size_t size) { return BlockPool::Allocate(size); }
    static void operator delete(void* p, size_t size) noexcept { BlockPool::Free(p, size); }
  };
  Rare& MakeRare() const;
  static_assert(alignof(WorldCache) <= BlockPool::kStep && alignof(Rare) <= BlockPool::kStep);

  // The bytes from stamp_ to the end of localScale_, declared next to each other below.
  static constexpr size_t kLocalValuesSize =
      sizeof(uint64_t) + sizeof(Transform*) + 2 * sizeof(Vec3) + sizeof(Quat);
  uint64_t stamp_;  // of the last change of local values or parent
  Transform* parent_ = nullptr;
  Vec3 localPosition_{0.0f};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1.0f};  // right after the rotation, as LocalTurnAndScale reads them
  mutable std::unique_ptr<Rare> rare_;
};

inline uint64_t Transform::WorldStamp() const {
  uint64_t s = stamp_;
  for (const Transform* p = parent_; p; p = p->parent_) s = s < p->stamp_ ? p->stamp_ : s;
  return s;
}

}  // namespace Engine

ENGINE_ENUM_NAMES(Engine::Space, {"World", World}, {"Self", Self});

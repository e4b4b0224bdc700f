// Position, rotation and scale of a scene object, and its place in the hierarchy.
// Local values are stored; world values are derived and cached until something above changes.
#pragma once

#include "engine/component.h"
#include "engine/math.h"

#include <vector>

namespace Engine {

enum class Space { World, Self };

class Transform final : public Component {
 public:
  Vec3 LocalPosition() const { return localPosition_; }
  void SetLocalPosition(Vec3 p);
  Quat LocalRotation() const { return localRotation_; }
  void SetLocalRotation(Quat q);
  Vec3 LocalEulerAngles() const { return EulerFromQuat(localRotation_); }
  void SetLocalEulerAngles(Vec3 degrees) { SetLocalRotation(QuatFromEuler(degrees)); }
  Vec3 LocalScale() const { return localScale_; }
  void SetLocalScale(Vec3 s);

  Vec3 Position() const;
  void SetPosition(Vec3 p);
  Quat Rotation() const;
  void SetRotation(Quat q);
  Vec3 EulerAngles() const { return EulerFromQuat(Rotation()); }
  void SetEulerAngles(Vec3 degrees) { SetRotation(QuatFromEuler(degrees)); }
  Vec3 LossyScale() const;

  Vec3 Right() const;
  Vec3 Up() const;
  Vec3 Forward() const;

  const Mat4& LocalToWorld() const;
  Vec3 TransformPoint(Vec3 local) const;
  Vec3 InverseTransformPoint(Vec3 world) const;
  Vec3 TransformDirection(Vec3 local) const;

  void Translate(Vec3 delta, Space space = Space::Self);
  // Turns by Euler angles (degrees) about the object's own axes or the world's.
  void Rotate(Vec3 degrees, Space space = Space::Self);

  Transform* Parent() const { return parent_; }
  // Re-parents; keepWorld keeps the world pose, otherwise the local values stay.
  void SetParent(Transform* parent, bool keepWorld = true);
  const std::vector<Transform*>& Children() const { return children_; }
  int ChildCount() const { return static_cast<int>(children_.size()); }
  Transform* Child(int i) const { return children_[static_cast<size_t>(i)]; }
  bool IsChildOf(const Transform& ancestor) const;
  Transform& Root();

 private:
  friend class SceneObject;
  friend class World;
  friend class ObjectStore;
  // A dirty transform has only dirty descendants, so marking stops at the first dirty one.
  void MarkDirty();
  void Recompute() const;

  // Marking a subtree dirty reads only the flag and the children: kept on one cache line.
  mutable bool dirty_ = true;
  std::vector<Transform*> children_;
  Transform* parent_ = nullptr;
  Vec3 localPosition_{0.0f};
  Quat localRotation_{1, 0, 0, 0};
  Vec3 localScale_{1.0f};
  mutable Mat4 world_{1.0f};
  mutable Quat worldRotation_{1, 0, 0, 0};
};

}  // namespace Engine

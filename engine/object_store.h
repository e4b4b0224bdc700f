// Owns scene objects: the running scene's, a template's, or those of a scene being loaded.
// Keeps the roots in the order they came, so searches walk a scene as its file lists it.
#pragma once

#include <memory>
#include <vector>

namespace Engine {

class SceneObject;
class World;

class ObjectStore {
 public:
  explicit ObjectStore(World* world = nullptr) : world_(world) {}
  ~ObjectStore();
  ObjectStore(const ObjectStore&) = delete;
  ObjectStore& operator=(const ObjectStore&) = delete;

  // The world whose running scene this store is, or nullptr.
  World* GetWorld() const { return world_; }

  SceneObject& Add(std::unique_ptr<SceneObject> object);
  // Room for `count` more objects, for a store that is about to receive a copy of known size
  // (an exact reserve each time would defeat the vector's growth on a store that keeps growing).
  void Reserve(size_t count) { objects_.reserve(objects_.size() + count); }
  // Room for a batch of known size on a store that keeps growing: `count` more objects, of
  // which `roots` are roots.
  void ReserveMore(size_t count, size_t roots);
  std::unique_ptr<SceneObject> Take(SceneObject& object);
  // Moves every object of `other` here, roots after the present ones, in their order.
  void TakeAll(ObjectStore& other);

  // Roots in order; entries may be nullptr where a root left.
  const std::vector<SceneObject*>& Roots() const { return roots_; }
  void CompactRoots();
  size_t Size() const { return objects_.size(); }
  const std::vector<std::unique_ptr<SceneObject>>& Objects() const { return objects_; }

 private:
  friend class Transform;
  void OnRootChanged(SceneObject& object);
  std::vector<std::unique_ptr<SceneObject>> objects_;
  std::vector<SceneObject*> roots_;
  size_t rootHoles_ = 0;
  World* world_;
};

}  // namespace Engine

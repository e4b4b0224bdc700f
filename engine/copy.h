// Deep copies of scene objects: children, components and field values, with references that
// pointed inside the original pointing at the matching copies.
//   1. CopyPlan plan(original);                  // walks the original once
//   2. SceneObject& a = plan.Build(store);       // as many copies as wanted, no walk of the
//   original
//   3. CopyPlanCache::For(template)              // the world's plan per template, made at first
//   use
#pragma once

#include "engine/block_pool.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/scene_object.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <variant>
#include <vector>

namespace Engine {

class SceneObject;
class ObjectStore;
class Component;
struct ComponentType;

// The components a build made, in pooled blocks: a door builds thousands of copies.
using ComponentBatch = std::vector<Component*, PoolAllocator<Component*>>;

namespace detail {
// A reference to something inside the copy: node `node`, and there the scene object
// (kObjectPart), its transform (kTransformPart) or its part-th component after the transform.
struct InsideRef {
  static constexpr int32_t kObjectPart = -2;
  static constexpr int32_t kTransformPart = -1;
  uint32_t node;
  int32_t part;
};
// A ChildRef whose child the copy leaves out: made later from `original` under the transform
// of node `parentNode`.
struct PendingChild {
  Ref<Object> original;
  uint32_t parentNode;
};
using TapeValue = std::variant<bool, int32_t, float, std::string, Vec2, Vec3, Vec4, Rgba, InsideRef,
                               Ref<Object>, size_t, PendingChild>;
}  // namespace detail

// What a copy of one object tree consists of: the nodes in creation order (parents first), each
// with its values and component classes, and every component's fields in visiting order, with
// references into the tree already turned into node and component indices. The original's
// state is read when the plan is made; later changes to it are not seen.
//
// With `hiddenChildrenOnDemand`, a hidden child that only ChildRef fields point at (inactive, no
// children of its own, no components but those inert while inactive: an effect to show at a
// death, say) is left out of the copies; those fields make it when first used. A crowd of
// thousands mostly never needs them.
class CopyPlan {
 public:
  explicit CopyPlan(const SceneObject& original, bool hiddenChildrenOnDemand = false);

  // Builds the copy in `into` (not yet live) and returns its root. The root takes the original's
  // local values and has no parent. `made`, when given, receives every component of the copy,
  // transforms included, object by object in the order a walk of the copy's tree meets them
  // (parents first, children in order).
  SceneObject& Build(ObjectStore& into, ComponentBatch* made = nullptr) const;

  size_t NodeCount() const { return nodes_.size(); }
  size_t PartCount() const { return parts_.size(); }
  // Components of the copy whose class passes `test`, for sizing a batch of copies.
  template <class Test>
  size_t CountParts(Test test) const {
    size_t n = 0;
    for (const Part& p : parts_) n += test(*p.type) ? 1 : 0;
    return n;
  }

 private:
  struct Node {
    int32_t parent;   // index of the parent node; -1 for the root
    SharedText name;  // shared with every copy
    detail::SharedLabels labels;
    int layer;
    bool active;
    Vec3 position;
    Quat rotation;  // normalised as SetLocalRotation would
    Vec3 scale;
    uint32_t firstPart;   // into parts_
    uint32_t partCount;   // components after the transform
    uint32_t childCount;  // for the children list, made at its size at once
  };
  struct Part {
    const ComponentType* type;
    bool enabled;
    uint32_t tapeBegin;  // into tape_; the fields run to the next part's begin
  };
  std::vector<Node> nodes_;
  std::vector<Part> parts_;
  std::vector<detail::TapeValue> tape_;
};

// The plans of templates (objects outside any running scene), one per template and kept while
// it lives, so a door that spawns thousands of copies walks its template once. Their hidden
// children wait for first use (see CopyPlan). Objects of the
// running scene change as it plays: their copies take a fresh plan each time.
class CopyPlanCache {
 public:
  const CopyPlan& For(const SceneObject& original);
  // Drops the plan of a template that was changed after its first copy.
  void Forget(const SceneObject& original);

 private:
  struct Entry {
    Ref<SceneObject> original;  // empty once the template is gone: the entry is stale
    std::unique_ptr<CopyPlan> plan;
  };
  std::unordered_map<const SceneObject*, Entry> plans_;
};

// Builds the copy in `into` (not yet live) and returns its root. The root takes the original's
// local values and has no parent.
SceneObject& CopyHierarchy(const SceneObject& original, ObjectStore& into);

// Copies the level-data fields of `from` into `to`, a component of the same class.
void CopyFields(Component& from, Component& to);

}  // namespace Engine

#include "engine/copy.h"

#include "engine/component_type.h"
#include "engine/field_visitor.h"
#include "engine/object_store.h"
#include "engine/scene_object.h"
#include "engine/transform.h"

#include <cassert>
#include <functional>
#include <unordered_set>

namespace Engine {
namespace {

using detail::InsideRef;
using detail::PendingChild;
using detail::TapeValue;
using InsideMap = std::unordered_map<const Object*, InsideRef>;
// Children left out of the copy, each with the index of the node it hangs under.
using LeftOutMap = std::unordered_map<const Object*, uint32_t>;

// Counts, per object, the plain references to it and the ChildRef fields that point at it.
class RefCounter final : public FieldVisitor {
 public:
  struct Counts {
    int plain = 0;
    int child = 0;
  };
  std::unordered_map<const Object*, Counts> counts;

  void Visit(std::string_view, bool&) override {}
  void Visit(std::string_view, int32_t&) override {}
  void Visit(std::string_view, float&) override {}
  void Visit(std::string_view, std::string&) override {}
  void Visit(std::string_view, Vec2&) override {}
  void Visit(std::string_view, Vec3&) override {}
  void Visit(std::string_view, Vec4&) override {}
  void Visit(std::string_view, Rgba&) override {}
  void Visit(std::string_view, RefField& v) override {
    if (Object* o = v.Get()) ++(v.AsChildRef() ? counts[o].child : counts[o].plain);
  }
  void Visit(std::string_view, EnumField&) override {}
  void Visit(std::string_view, ListField& v) override {
    for (size_t i = 0; i < v.Size(); ++i) v.VisitElement(i, *this);
  }
  void Visit(std::string_view, StructField& v) override { v.VisitFields(*this); }
};

// Records the fields of one component in visiting order; references into the copied tree become
// indices, others stay as handles (a reference destroyed before a copy is made reads as empty).
class TapeWriter final : public FieldVisitor {
 public:
  TapeWriter(std::vector<TapeValue>& tape, const InsideMap* inside,
             const LeftOutMap* leftOut = nullptr)
      : tape_(tape), inside_(inside), leftOut_(leftOut) {}
  void Visit(std::string_view, bool& v) override { tape_.emplace_back(v); }
  void Visit(std::string_view, int32_t& v) override { tape_.emplace_back(v); }
  void Visit(std::string_view, float& v) override { tape_.emplace_back(v); }
  void Visit(std::string_view, std::string& v) override { tape_.emplace_back(v); }
  void Visit(std::string_view, Vec2& v) override { tape_.emplace_back(v); }
  void Visit(std::string_view, Vec3& v) override { tape_.emplace_back(v); }
  void Visit(std::string_view, Vec4& v) override { tape_.emplace_back(v); }
  void Visit(std::string_view, Rgba& v) override { tape_.emplace_back(v); }
  void Visit(std::string_view, RefField& v) override {
    if (ChildRef* child = v.AsChildRef()) {
      if (WritePending(*child)) return;
      if (child->IsPending()) child->Get();  // its parent is not copied: the copy points at it
    }
    Object* o = v.Get();
    if (inside_ && o) {
      const auto it = inside_->find(o);
      if (it != inside_->end()) {
        tape_.emplace_back(it->second);
        return;
      }
    }
    tape_.emplace_back(Ref<Object>(o));
  }
  void Visit(std::string_view, EnumField& v) override { tape_.emplace_back(v.Get()); }
  void Visit(std::string_view, ListField& v) override {
    tape_.emplace_back(v.Size());
    for (size_t i = 0; i < v.Size(); ++i) v.VisitElement(i, *this);
  }
  void Visit(std::string_view, StructField& v) override { v.VisitFields(*this); }

 private:
  // A child left out of this copy, or one an earlier copy left out and that hangs inside this
  // one, stays to be made by the copy's own field.
  bool WritePending(const ChildRef& child) {
    if (const SceneObject* original = child.PendingOriginal()) {
      if (!inside_) return false;
      const auto it = inside_->find(child.PendingParent());
      if (it == inside_->end()) return false;
      tape_.emplace_back(
          PendingChild{Ref<Object>(const_cast<SceneObject*>(original)), it->second.node});
      return true;
    }
    const SceneObject* made = child.IfMade();
    if (!leftOut_ || !made) return false;
    const auto it = leftOut_->find(made);
    if (it == leftOut_->end()) return false;
    tape_.emplace_back(PendingChild{Ref<Object>(const_cast<SceneObject*>(made)), it->second});
    return true;
  }

  std::vector<TapeValue>& tape_;
  const InsideMap* inside_;
  const LeftOutMap* leftOut_;
};

// Plays a tape back into a component of the same class, resolving indices into the new copy.
class TapeReader final : public FieldVisitor {
 public:
  using Resolve = std::function<Object*(InsideRef)>;
  TapeReader(const std::vector<TapeValue>& tape, size_t begin, const Resolve* resolve)
      : tape_(tape), pos_(begin), resolve_(resolve) {}
  void Visit(std::string_view, bool& v) override { v = Next<bool>(); }
  void Visit(std::string_view, int32_t& v) override { v = Next<int32_t>(); }
  void Visit(std::string_view, float& v) override { v = Next<float>(); }
  void Visit(std::string_view, std::string& v) override { v = Next<std::string>(); }
  void Visit(std::string_view, Vec2& v) override { v = Next<Vec2>(); }
  void Visit(std::string_view, Vec3& v) override { v = Next<Vec3>(); }
  void Visit(std::string_view, Vec4& v) override { v = Next<Vec4>(); }
  void Visit(std::string_view, Rgba& v) override { v = Next<Rgba>(); }
  void Visit(std::string_view, RefField& v) override {
    assert(pos_ < tape_.size());
    const TapeValue& t = tape_[pos_++];
    if (const auto* inside = std::get_if<InsideRef>(&t)) {
      assert(resolve_);
      v.Set((*resolve_)(*inside));
    } else if (const auto* pending = std::get_if<PendingChild>(&t)) {
      assert(resolve_);
      auto* original = static_cast<SceneObject*>(pending->original.Get());
      auto* parent =
          static_cast<Transform*>((*resolve_)({pending->parentNode, InsideRef::kTransformPart}));
      ChildRef* child = v.AsChildRef();
      if (child && original && parent)
        child->SetPending(*original, *parent);
      else
        v.Set(nullptr);  // the original is gone: nothing is left to make
    } else {
      v.Set(std::get<Ref<Object>>(t).Get());
    }
  }
  void Visit(std::string_view, EnumField& v) override { v.Set(Next<int32_t>()); }
  void Visit(std::string_view, ListField& v) override {
    const size_t n = Next<size_t>();
    v.Resize(n);
    for (size_t i = 0; i < n; ++i) v.VisitElement(i, *this);
  }
  void Visit(std::string_view, StructField& v) override { v.VisitFields(*this); }

 private:
  template <class T>
  const T& Next() {
    assert(pos_ < tape_.size());
    return std::get<T>(tape_[pos_++]);
  }
  const std::vector<TapeValue>& tape_;
  size_t pos_;
  const Resolve* resolve_;
};

}  // namespace

// ---- the plan ----

namespace {

// A child nothing needs until something shows it: inactive, with no children and no components
// but those that do nothing while it is hidden (an effect's emitter or mark).
bool IsHiddenLeaf(const SceneObject& o) {
  if (o.IsActiveSelf() || o.GetTransform().ChildCount() != 0) return false;
  for (const auto& c : o.Components())
    if (c.get() != &o.GetTransform() && !c->Type().inertWhileInactive) return false;
  return true;
}

// The hidden children of `root`'s tree that only ChildRef fields point at.
std::unordered_set<const Object*> ChildrenOnDemand(const SceneObject& root) {
  std::vector<const SceneObject*> all;
  const std::function<void(const SceneObject&)> collect = [&](const SceneObject& o) {
    all.push_back(&o);
    for (const Transform* child : o.GetTransform().Children()) collect(child->GetSceneObject());
  };
  collect(root);
  RefCounter counter;
  for (const SceneObject* o : all)
    for (const auto& c : o->Components()) c->Fields(counter);  // the counter only reads
  std::unordered_set<const Object*> onDemand;
  for (const SceneObject* o : all) {
    if (o == &root || !IsHiddenLeaf(*o)) continue;
    const auto object = counter.counts.find(o);
    const auto transform = counter.counts.find(&o->GetTransform());
    const bool pointedAtByChild = object != counter.counts.end() && object->second.child > 0;
    bool pointedAtOtherwise = (object != counter.counts.end() && object->second.plain > 0) ||
                              transform != counter.counts.end();
    // A component of it reached from elsewhere needs the child there from the start.
    for (const auto& c : o->Components())
      if (counter.counts.contains(c.get())) pointedAtOtherwise = true;
    if (pointedAtByChild && !pointedAtOtherwise) onDemand.insert(o);
  }
  return onDemand;
}

}  // namespace

CopyPlan::CopyPlan(const SceneObject& original, bool hiddenChildrenOnDemand) {
  InsideMap inside;
  LeftOutMap leftOut;
  const auto onDemand =
      hiddenChildrenOnDemand ? ChildrenOnDemand(original) : std::unordered_set<const Object*>{};
  std::vector<const Component*> sources;  // beside parts_, for the field walk
  // Depth first, parents before children: the order in which copies are made.
  const std::function<void(const SceneObject&, int32_t)> add = [&](const SceneObject& o,
                                                                   int32_t parent) {
    if (onDemand.contains(&o)) {
      leftOut[&o] = static_cast<uint32_t>(parent);
      --nodes_[static_cast<size_t>(parent)].childCount;
      return;
    }
    const Transform& t = o.GetTransform();
    const auto index = static_cast<uint32_t>(nodes_.size());
    Node n{parent,
           o.SharedName(),
           o.labels_,
           o.Layer(),
           o.IsActiveSelf(),
           t.LocalPosition(),
           glm::normalize(t.LocalRotation()),
           t.LocalScale(),
           static_cast<uint32_t>(parts_.size()),
           0,
           static_cast<uint32_t>(t.ChildCount())};
    inside[&o] = {index, InsideRef::kObjectPart};
    inside[&t] = {index, InsideRef::kTransformPart};
    for (const auto& c : o.Components()) {
      if (c.get() == &t || !c->Type().factory) continue;  // abstract classes never sit on objects
      inside[c.get()] = {index, static_cast<int32_t>(n.partCount++)};
      parts_.push_back({&c->Type(), c->IsEnabled(), 0});
      sources.push_back(c.get());
    }
    nodes_.push_back(std::move(n));
    for (const Transform* child : t.Children())
      add(child->GetSceneObject(), static_cast<int32_t>(index));
  };
  add(original, -1);
  TapeWriter w(tape_, &inside, &leftOut);
  for (size_t i = 0; i < parts_.size(); ++i) {
    parts_[i].tapeBegin = static_cast<uint32_t>(tape_.size());
    // Fields() is not const, but the writer only reads.
    const_cast<Component*>(sources[i])->Fields(w);
  }
}

SceneObject& CopyPlan::Build(ObjectStore& into, ComponentBatch* made) const {
  // A template of a few objects (a crowd's member) is copied thousands of times at a door:
  // its bookkeeping stays on the stack.
  constexpr size_t kOnStack = 16;
  SceneObject* objectsOnStack[kOnStack];
  Component* componentsOnStack[kOnStack];
  std::vector<SceneObject*> objectsOnHeap;
  std::vector<Component*> componentsOnHeap;
  SceneObject** objects = objectsOnStack;
  Component** components = componentsOnStack;
  if (nodes_.size() > kOnStack) {
    objectsOnHeap.resize(nodes_.size());
    objects = objectsOnHeap.data();
  }
  if (parts_.size() > kOnStack) {
    componentsOnHeap.resize(parts_.size());
    components = componentsOnHeap.data();
  }
  if (made) made->reserve(made->size() + nodes_.size() + parts_.size());
  for (size_t i = 0; i < nodes_.size(); ++i) {
    const Node& n = nodes_[i];
    auto fresh = std::make_unique<SceneObject>(n.name, 1 + n.partCount);
    fresh->labels_ = n.labels;
    fresh->layer_ = n.layer;
    Transform& t = fresh->GetTransform();
    if (n.childCount > 0) t.ChildList().reserve(n.childCount);
    SceneObject* parent = n.parent >= 0 ? objects[static_cast<size_t>(n.parent)] : nullptr;
    if (parent) {
      t.parent_ = &parent->GetTransform();
      parent->GetTransform().ChildList().push_back(&t);
    }
    t.localPosition_ = n.position;
    t.localRotation_ = n.rotation;
    t.localScale_ = n.scale;
    t.Touch();
    // Outside a running scene the flags are all there is to activity.
    fresh->activeSelf_ = n.active;
    fresh->activeInHierarchy_ = n.active && (!parent || parent->activeInHierarchy_);
    SceneObject& o = into.Add(std::move(fresh));
    objects[i] = &o;
    for (uint32_t k = 0; k < n.partCount; ++k) {
      const Part& p = parts_[n.firstPart + k];
      Component* c = o.AddComponent(*p.type);
      if (c) c->SetEnabled(p.enabled);
      components[n.firstPart + k] = c;
    }
    // Nodes run parents first, depth first, children in order: the order of a walk of the tree.
    if (made)
      for (const auto& c : o.components_) made->push_back(c.get());
  }
  // One pointer captured, so the function keeps it without a heap block of its own.
  struct Built {
    const std::vector<Node>& nodes;
    SceneObject** objects;
    Component** components;
  } built{nodes_, objects, components};
  const TapeReader::Resolve resolve = [&built](InsideRef r) -> Object* {
    SceneObject* o = built.objects[r.node];
    if (r.part == InsideRef::kObjectPart) return o;
    if (r.part == InsideRef::kTransformPart) return &o->GetTransform();
    return built.components[built.nodes[r.node].firstPart + static_cast<uint32_t>(r.part)];
  };
  for (size_t i = 0; i < parts_.size(); ++i) {
    if (!components[i]) continue;
    TapeReader r(tape_, parts_[i].tapeBegin, &resolve);
    components[i]->Fields(r);
  }
  return *objects[0];
}

// ---- the cache ----

const CopyPlan& CopyPlanCache::For(const SceneObject& original) {
  Entry& e = plans_[&original];
  // A new object at the address of a destroyed template must not inherit its plan.
  if (!e.plan || e.original.Get() != &original) {
    e.plan = std::make_unique<CopyPlan>(original, true);
    e.original = const_cast<SceneObject*>(&original);
  }
  return *e.plan;
}

void CopyPlanCache::Forget(const SceneObject& original) { plans_.erase(&original); }

// ---- one-off copies ----

SceneObject& CopyHierarchy(const SceneObject& original, ObjectStore& into) {
  return CopyPlan(original).Build(into);
}

void CopyFields(Component& from, Component& to) {
  std::vector<TapeValue> tape;
  TapeWriter w(tape, nullptr);
  from.Fields(w);
  TapeReader r(tape, 0, nullptr);
  to.Fields(r);
}

}  // namespace Engine

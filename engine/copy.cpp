#include "engine/copy.h"

#include "engine/field_visitor.h"
#include "engine/object_store.h"
#include "engine/scene_object.h"
#include "engine/transform.h"

#include <cassert>
#include <unordered_map>
#include <variant>

namespace Engine {
namespace {

using TapeValue =
    std::variant<bool, int32_t, float, std::string, Vec2, Vec3, Vec4, Rgba, Object*, size_t>;

// Records the fields of one object in visiting order.
class TapeWriter final : public FieldVisitor {
 public:
  explicit TapeWriter(std::vector<TapeValue>& tape) : tape_(tape) {}
  void Visit(std::string_view, bool& v) override { tape_.emplace_back(v); }
  void Visit(std::string_view, int32_t& v) override { tape_.emplace_back(v); }
  void Visit(std::string_view, float& v) override { tape_.emplace_back(v); }
  void Visit(std::string_view, std::string& v) override { tape_.emplace_back(v); }
  void Visit(std::string_view, Vec2& v) override { tape_.emplace_back(v); }
  void Visit(std::string_view, Vec3& v) override { tape_.emplace_back(v); }
  void Visit(std::string_view, Vec4& v) override { tape_.emplace_back(v); }
  void Visit(std::string_view, Rgba& v) override { tape_.emplace_back(v); }
  void Visit(std::string_view, RefField& v) override { tape_.emplace_back(v.Get()); }
  void Visit(std::string_view, EnumField& v) override { tape_.emplace_back(v.Get()); }
  void Visit(std::string_view, ListField& v) override {
    tape_.emplace_back(v.Size());
    for (size_t i = 0; i < v.Size(); ++i) v.VisitElement(i, *this);
  }
  void Visit(std::string_view, StructField& v) override { v.VisitFields(*this); }

 private:
  std::vector<TapeValue>& tape_;
};

// Plays a tape back into an object of the same class, remapping references.
class TapeReader final : public FieldVisitor {
 public:
  TapeReader(const std::vector<TapeValue>& tape, const std::unordered_map<const Object*, Object*>& map)
      : tape_(tape), map_(map) {}
  void Visit(std::string_view, bool& v) override { v = Next<bool>(); }
  void Visit(std::string_view, int32_t& v) override { v = Next<int32_t>(); }
  void Visit(std::string_view, float& v) override { v = Next<float>(); }
  void Visit(std::string_view, std::string& v) override { v = Next<std::string>(); }
  void Visit(std::string_view, Vec2& v) override { v = Next<Vec2>(); }
  void Visit(std::string_view, Vec3& v) override { v = Next<Vec3>(); }
  void Visit(std::string_view, Vec4& v) override { v = Next<Vec4>(); }
  void Visit(std::string_view, Rgba& v) override { v = Next<Rgba>(); }
  void Visit(std::string_view, RefField& v) override {
    Object* o = Next<Object*>();
    auto it = map_.find(o);
    v.Set(it != map_.end() ? it->second : o);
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
  T Next() {
    assert(pos_ < tape_.size());
    return std::get<T>(tape_[pos_++]);
  }
  const std::vector<TapeValue>& tape_;
  const std::unordered_map<const Object*, Object*>& map_;
  size_t pos_ = 0;
};

SceneObject& CopyNode(const SceneObject& from, ObjectStore& into, Transform* parent,
                      std::unordered_map<const Object*, Object*>& map,
                      std::vector<std::pair<Component*, Component*>>& pairs) {
  SceneObject& to = into.Add(std::make_unique<SceneObject>(from.Name()));
  to.SetTag(from.Tag());
  to.SetLayer(from.Layer());
  to.SetDataId(from.DataId());
  Transform& t = to.GetTransform();
  if (parent) t.SetParent(parent, false);
  const Transform& ft = from.GetTransform();
  t.SetLocalPosition(ft.LocalPosition());
  t.SetLocalRotation(ft.LocalRotation());
  t.SetLocalScale(ft.LocalScale());
  map[&from] = &to;
  map[&ft] = &t;
  for (const auto& c : from.Components()) {
    if (c.get() == &ft) continue;
    Component* copy = to.AddComponent(c->Type());
    if (!copy) continue;  // abstract classes never sit on objects
    copy->SetEnabled(c->IsEnabled());
    map[c.get()] = copy;
    pairs.emplace_back(c.get(), copy);
  }
  for (const Transform* child : ft.Children()) CopyNode(child->GetSceneObject(), into, &t, map, pairs);
  // Once the children are in place: outside a running scene only a change of the flag passes
  // it down to them.
  to.SetActive(from.IsActiveSelf());
  return to;
}

}  // namespace

SceneObject& CopyHierarchy(const SceneObject& original, ObjectStore& into) {
  std::unordered_map<const Object*, Object*> map;
  std::vector<std::pair<Component*, Component*>> pairs;
  SceneObject& root = CopyNode(original, into, nullptr, map, pairs);
  std::vector<TapeValue> tape;
  for (auto& [from, to] : pairs) {
    tape.clear();
    TapeWriter w(tape);
    from->Fields(w);
    TapeReader r(tape, map);
    to->Fields(r);
  }
  return root;
}

void CopyFields(Component& from, Component& to) {
  std::vector<TapeValue> tape;
  TapeWriter w(tape);
  from.Fields(w);
  const std::unordered_map<const Object*, Object*> none;
  TapeReader r(tape, none);
  to.Fields(r);
}

}  // namespace Engine

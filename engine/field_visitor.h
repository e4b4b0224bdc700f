// Lists a component's (or a record's) level-data fields, so one function serves reading
// scene data, copying templates and printing objects.
//   1. void ChaserGroup::Fields(FieldVisitor& v) { v.Field("bossEntity", bossEntity); ... }
//   2. Enums name their values once with ENGINE_ENUM_NAMES (enum_names.h); records give a
//      Fields method.
#pragma once

#include "engine/child_ref.h"
#include "engine/enum_names.h"
#include "engine/math.h"
#include "engine/object.h"

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeinfo>
#include <vector>

namespace Engine {

class SceneObject;
class FieldVisitor;

// Type-erased views of a field, for the visitors.
class RefField {
 public:
  virtual ~RefField() = default;
  virtual Object* Get() const = 0;
  // False (and unchanged) when `target` is not of the referenced type; nullptr clears.
  virtual bool Set(Object* target) = 0;
  virtual std::string TypeName() const = 0;
  // The scene object itself, or its first component of the referenced type.
  bool SetFromSceneObject(SceneObject& object);
  // The field itself when it is a ChildRef, which a copy may leave pending.
  virtual ChildRef* AsChildRef() { return nullptr; }
};

class EnumField {
 public:
  virtual ~EnumField() = default;
  virtual int32_t Get() const = 0;
  virtual void Set(int32_t value) = 0;
  // The enumeration's name table, its values as numbers.
  virtual std::span<const EnumEntry<int32_t>> Entries() const = 0;
};

class ListField {
 public:
  virtual ~ListField() = default;
  virtual size_t Size() const = 0;
  virtual void Resize(size_t size) = 0;
  // Visits element i under an empty name.
  virtual void VisitElement(size_t i, FieldVisitor& v) = 0;
};

class StructField {
 public:
  virtual ~StructField() = default;
  virtual void VisitFields(FieldVisitor& v) = 0;
};

class FieldVisitor {
 public:
  virtual ~FieldVisitor() = default;

  template <class T>
  void Field(std::string_view name, T& value);
  // A number that must lie from `lo` to `hi` (a catalogue's speed, a pyramid's rows): visited as
  // above, then a value outside is refused, so the reader fails the field with its range.
  void Field(std::string_view name, int32_t& value, int32_t lo, int32_t hi);
  void Field(std::string_view name, float& value, float lo, float hi);
  // The reader fails the field `name` with `problem`; visitors that copy or print ignore it.
  virtual void Refuse(std::string_view name, const std::string& problem);
  // The reader warns of the field `name` with where it was read and returns true: the caller then
  // replaces the value read. Visitors that copy or print return false, and the value stays.
  virtual bool Warn(std::string_view name, const std::string& problem);

  virtual void Visit(std::string_view name, bool& v) = 0;
  virtual void Visit(std::string_view name, int32_t& v) = 0;
  virtual void Visit(std::string_view name, float& v) = 0;
  virtual void Visit(std::string_view name, std::string& v) = 0;
  virtual void Visit(std::string_view name, Vec2& v) = 0;
  virtual void Visit(std::string_view name, Vec3& v) = 0;
  virtual void Visit(std::string_view name, Vec4& v) = 0;
  virtual void Visit(std::string_view name, Rgba& v) = 0;
  virtual void Visit(std::string_view name, RefField& v) = 0;
  virtual void Visit(std::string_view name, EnumField& v) = 0;
  virtual void Visit(std::string_view name, ListField& v) = 0;
  virtual void Visit(std::string_view name, StructField& v) = 0;
};

namespace detail {

template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {
  using Target = T;
};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {
  using Element = T;
};

template <class T>
class RefAdapter final : public RefField {
 public:
  explicit RefAdapter(Ref<T>& r) : ref_(r) {}
  Object* Get() const override {
    T* p = ref_.Get();
    if (!p) return nullptr;
    if constexpr (std::is_base_of_v<Object, T>) {
      return p;
    } else {
      return dynamic_cast<Object*>(p);
    }
  }
  bool Set(Object* target) override {
    if (!target) {
      ref_ = Ref<T>();
      return true;
    }
    T* p = detail::CachedCast<T>(target);
    if (!p) return false;
    ref_ = Ref<T>(p);
    return true;
  }
  std::string TypeName() const override;

 private:
  Ref<T>& ref_;
};

// A ChildRef reads and writes as a reference to a scene object; Get() never makes the child.
class ChildRefAdapter final : public RefField {
 public:
  explicit ChildRefAdapter(ChildRef& r) : ref_(r) {}
  Object* Get() const override;
  bool Set(Object* target) override;
  std::string TypeName() const override { return "SceneObject"; }
  ChildRef* AsChildRef() override { return &ref_; }

 private:
  ChildRef& ref_;
};

template <class E, size_t N>
constexpr std::array<EnumEntry<int32_t>, N> EntriesAsNumbers(const EnumEntry<E> (&entries)[N]) {
  std::array<EnumEntry<int32_t>, N> numbers{};
  for (size_t i = 0; i < N; ++i)
    numbers[i] = {entries[i].name, static_cast<int32_t>(entries[i].value)};
  return numbers;
}
template <class E>
inline constexpr auto kEntriesAsNumbers = EntriesAsNumbers(EnumTraits<E>::entries);

template <class E>
class EnumAdapter final : public EnumField {
 public:
  explicit EnumAdapter(E& e) : e_(e) {}
  int32_t Get() const override { return static_cast<int32_t>(e_); }
  void Set(int32_t value) override { e_ = static_cast<E>(value); }
  std::span<const EnumEntry<int32_t>> Entries() const override { return kEntriesAsNumbers<E>; }

 private:
  E& e_;
};

template <class T>
class ListAdapter final : public ListField {
 public:
  explicit ListAdapter(std::vector<T>& v) : v_(v) {}
  size_t Size() const override { return v_.size(); }
  void Resize(size_t size) override { v_.resize(size); }
  void VisitElement(size_t i, FieldVisitor& v) override {
    if constexpr (std::is_same_v<T, bool>) {
      bool b = v_[i];
      v.Field("", b);
      v_[i] = b;
    } else {
      v.Field("", v_[i]);
    }
  }

 private:
  std::vector<T>& v_;
};

template <class T>
class StructAdapter final : public StructField {
 public:
  explicit StructAdapter(T& s) : s_(s) {}
  void VisitFields(FieldVisitor& v) override { s_.Fields(v); }

 private:
  T& s_;
};

std::string RefTypeName(const std::type_info& type);

template <class T>
std::string RefAdapter<T>::TypeName() const {
  return RefTypeName(typeid(T));
}

}  // namespace detail

template <class T>
void FieldVisitor::Field(std::string_view name, T& value) {
  if constexpr (std::is_same_v<T, bool> || std::is_same_v<T, int32_t> || std::is_same_v<T, float> ||
                std::is_same_v<T, std::string> || std::is_same_v<T, Vec2> ||
                std::is_same_v<T, Vec3> || std::is_same_v<T, Vec4> || std::is_same_v<T, Rgba>) {
    Visit(name, value);
  } else if constexpr (std::is_enum_v<T>) {
    detail::EnumAdapter<T> a(value);
    Visit(name, static_cast<EnumField&>(a));
  } else if constexpr (std::is_same_v<T, ChildRef>) {
    detail::ChildRefAdapter a(value);
    Visit(name, static_cast<RefField&>(a));
  } else if constexpr (detail::IsRef<T>::value) {
    detail::RefAdapter<typename detail::IsRef<T>::Target> a(value);
    Visit(name, static_cast<RefField&>(a));
  } else if constexpr (detail::IsVector<T>::value) {
    detail::ListAdapter<typename detail::IsVector<T>::Element> a(value);
    Visit(name, static_cast<ListField&>(a));
  } else {
    detail::StructAdapter<T> a(value);
    Visit(name, static_cast<StructField&>(a));
  }
}

}  // namespace Engine

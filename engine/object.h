// Base of everything the engine can destroy, and Ref<T>, the non-owning handle to it.
//   1. Ref<ChaserEntity> leader = &entity;   // from any Object or contract it implements
//   2. if (leader) leader->GoDie();          // empty once the engine destroyed the object
//   3. leader.IsSet();                       // the plain test: only "never set" is empty
#pragma once

#include "engine/id_pool.h"

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <typeinfo>
#include <utility>
#include <vector>

namespace Engine {

class Object;

namespace detail {
// A slot per live object. A handle remembers the generation it saw, so a stale one fails its
// check instead of touching freed memory, also after the slot was given to a new object. 4 bytes
// a slot: every component of every crowd member has one.
inline IdPool g_objectSlots;

inline bool IsAlive(uint32_t slot, uint32_t generation) {
  return g_objectSlots.IsValid(slot, generation);
}

// dynamic_cast<To*>(from), worked out once per class of the object `from` points into: within
// every object of one class the distance between two of its parts is the same, and a door
// hands thousands of objects of one class to handles and fields of a contract's type.
template <class To, class From>
To* CachedCast(From* from) {
  using Byte = std::conditional_t<std::is_const_v<To>, const char, char>;
  thread_local const std::type_info* lastClass = nullptr;
  thread_local std::ptrdiff_t lastOffset = 0;
  const std::type_info& c = typeid(*from);
  if (&c == lastClass) return reinterpret_cast<To*>(reinterpret_cast<Byte*>(from) + lastOffset);
  To* to = dynamic_cast<To*>(from);
  if (to) {
    lastClass = &c;
    lastOffset = reinterpret_cast<const char*>(to) - reinterpret_cast<const char*>(from);
  }
  return to;
}
}  // namespace detail

// An immutable string shared by reference count: names, tags and ids are the same for every copy
// of a template, so ten thousand copies hold one text instead of ten thousand. 8 bytes.
class SharedText {
 public:
  SharedText() = default;
  explicit SharedText(std::string text) {
    if (!text.empty()) block_ = new Block{1, std::move(text)};
  }
  SharedText(const SharedText& o) : block_(o.block_) {
    if (block_) ++block_->refs;
  }
  SharedText(SharedText&& o) noexcept : block_(o.block_) { o.block_ = nullptr; }
  SharedText& operator=(SharedText o) noexcept {
    std::swap(block_, o.block_);
    return *this;
  }
  ~SharedText() {
    if (block_ && --block_->refs == 0) delete block_;
  }
  const std::string& Get() const { return block_ ? block_->text : Empty(); }

 private:
  struct Block {
    uint32_t refs;
    std::string text;
  };
  static const std::string& Empty() {
    static const std::string empty;
    return empty;
  }
  Block* block_ = nullptr;
};

class Object {
 public:
  Object();
  virtual ~Object();
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  // Scene objects and assets are named (NamedObject); a component's name is empty.
  virtual const std::string& Name() const;

  // Set once Destroy was asked for; the object itself goes at the end of the frame.
  bool IsDestroyRequested() const { return destroyRequested_; }

  uint32_t HandleSlot() const { return slot_; }
  // The slot's generation while the object lives: the pool keeps it, not every object.
  uint32_t HandleGeneration() const { return detail::g_objectSlots.Generation(slot_); }

 private:
  friend class World;
  friend void Destroy(Object& object);
  // The flag last: the bytes after it are left for a derived class's first small fields.
  // 13 bytes in all: every component of every crowd member is one.
  uint32_t slot_;
  bool destroyRequested_ = false;
};

// An object with a name of its own: scene objects and assets.
class NamedObject : public Object {
 public:
  const std::string& Name() const override { return name_.Get(); }
  void SetName(std::string name) { name_ = SharedText(std::move(name)); }
  void SetName(const SharedText& name) { name_ = name; }
  const SharedText& SharedName() const { return name_; }

 private:
  SharedText name_;
};

// Non-owning handle. T is an Object type or a contract that an Object implements.
template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* p) { Reset(p); }
  Ref(T& p) { Reset(&p); }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : ptr_(other.ptr_), slot_(other.slot_), generation_(other.generation_) {}

  // Empty when never set or when the engine has destroyed the object.
  explicit operator bool() const { return ptr_ != nullptr && detail::IsAlive(slot_, generation_); }
  // The plain test: empty only when never set (or cleared).
  bool IsSet() const { return ptr_ != nullptr; }
  // The object, or nullptr when empty.
  T* Get() const { return *this ? ptr_ : nullptr; }
  T* operator->() const {
    assert(*this && "use of an empty Ref");
    return ptr_;
  }
  T& operator*() const {
    assert(*this && "use of an empty Ref");
    return *ptr_;
  }
  // The object the handle was last set to, alive or not; for identity only.
  const void* Identity() const { return ptr_; }
  // The very handle `other` is, so alive exactly when it is: a loop over many handles to one
  // object checks the first alone.
  bool SameHandle(const Ref& other) const {
    return ptr_ == other.ptr_ && slot_ == other.slot_ && generation_ == other.generation_;
  }

  friend bool operator==(const Ref& a, const Ref& b) {
    return a.ptr_ == b.ptr_ && (a.ptr_ == nullptr || a.generation_ == b.generation_);
  }
  friend bool operator==(const Ref& a, const T* b) { return a.Get() == b; }

 private:
  template <class U>
  friend class Ref;

  void Reset(T* p) {
    ptr_ = p;
    if (!p) return;
    const Object* o;
    if constexpr (std::is_base_of_v<Object, T>) {
      o = p;
    } else {
      o = detail::CachedCast<const Object>(p);
    }
    if (o) {
      slot_ = o->HandleSlot();
      generation_ = o->HandleGeneration();
    } else {
      ptr_ = nullptr;  // not an engine object: nothing could ever tell when it dies
    }
  }

  T* ptr_ = nullptr;
  uint32_t slot_ = 0;
  uint32_t generation_ = 0;
};

// Asks the engine to destroy an object at the end of the current frame.
void Destroy(Object& object);

}  // namespace Engine

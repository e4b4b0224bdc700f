// A short list in a pooled block: a pointer and two 32-bit counts, 16 bytes where a vector takes
// 24. Every scene object keeps one for its components, and a crowd member is three objects.
//   1. PooledList<ComponentPtr> list;  list.reserve(3);  list.emplace_back(std::move(c));
//   2. for (const ComponentPtr& c : list) ...;  list.erase(list.begin() + i);
// The elements move when the list grows: T must move without throwing.
#pragma once

#include "engine/block_pool.h"

#include <cassert>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <new>
#include <type_traits>
#include <utility>

namespace Engine {

template <class T>
class PooledList {
  static_assert(std::is_nothrow_move_constructible_v<T>);
  static_assert(alignof(T) <= BlockPool::kStep, "pooled blocks are aligned to 8 bytes");

 public:
  using value_type = T;
  using iterator = T*;
  using const_iterator = const T*;

  PooledList() = default;
  PooledList(const PooledList&) = delete;
  PooledList& operator=(const PooledList&) = delete;
  ~PooledList() {
    clear();
    BlockPool::Free(data_, capacity_ * sizeof(T));
  }

  T* begin() { return data_; }
  T* end() { return data_ + size_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }
  size_t size() const { return size_; }
  size_t capacity() const { return capacity_; }
  bool empty() const { return size_ == 0; }
  T& operator[](size_t i) {
    assert(i < size_);
    return data_[i];
  }
  const T& operator[](size_t i) const {
    assert(i < size_);
    return data_[i];
  }
  T& back() {
    assert(size_ > 0);
    return data_[size_ - 1];
  }

  void reserve(size_t n) {
    if (n <= capacity_) return;
    assert(n <= std::numeric_limits<uint32_t>::max());
    T* fresh = static_cast<T*>(BlockPool::Allocate(n * sizeof(T)));
    for (uint32_t i = 0; i < size_; ++i) {
      ::new (fresh + i) T(std::move(data_[i]));
      data_[i].~T();
    }
    BlockPool::Free(data_, capacity_ * sizeof(T));
    data_ = fresh;
    capacity_ = static_cast<uint32_t>(n);
  }
  template <class... Args>
  T& emplace_back(Args&&... args) {
    if (size_ == capacity_) reserve(capacity_ == 0 ? 1 : size_t{capacity_} * 2);
    T* t = ::new (data_ + size_) T(std::forward<Args>(args)...);
    ++size_;
    return *t;
  }
  void push_back(T value) { emplace_back(std::move(value)); }
  void pop_back() {
    assert(size_ > 0);
    data_[--size_].~T();
  }
  // Keeps the order of the rest.
  T* erase(const T* at) {
    const auto i = static_cast<size_t>(at - data_);
    assert(i < size_);
    for (size_t k = i; k + 1 < size_; ++k) data_[k] = std::move(data_[k + 1]);
    pop_back();
    return data_ + i;
  }
  // Last first.
  void clear() {
    while (size_ > 0) pop_back();
  }

 private:
  T* data_ = nullptr;
  uint32_t size_ = 0;
  uint32_t capacity_ = 0;
};

}  // namespace Engine

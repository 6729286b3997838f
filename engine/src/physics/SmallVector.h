#pragma once
// A vector of trivially copyable values that keeps up to N of them in place and moves to the heap
// beyond that: the pieces of boxes and triangles, the physics world's most common shapes, then
// cost no allocation of their own. Once on the heap it stays there, keeping its capacity.

#include <algorithm>
#include <array>
#include <cstddef>
#include <span>
#include <type_traits>
#include <vector>

namespace kelvo::physics::detail {

template <class T, std::size_t N>
class SmallVector {
  static_assert(std::is_trivially_copyable_v<T>);

 public:
  SmallVector() = default;
  SmallVector(const SmallVector& o) { *this = o; }
  SmallVector& operator=(const SmallVector& o) {
    if (this == &o)
      return *this;
    assign(o.begin(), o.end());
    return *this;
  }

  std::size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T* data() { return data_; }
  const T* data() const { return data_; }
  T* begin() { return data_; }
  T* end() { return data_ + size_; }
  const T* begin() const { return data_; }
  const T* end() const { return data_ + size_; }
  T& operator[](std::size_t i) { return data_[i]; }
  const T& operator[](std::size_t i) const { return data_[i]; }
  operator std::span<const T>() const { return {data_, size_}; }

  /// New elements are value-initialised.
  void resize(std::size_t n) {
    if (data_ == inline_.data() && n <= N) {
      for (std::size_t i = size_; i < n; ++i)
        inline_[i] = T{};
    } else {
      if (data_ == inline_.data())
        heap_.assign(inline_.begin(), inline_.begin() + static_cast<std::ptrdiff_t>(size_));
      heap_.resize(n);
      data_ = heap_.data();
    }
    size_ = n;
  }
  /// Room for n without moving again; beyond N that moves to the heap at once.
  void reserve(std::size_t n) {
    if (n <= N && data_ == inline_.data())
      return;
    if (data_ == inline_.data())
      heap_.assign(inline_.begin(), inline_.begin() + static_cast<std::ptrdiff_t>(size_));
    heap_.reserve(n);
    data_ = heap_.data();
  }
  void clear() { resize(0); }
  void push_back(const T& v) {
    resize(size_ + 1);
    data_[size_ - 1] = v;
  }
  void assign(const T* first, const T* last) {
    resize(static_cast<std::size_t>(last - first));
    std::copy(first, last, data_);
  }

 private:
  // The in-place storage comes first: data_ points into it from construction on.
  std::array<T, N> inline_{};
  T* data_ = inline_.data();
  std::size_t size_ = 0;
  std::vector<T> heap_;
};

}  // namespace kelvo::physics::detail

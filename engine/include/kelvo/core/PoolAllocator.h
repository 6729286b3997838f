#pragma once
// A standard allocator over SmallBlockPool, for containers and shared blocks that are made and
// dropped with the objects of a scene (component lists, mesh attributes).

#include <cstddef>
#include <new>

#include "kelvo/core/SmallBlockPool.h"

namespace kelvo {

template <class T>
class PoolAllocator {
 public:
  using value_type = T;
  static_assert(alignof(T) <= SmallBlockPool::kGranule, "the pool aligns to its granule only");

  PoolAllocator() = default;
  template <class U>
  PoolAllocator(const PoolAllocator<U>&) noexcept {}

  T* allocate(std::size_t n) {
    if (n > static_cast<std::size_t>(-1) / sizeof(T))
      throw std::bad_array_new_length();
    return static_cast<T*>(SmallBlockPool::Allocate(n * sizeof(T)));
  }
  void deallocate(T* p, std::size_t n) noexcept { SmallBlockPool::Free(p, n * sizeof(T)); }

  template <class U>
  friend bool operator==(const PoolAllocator&, const PoolAllocator<U>&) noexcept {
    return true;
  }
};

}  // namespace kelvo

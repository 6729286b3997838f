#pragma once
// Storage for the many small blocks a scene makes and drops together (component and child
// lists, mesh attributes, the links between a level's stickables): free lists by size class,
// per thread, carved from 64 KB chunks. A level load makes thousands of such blocks of a few
// sizes and a retry frees them all; the next load takes the same blocks back, in address order,
// instead of going through the general heap. Chunks are kept for the life of the program, so the
// pool holds the peak of each size class; a block freed on another thread than the one that
// made it joins that thread's lists. A thread that ends hands its lists to the next thread that
// starts without any, so workers made again and again share one peak. Blocks above
// kLargest bytes, and every block in address-sanitizer builds (so use after free is still
// caught), come from the global operator new.

#include <cstddef>

namespace kelvo {

class SmallBlockPool {
 public:
  static constexpr std::size_t kGranule = 16;  // block sizes are multiples; blocks are as aligned
  static constexpr std::size_t kLargest = 2048;

  /// A block of at least `size` bytes, aligned to kGranule.
  static void* Allocate(std::size_t size);
  /// Gives back a block of Allocate(size); `size` must be the one it was asked with.
  static void Free(void* block, std::size_t size) noexcept;
  /// False in builds where every block comes from the global operator new.
  static bool Pools();
};

}  // namespace kelvo

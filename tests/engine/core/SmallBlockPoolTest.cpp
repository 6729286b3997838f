#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <thread>
#include <vector>

#include "kelvo/core/PoolAllocator.h"
#include "kelvo/core/SmallBlockPool.h"

namespace kelvo {
namespace {

// Blocks of every kind of size are aligned, and each holds its whole size without touching
// another live block (a size rounded down to its class would overlap the next block).
TEST(SmallBlockPoolTest, LiveBlocksAreAlignedAndApart) {
  const std::size_t sizes[] = {0, 1, 15, 16, 17, 100, 2047, 2048, 2049, 5000};
  struct Live {
    unsigned char* block;
    std::size_t size;
    unsigned char fill;
  };
  std::vector<Live> live;
  for (int round = 0; round < 20; ++round) {
    for (const std::size_t size : sizes) {
      auto* p = static_cast<unsigned char*>(SmallBlockPool::Allocate(size));
      ASSERT_NE(p, nullptr);
      EXPECT_EQ(reinterpret_cast<std::uintptr_t>(p) % SmallBlockPool::kGranule, 0u);
      const auto fill = static_cast<unsigned char>(live.size());
      std::memset(p, fill, size);
      live.push_back({p, size, fill});
    }
  }
  for (const Live& l : live) {
    for (std::size_t i = 0; i < l.size; ++i)
      ASSERT_EQ(l.block[i], l.fill) << "a block of " << l.size << " bytes was overwritten";
    SmallBlockPool::Free(l.block, l.size);
  }
}

// Freed blocks of a size come back before new ones are carved, lowest address first whatever
// the order they were freed in, so what is made next lies in the order it is made.
TEST(SmallBlockPoolTest, FreedBlocksComeBackInAddressOrder) {
  if (!SmallBlockPool::Pools())
    GTEST_SKIP() << "blocks come from the global operator new in this build";
  constexpr std::size_t kSize = 1960;  // a size class nothing else in these tests uses
  std::vector<void*> blocks;
  for (int i = 0; i < 300; ++i)
    blocks.push_back(SmallBlockPool::Allocate(kSize));
  std::vector<void*> freed = blocks;
  std::reverse(freed.begin(), freed.end());
  std::rotate(freed.begin(), freed.begin() + 100, freed.end());
  for (void* p : freed)
    SmallBlockPool::Free(p, kSize);
  std::vector<void*> again;
  for (std::size_t i = 0; i < blocks.size(); ++i)
    again.push_back(SmallBlockPool::Allocate(kSize));
  EXPECT_TRUE(std::is_sorted(again.begin(), again.end(), std::less<>()));
  std::sort(blocks.begin(), blocks.end(), std::less<>());
  EXPECT_EQ(again, blocks);
  for (void* p : again)
    SmallBlockPool::Free(p, kSize);
}

// A container made on one thread may be dropped on another.
TEST(SmallBlockPoolTest, StorageMayChangeThreads) {
  using Ints = std::vector<int, PoolAllocator<int>>;
  Ints made;
  std::thread worker([&made] {
    for (int i = 0; i < 1000; ++i)
      made.push_back(i);
  });
  worker.join();
  Ints copy = made;
  ASSERT_EQ(copy.size(), 1000u);
  EXPECT_EQ(copy[999], 999);
  std::thread dropper([m = std::move(made)]() mutable { m = Ints{}; });
  dropper.join();
  copy.assign(2000, 7);
  EXPECT_EQ(copy.back(), 7);
}

// What a thread that ended had freed is taken over by the next thread, rather than held unused
// for the life of the program: a stats run makes and joins its workers again and again.
TEST(SmallBlockPoolTest, AThreadThatEndsLeavesItsBlocksToTheNext) {
  if (!SmallBlockPool::Pools())
    GTEST_SKIP() << "blocks come from the global operator new in this build";
  constexpr std::size_t kSize = 1900;  // a size class nothing else in these tests uses
  // On a thread of its own: takes 20 blocks, gives them back, ends.
  const auto blocksOfAThread = [] {
    std::vector<void*> blocks;
    std::thread([&blocks] {
      for (int i = 0; i < 20; ++i)
        blocks.push_back(SmallBlockPool::Allocate(kSize));
      for (void* p : blocks)
        SmallBlockPool::Free(p, kSize);
    }).join();
    return blocks;
  };
  std::vector<void*> first = blocksOfAThread();
  std::vector<void*> second = blocksOfAThread();
  std::sort(first.begin(), first.end());
  std::sort(second.begin(), second.end());
  EXPECT_EQ(second, first);
}

}  // namespace
}  // namespace kelvo

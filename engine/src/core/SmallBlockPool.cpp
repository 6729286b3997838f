#include "kelvo/core/SmallBlockPool.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <mutex>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define KELVO_POOL_BYPASS 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KELVO_POOL_BYPASS 1
#endif
#endif

namespace kelvo {
#ifndef KELVO_POOL_BYPASS
namespace {

constexpr std::size_t kClasses = SmallBlockPool::kLargest / SmallBlockPool::kGranule;
constexpr std::size_t kChunkBytes = 64 * 1024;
// Frees of one size class in a row after which the next allocation sorts its free blocks.
constexpr std::uint32_t kSortAfter = 64;
static_assert(__STDCPP_DEFAULT_NEW_ALIGNMENT__ >= SmallBlockPool::kGranule);

// The free blocks of a size class, as a stack of addresses: taking one reads the stack, not
// the block, which after a level's worth of frees is rarely in the cache.
struct FreeStack {
  void** blocks;
  std::uint32_t count;
  std::uint32_t capacity;
  std::uint32_t unsorted;  // blocks pushed since the stack was last put in address order
};

// Plain data, so a thread's lists need no constructor or destructor: chunks outlive every
// thread (a block may be freed on another thread than the one that made it).
struct Lists {
  FreeStack free[kClasses];
  std::byte* next;  // the unused rest of the current chunk
  std::byte* end;
};

thread_local constinit Lists lists{};

// A thread that ends leaves its chunk and free blocks here for the next thread that starts
// with none, so threads made and joined again and again (a stats run's workers) reuse one
// another's blocks instead of each holding its own peak for the life of the program.
struct Orphans {
  std::mutex mutex;
  std::vector<Lists> lists;
};
Orphans& TheOrphans() {
  static Orphans* orphans = new Orphans;  // never destroyed: threads may end after main's exit
  return *orphans;
}

bool Empty(const Lists& l) {
  if (l.next || l.end)
    return false;
  for (const FreeStack& f : l.free)
    if (f.blocks)
      return false;
  return true;
}

// Registered on a thread's first chunk or free stack; its destructor hands the lists on.
struct HandBack {
  bool armed = false;
  ~HandBack() {
    if (Empty(lists))
      return;
    Orphans& o = TheOrphans();
    const std::lock_guard lock(o.mutex);
    o.lists.push_back(lists);
    lists = Lists{};
  }
};
thread_local HandBack handBack;

// On a thread's first slow path: take over a thread's lists that ended, if there are any.
void Adopt(Lists& l) {
  if (handBack.armed)
    return;
  handBack.armed = true;
  if (!Empty(l))
    return;
  Orphans& o = TheOrphans();
  const std::lock_guard lock(o.mutex);
  if (o.lists.empty())
    return;
  l = o.lists.back();
  o.lists.pop_back();
}

}  // namespace
#endif

void* SmallBlockPool::Allocate(std::size_t size) {
#ifdef KELVO_POOL_BYPASS
  return ::operator new(size);
#else
  if (size > kLargest)
    return ::operator new(size);
  const std::size_t c = size == 0 ? 0 : (size - 1) / kGranule;
  Lists& l = lists;
  if (FreeStack& f = l.free[c]; f.count > 0) {
    // After a level's worth of frees, blocks are handed out in address order again, so the
    // objects made next lie together in the order they are made (as a fresh heap would give).
    if (f.unsorted >= kSortAfter && f.unsorted * 2 >= f.count) {
      std::sort(f.blocks, f.blocks + f.count, std::greater<>());
      f.unsorted = 0;
    }
    return f.blocks[--f.count];
  }
  if (!handBack.armed) {
    Adopt(l);
    if (FreeStack& f = l.free[c]; f.count > 0)
      return f.blocks[--f.count];
  }
  const std::size_t bytes = (c + 1) * kGranule;
  if (static_cast<std::size_t>(l.end - l.next) < bytes) {
    // The old chunk's rest (less than one largest block) is left unused.
    l.next = static_cast<std::byte*>(::operator new(kChunkBytes));
    l.end = l.next + kChunkBytes;
  }
  void* block = l.next;
  l.next += bytes;
  return block;
#endif
}

void SmallBlockPool::Free(void* block, std::size_t size) noexcept {
  if (!block)
    return;
#ifdef KELVO_POOL_BYPASS
  (void)size;
  ::operator delete(block);
#else
  if (size > kLargest) {
    ::operator delete(block);
    return;
  }
  const std::size_t c = size == 0 ? 0 : (size - 1) / kGranule;
  Lists& l = lists;
  if (!handBack.armed)
    Adopt(l);
  FreeStack& f = l.free[c];
  if (f.count == f.capacity) {
    const std::uint32_t capacity = f.capacity ? 2 * f.capacity : 256;
    auto* grown = static_cast<void**>(::operator new(capacity * sizeof(void*), std::nothrow));
    if (!grown)
      return;  // out of memory: the block stays unused rather than fail a free
    std::copy(f.blocks, f.blocks + f.count, grown);
    ::operator delete(f.blocks);
    f.blocks = grown;
    f.capacity = capacity;
  }
  f.blocks[f.count++] = block;
  ++f.unsorted;
#endif
}

bool SmallBlockPool::Pools() {
#ifdef KELVO_POOL_BYPASS
  return false;
#else
  return true;
#endif
}

}  // namespace kelvo

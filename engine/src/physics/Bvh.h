#pragma once
// A bounding-volume tree over item boxes (item i = box i), four children to a node, built by
// binned surface-area splits and refitted in place when boxes move: all at once, or one item at a
// time up its path to the root. An item can also leave without a rebuild (its place stays empty
// until the next Build). A node holds its children's boxes side by side, so one visit tests all
// four against a query together; a child is another node or an item, whose box sits in the lane
// (a leaf test chases no pointer). Parents come before their children in the node array. Every
// item carries a mask (all bits until SetMasks) and every lane the union of the masks under it,
// so a masked query skips the subtrees that hold nothing it asks for.

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "physics/ConvexPiece.h"

#if defined(__SSE__)
#include <xmmintrin.h>
#endif

namespace kelvo::physics::detail {

class Bvh {
 public:
  static constexpr int kWidth = 4;
  /// Four floats or four lane flags (0 or all bits), one per child of a node.
  using Lanes = float __attribute__((vector_size(16)));
  using LaneFlags = std::int32_t __attribute__((vector_size(16)));
  using LaneMasks = std::uint32_t __attribute__((vector_size(16)));

  /// A node's children: their boxes and masks side by side. A child is a node (>= 0) or an item
  /// (~item); an empty lane has an empty box and mask 0, so it passes no query.
  struct alignas(16) Node {
    Lanes minX, minY, minZ, maxX, maxY, maxZ;
    LaneMasks mask;
    int child[kWidth];
    int parent = -1;
    int lane = 0;  // which lane of the parent is this node
  };

  void Build(const std::vector<Aabb>& boxes);
  /// Recomputes node boxes from the items' current boxes (same items as the last Build, less
  /// the removed ones).
  void Refit(const std::vector<Aabb>& boxes);
  /// Gives one item a new box and refits the nodes on its path to the root.
  void Move(int item, const Aabb& box);
  /// Drops `item`; the highest-numbered item, `last`, takes its number (as a swap-and-pop of the
  /// boxes does).
  void RemoveSwapLast(int item, int last);
  /// Items numbered now (built in, less the removed ones).
  int Items() const { return static_cast<int>(where_.size()); }
  /// Items built into the tree, and how many of them have been removed since.
  int BuiltItems() const { return built_; }
  int RemovedItems() const { return removed_; }
  /// Gives every item numbered now its mask (per item number) and the nodes their unions.
  void SetMasks(const std::vector<std::uint32_t>& masks);

  /// Calls visit(item) for every item whose box overlaps `box` and whose mask shares a bit with
  /// `mask`.
  template <class F>
  void Query(const Aabb& box, F&& visit, std::uint32_t mask = ~0u) const {
    QueryBox<false>(box, visit, mask);
  }

 private:
  template <bool kFetchAhead, class F>
  void QueryBox(const Aabb& box, F& visit, std::uint32_t mask) const {
    const Lanes loX = Splat(box.min.x), loY = Splat(box.min.y), loZ = Splat(box.min.z);
    const Lanes hiX = Splat(box.max.x), hiY = Splat(box.max.y), hiZ = Splat(box.max.z);
    const auto overlaps = [&](const Node& n) {
      return (n.minX <= hiX) & (n.maxX >= loX) & (n.minY <= hiY) & (n.maxY >= loY) &
             (n.minZ <= hiZ) & (n.maxZ >= loZ);
    };
    Traverse<kFetchAhead>(overlaps, visit, mask);
  }

 public:
  /// Calls visit(item) for every item whose box, grown by `grow`, the segment from `origin` along
  /// `dir` over `length` touches, and whose mask shares a bit with `mask`.
  template <class F>
  void QuerySegment(const Vector3& origin, const Vector3& dir, float length, const Vector3& grow,
                    F&& visit, std::uint32_t mask = ~0u) const {
    // A segment along an axis (a tap's sweep into the board) sweeps out a box: tested as one,
    // grown by a margin far above the rounding of either test, so it passes every lane the
    // general test below passes (and a few more that touch within that margin). Such a segment
    // runs through every depth of the board, meeting many nodes the frames between taps have
    // pushed out of the cache: they are fetched as they go on the stack.
    if (int(dir.x == 0.f) + int(dir.y == 0.f) + int(dir.z == 0.f) == 2) {
      const Vector3 end = origin + dir * length;
      const Vector3 far = glm::max(glm::abs(origin), glm::abs(end));
      const Vector3 margin = grow + 1e-6f * (1.f + far + grow);
      QueryBox<true>({glm::min(origin, end) - margin, glm::max(origin, end) + margin}, visit, mask);
      return;
    }
    const Vector3 inv(SafeInverse(dir.x), SafeInverse(dir.y), SafeInverse(dir.z));
    const auto touches = [&](const Node& n) {
      const Lanes* mins[3] = {&n.minX, &n.minY, &n.minZ};
      const Lanes* maxs[3] = {&n.maxX, &n.maxY, &n.maxZ};
      Lanes t0 = Splat(0.f), t1 = Splat(length);
      LaneFlags outside = {0, 0, 0, 0};
      for (int k = 0; k < 3; ++k) {
        const Lanes lo = *mins[k] - Splat(grow[k]), hi = *maxs[k] + Splat(grow[k]);
        const Lanes o = Splat(origin[k]);
        if (dir[k] == 0.f) {
          outside |= (o < lo) | (o > hi);
          continue;
        }
        const Lanes a = (lo - o) * Splat(inv[k]), c = (hi - o) * Splat(inv[k]);
        const LaneFlags swap = a > c;
        const Lanes near = Select(swap, c, a), far = Select(swap, a, c);
        // As std::max(t0, near) and std::min(t1, far): a NaN leaves the bound as it was.
        t0 = Select(t0 < near, near, t0);
        t1 = Select(far < t1, far, t1);
      }
      return ~(outside | (t0 > t1));
    };
    Traverse<false>(touches, visit, mask);
  }

 private:
  // Deep enough for any build: splits turn to medians below kSahDepth, so no path is longer
  // than kSahDepth + 16 nodes, each leaving at most three siblings on the stack.
  static constexpr int kSahDepth = 24;
  static constexpr int kStack = 3 * (kSahDepth + 17) + 1;
  static constexpr int kEmptyLane = -0x7fffffff - 1;

  static Lanes Splat(float v) { return Lanes{v, v, v, v}; }
  static Lanes Select(LaneFlags m, Lanes yes, Lanes no) {
    return Lanes((LaneFlags(yes) & m) | (LaneFlags(no) & ~m));
  }
  static unsigned Bits(LaneFlags m) {
#if defined(__SSE__)
    return unsigned(_mm_movemask_ps(__m128(m)));
#else
    return unsigned(m[0] & 1) | unsigned(m[1] & 2) | unsigned(m[2] & 4) | unsigned(m[3] & 8);
#endif
  }
  /// Which lanes hold a negative number.
  static unsigned SignBits(LaneFlags m) {
#if defined(__SSE__)
    return unsigned(_mm_movemask_ps(__m128(m)));
#else
    return unsigned(m[0] < 0) | unsigned(m[1] < 0) << 1 | unsigned(m[2] < 0) << 2 |
           unsigned(m[3] < 0) << 3;
#endif
  }
  static float SafeInverse(float v) {
    return v == 0.f ? 0.f : 1.f / v;
  }

  /// Calls visit(item) for every item in a lane that passes `test` (flags per lane of a node)
  /// and shares a bit of `mask`, under lanes that all passed it too.
  template <bool kFetchAhead, class T, class F>
  void Traverse(const T& test, F& visit, std::uint32_t mask) const {
    if (nodes_.empty())
      return;
    const LaneMasks wanted = {mask, mask, mask, mask};
    // Room for the four lanes a node writes before keeping those that passed.
    int stack[kStack + kWidth];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
      const Node& node = nodes_[std::size_t(stack[--top])];
      const unsigned pass =
          Bits(test(node) & LaneFlags((node.mask & wanted) != LaneMasks{0, 0, 0, 0}));
      // Items are negative: the children's sign bits tell them from nodes without a branch per
      // lane. The nodes go on the stack in lane order, as the items are visited, so the order of
      // the visits is the one a lane-by-lane walk gives.
      LaneFlags children;
      __builtin_memcpy(&children, node.child, sizeof(children));
      const unsigned items = pass & SignBits(children);
      const unsigned inner = pass & ~items;
      for (int lane = 0; lane < kWidth; ++lane) {
        stack[top] = node.child[lane];
        top += int(inner >> lane & 1u);
      }
      for (unsigned m = inner; kFetchAhead && m != 0; m &= m - 1) {
        const char* at =
            reinterpret_cast<const char*>(&nodes_[std::size_t(node.child[__builtin_ctz(m)])]);
        __builtin_prefetch(at);
        __builtin_prefetch(at + 64);
        __builtin_prefetch(at + sizeof(Node) - 1);
      }
      for (unsigned m = items; m != 0; m &= m - 1)
        visit(~node.child[__builtin_ctz(m)]);
    }
  }

  struct Range {
    int first = 0;
    int count = 0;
    float area = 0.f;
  };
  int BuildNode(const std::vector<Aabb>& boxes, int first, int count, int depth);
  Range RangeOf(const std::vector<Aabb>& boxes, int first, int count) const;
  /// Reorders the range's items into two parts; returns them.
  std::pair<Range, Range> Split(const std::vector<Aabb>& boxes, int first, int count, bool median);
  void SetLane(Node& node, int lane, const Aabb& box, std::uint32_t mask);
  /// Writes the union of `node`'s lanes into its lane of the parent; false when that lane was
  /// so already (or there is no parent).
  bool FitIntoParent(int node);
  /// Refits the lanes on the path from `node` to the root.
  void RefitUp(int node);

  struct Place {
    int node = -1;
    int lane = 0;
  };
  std::vector<Node> nodes_;
  std::vector<int> order_;    // item numbers, reordered by the build's splits
  std::vector<Place> where_;  // per item number: its lane
  /// An item's box and its centre as lanes (x, y, z, 0), for the build's binning.
  struct BuildItem {
    Lanes min, max, centre;
  };
  std::vector<BuildItem> items_;  // per item number, while building
  int built_ = 0;
  int removed_ = 0;
};

}  // namespace kelvo::physics::detail

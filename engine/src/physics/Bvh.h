#pragma once
// A bounding-volume tree over item boxes (item i = box i), built by binned surface-area splits
// and refitted in place when boxes move: all at once, or one item at a time up its path to the
// root. An item can also leave without a rebuild (its place stays empty until the next Build).
// Parents come before their children in the node array. Every item carries a mask (all bits
// until SetMasks) and every node the union of its items' masks, so a masked query skips the
// subtrees that hold nothing it asks for.

#include <algorithm>
#include <cstdint>
#include <utility>
#include <vector>

#include "physics/ConvexPiece.h"

namespace kelvo::physics::detail {

class Bvh {
 public:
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
  int Items() const { return static_cast<int>(positionOf_.size()); }
  /// Items built into the tree, and how many of them have been removed since.
  int BuiltItems() const { return static_cast<int>(items_.size()); }
  int RemovedItems() const { return removed_; }
  /// Gives every item numbered now its mask (per item number) and the nodes their unions.
  void SetMasks(const std::vector<std::uint32_t>& masks);

  /// Calls visit(item) for every item whose box overlaps `box` and whose mask shares a bit with
  /// `mask`.
  template <class F>
  void Query(const Aabb& box, F&& visit, std::uint32_t mask = ~0u) const {
    if (nodes_.empty())
      return;
    int stack[kMaxDepth];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
      const Node& node = nodes_[stack[--top]];
      if (!(node.mask & mask) || !node.box.Overlaps(box))
        continue;
      if (node.count > 0) {
        for (int i = node.first; i < node.first + node.count; ++i) {
          if ((itemMasks_[i] & mask) && itemBoxes_[i].Overlaps(box))
            visit(items_[i]);
        }
      } else if (top + 2 <= kMaxDepth) {
        stack[top++] = node.right;
        stack[top++] = node.left;
      }
    }
  }

  /// Calls visit(item) for every item whose box, grown by `grow`, the segment from `origin` along
  /// `dir` over `length` touches, and whose mask shares a bit with `mask`.
  template <class F>
  void QuerySegment(const Vector3& origin, const Vector3& dir, float length, const Vector3& grow,
                    F&& visit, std::uint32_t mask = ~0u) const {
    if (nodes_.empty())
      return;
    const Vector3 inv(SafeInverse(dir.x), SafeInverse(dir.y), SafeInverse(dir.z));
    if (dir.x == 0.f && dir.y == 0.f) {
      // Along z alone (a tap's ray and sweep through the board): x and y are range tests. The
      // same comparisons as the general test below, in the same order.
      const auto alongZ = [&](const Aabb& b) {
        if (origin.x < b.min.x - grow.x || origin.x > b.max.x + grow.x ||
            origin.y < b.min.y - grow.y || origin.y > b.max.y + grow.y) {
          return false;
        }
        float a = (b.min.z - grow.z - origin.z) * inv.z, c = (b.max.z + grow.z - origin.z) * inv.z;
        if (a > c)
          std::swap(a, c);
        return !(std::max(0.f, a) > std::min(length, c));
      };
      Traverse(alongZ, visit, mask);
      return;
    }
    const auto touches = [&](const Aabb& b) {
      float t0 = 0.f, t1 = length;
      for (int k = 0; k < 3; ++k) {
        const float lo = b.min[k] - grow[k], hi = b.max[k] + grow[k];
        if (dir[k] == 0.f) {
          if (origin[k] < lo || origin[k] > hi)
            return false;
          continue;
        }
        float a = (lo - origin[k]) * inv[k], c = (hi - origin[k]) * inv[k];
        if (a > c)
          std::swap(a, c);
        t0 = std::max(t0, a);
        t1 = std::min(t1, c);
        if (t0 > t1)
          return false;
      }
      return true;
    };
    Traverse(touches, visit, mask);
  }

 private:
  static constexpr int kMaxDepth = 128;
  static constexpr int kLeafSize = 8;
  struct Node {
    Aabb box;
    int left = -1;
    int right = -1;
    int first = 0;
    int count = 0;  // > 0: a leaf
    int parent = -1;
    std::uint32_t mask = ~0u;  // the union of the masks of the items under it
  };
  static float SafeInverse(float v) { return v == 0.f ? 0.f : 1.f / v; }
  /// Calls visit(item) for every item whose box, and whose every enclosing node's box, passes
  /// `test`, and whose mask shares a bit with `mask`.
  template <class T, class F>
  void Traverse(const T& test, F& visit, std::uint32_t mask) const {
    int stack[kMaxDepth];
    int top = 0;
    stack[top++] = 0;
    while (top > 0) {
      const Node& node = nodes_[stack[--top]];
      if (!(node.mask & mask) || !test(node.box))
        continue;
      if (node.count > 0) {
        for (int i = node.first; i < node.first + node.count; ++i) {
          if ((itemMasks_[i] & mask) && test(itemBoxes_[i]))
            visit(items_[i]);
        }
      } else if (top + 2 <= kMaxDepth) {
        stack[top++] = node.right;
        stack[top++] = node.left;
      }
    }
  }
  int BuildRange(const std::vector<Aabb>& boxes, int first, int count, int depth);
  /// Recomputes the boxes and masks of `node` and of its ancestors.
  void RefitUp(int node);
  /// The box and mask of `node` from its items or children.
  void Fit(Node& node) const;

  std::vector<Node> nodes_;
  std::vector<int> items_;       // item numbers in leaf order; -1 where an item was removed
  std::vector<Aabb> itemBoxes_;  // items' boxes in leaf order, for a cache-friendly scan
  std::vector<std::uint32_t> itemMasks_;  // items' masks in leaf order; 0 where removed
  std::vector<int> leafAt_;               // per leaf-order position: its leaf node
  std::vector<int> positionOf_;           // per item number: its leaf-order position
  int removed_ = 0;
};

}  // namespace kelvo::physics::detail

#include "physics/Bvh.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <numeric>

namespace kelvo::physics::detail {

namespace {

constexpr int kBins = 12;
constexpr float kInf = std::numeric_limits<float>::infinity();

Aabb EmptyBox() {
  return {Vector3(kInf), Vector3(-kInf)};
}

/// Half the surface area; flat boxes (the board's slabs) still compare by their faces.
float HalfArea(const Aabb& b) {
  const Vector3 e = glm::max(b.max - b.min, Vector3(0.f));
  return e.x * e.y + e.y * e.z + e.z * e.x;
}

/// The bin of a centre coordinate; a non-finite position (NaN, or infinity over an infinite
/// extent) goes to bin 0 instead of becoming an out-of-range index.
int BinOf(float c, float lo, float extent) {
  const float t = (c - lo) / extent * float(kBins);
  if (!(t > 0.f))
    return 0;
  return t >= float(kBins - 1) ? kBins - 1 : int(t);
}

/// A sort key that orders NaN before every number, so sorting stays a strict weak order.
float SortKey(float v) {
  return v == v ? v : -std::numeric_limits<float>::infinity();
}

}  // namespace

void Bvh::Build(const std::vector<Aabb>& boxes) {
  nodes_.clear();
  removed_ = 0;
  built_ = int(boxes.size());
  order_.resize(boxes.size());
  std::iota(order_.begin(), order_.end(), 0);
  where_.assign(boxes.size(), Place{});
  if (boxes.empty())
    return;
  // Every split reads the boxes and centres again: laid out once as lanes, the centre worked
  // out as Aabb::Centre does.
  items_.resize(boxes.size());
  for (std::size_t i = 0; i < boxes.size(); ++i) {
    const Aabb& b = boxes[i];
    BuildItem& item = items_[i];
    item.min = Lanes{b.min.x, b.min.y, b.min.z, 0.f};
    item.max = Lanes{b.max.x, b.max.y, b.max.z, 0.f};
    item.centre = (item.min + item.max) * Splat(0.5f);
  }
  nodes_.reserve(boxes.size() / 2 + 1);
  BuildNode(boxes, 0, int(boxes.size()), 0);
}

int Bvh::BuildNode(const std::vector<Aabb>& boxes, int first, int count, int depth) {
  const int index = int(nodes_.size());
  Node empty;
  empty.minX = empty.minY = empty.minZ = Splat(kInf);
  empty.maxX = empty.maxY = empty.maxZ = Splat(-kInf);
  empty.mask = LaneMasks{0, 0, 0, 0};
  std::fill(std::begin(empty.child), std::end(empty.child), kEmptyLane);
  nodes_.push_back(empty);

  // The lanes: the items themselves when they fit, else the range split again and again, the
  // part of largest area first (of most items below kSahDepth, where splits are medians). The
  // whole range is split first whatever its area, so that is not worked out.
  std::array<Range, kWidth> lanes;
  int n = 0;
  if (count <= kWidth) {
    for (int i = 0; i < count; ++i)
      lanes[std::size_t(n++)] = {first + i, 1, 0.f};
  } else {
    const bool median = depth >= kSahDepth;
    lanes[std::size_t(n++)] = {first, count, 0.f};
    while (n < kWidth) {
      int pick = -1;
      for (int k = 0; k < n; ++k) {
        const Range& r = lanes[std::size_t(k)];
        if (r.count < 2)
          continue;
        if (pick < 0 || (median ? r.count > lanes[std::size_t(pick)].count
                                : r.area > lanes[std::size_t(pick)].area)) {
          pick = k;
        }
      }
      if (pick < 0)
        break;
      const Range r = lanes[std::size_t(pick)];
      const auto [low, high] = Split(boxes, r.first, r.count, median);
      lanes[std::size_t(pick)] = low;
      lanes[std::size_t(n++)] = high;
    }
  }
  for (int k = 0; k < n; ++k) {
    const Range& r = lanes[std::size_t(k)];
    if (r.count == 1) {
      const int item = order_[std::size_t(r.first)];
      SetLane(nodes_[std::size_t(index)], k, boxes[std::size_t(item)], ~0u);
      nodes_[std::size_t(index)].child[k] = ~item;
      where_[std::size_t(item)] = {index, k};
      continue;
    }
    const int child = BuildNode(boxes, r.first, r.count, depth + 1);
    nodes_[std::size_t(child)].parent = index;
    nodes_[std::size_t(child)].lane = k;
    nodes_[std::size_t(index)].child[k] = child;
    FitIntoParent(child);
  }
  return index;
}

Bvh::Range Bvh::RangeOf(const std::vector<Aabb>& boxes, int first, int count) const {
  Aabb box = EmptyBox();
  for (int i = first; i < first + count; ++i)
    box.Grow(boxes[std::size_t(order_[std::size_t(i)])]);
  return {first, count, HalfArea(box)};
}

std::pair<Bvh::Range, Bvh::Range> Bvh::Split(const std::vector<Aabb>& boxes, int first, int count,
                                             bool median) {
  int* const begin = order_.data() + first;
  int* const end = begin + count;
  // The lanes follow Aabb::Grow's min and max (a NaN never replaces the bound it meets).
  const auto lower = [](Lanes acc, Lanes v) { return Select(v < acc, v, acc); };
  const auto upper = [](Lanes acc, Lanes v) { return Select(acc < v, v, acc); };
  Lanes cLo = Splat(kInf), cHi = Splat(-kInf);
  for (const int* it = begin; it != end; ++it) {
    const Lanes c = items_[std::size_t(*it)].centre;
    cLo = lower(cLo, c);
    cHi = upper(cHi, c);
  }

  // Binned surface-area split, the three axes binned in one pass; a median split where the bins
  // cannot separate the centres. A side's bounds are the union of its bins' (min and max give
  // the same whatever the grouping), so its area needs no pass of its own.
  float lo[3], extent[3];
  bool binned[3];
  bool any = false;
  for (int axis = 0; axis < 3; ++axis) {
    lo[axis] = cLo[axis];
    extent[axis] = cHi[axis] - lo[axis];
    binned[axis] = !median && extent[axis] > 1e-9f;
    any = any || binned[axis];
  }
  float bestCost = kInf, bestLow = 0.f, bestHigh = 0.f;
  int bestAxis = -1, bestBin = 0;
  if (any) {
    // Per axis and bin: the bounds as lanes, and the count. BinOf's arithmetic, lane by lane.
    // A bin is set up when first met (used: a bit per bin), so a small range touches only the
    // few bins it fills.
    std::array<std::array<Lanes, kBins>, 3> binMin, binMax;
    std::array<std::array<int, kBins>, 3> n;
    unsigned used[3] = {0u, 0u, 0u};
    const Lanes loLanes = {lo[0], lo[1], lo[2], 0.f};
    const Lanes extentLanes = {binned[0] ? extent[0] : 1.f, binned[1] ? extent[1] : 1.f,
                               binned[2] ? extent[2] : 1.f, 1.f};
    for (const int* it = begin; it != end; ++it) {
      const BuildItem& item = items_[std::size_t(*it)];
      const Lanes t = (item.centre - loLanes) / extentLanes * Splat(float(kBins));
      for (int axis = 0; axis < 3; ++axis) {
        if (!binned[axis])
          continue;
        const float ta = t[axis];
        const int k = !(ta > 0.f) ? 0 : (ta >= float(kBins - 1) ? kBins - 1 : int(ta));
        Lanes& bMin = binMin[std::size_t(axis)][std::size_t(k)];
        Lanes& bMax = binMax[std::size_t(axis)][std::size_t(k)];
        int& inBin = n[std::size_t(axis)][std::size_t(k)];
        if (!(used[axis] & (1u << k))) {
          used[axis] |= 1u << k;
          bMin = Splat(kInf), bMax = Splat(-kInf), inBin = 0;
        }
        bMin = lower(bMin, item.min);
        bMax = upper(bMax, item.max);
        ++inBin;
      }
    }
    // HalfArea of lanes' bounds.
    const auto area = [](Lanes min, Lanes max) {
      const Lanes d = max - min;
      const float x = d[0] < 0.f ? 0.f : d[0], y = d[1] < 0.f ? 0.f : d[1],
                  z = d[2] < 0.f ? 0.f : d[2];
      return x * y + y * z + z * x;
    };
    // Only the filled bins are visited. Between one filled bin and the next, every split has the
    // same two sides and so the same cost, and the first of them (at the filled bin) is the one
    // a strict comparison keeps; a split past the last filled bin leaves its far side empty.
    for (int axis = 0; axis < 3; ++axis) {
      if (!binned[axis])
        continue;
      const auto& bMin = binMin[std::size_t(axis)];
      const auto& bMax = binMax[std::size_t(axis)];
      const auto& counts = n[std::size_t(axis)];
      const unsigned filled = used[axis];
      // Per filled bin k: the area and cost of bins k and above.
      std::array<float, kBins> fromArea, fromCost;
      Lanes accMin = Splat(kInf), accMax = Splat(-kInf);
      int m = 0;
      for (unsigned bits = filled; bits != 0;) {
        const int k = 31 - __builtin_clz(bits);
        bits &= ~(1u << k);
        accMin = lower(accMin, bMin[std::size_t(k)]);
        accMax = upper(accMax, bMax[std::size_t(k)]);
        m += counts[std::size_t(k)];
        fromArea[std::size_t(k)] = area(accMin, accMax);
        fromCost[std::size_t(k)] = fromArea[std::size_t(k)] * float(m);
      }
      accMin = Splat(kInf), accMax = Splat(-kInf);
      m = 0;
      for (unsigned bits = filled; bits != 0;) {
        const int k = __builtin_ctz(bits);
        bits &= bits - 1;
        accMin = lower(accMin, bMin[std::size_t(k)]);
        accMax = upper(accMax, bMax[std::size_t(k)]);
        m += counts[std::size_t(k)];
        if (bits == 0 || k >= kBins - 1)
          break;  // nothing beyond: the far side would be empty
        const int next = __builtin_ctz(bits);
        const float lowArea = area(accMin, accMax);
        const float cost = lowArea * float(m) + fromCost[std::size_t(next)];
        if (cost < bestCost) {
          bestCost = cost, bestAxis = axis, bestBin = k;
          bestLow = lowArea, bestHigh = fromArea[std::size_t(next)];
        }
      }
    }
  }
  if (bestAxis >= 0) {
    const float l = lo[bestAxis], e = extent[bestAxis];
    const int* mid = std::partition(begin, end, [&](int it) {
      return BinOf(items_[std::size_t(it)].centre[bestAxis], l, e) <= bestBin;
    });
    const int half = int(mid - begin);
    if (half > 0 && half < count)
      return {Range{first, half, bestLow}, Range{first + half, count - half, bestHigh}};
  }
  const Vector3 span(cHi[0] - cLo[0], cHi[1] - cLo[1], cHi[2] - cLo[2]);
  const int axis = span.x >= span.y && span.x >= span.z ? 0 : (span.y >= span.z ? 1 : 2);
  const int half = count / 2;
  std::nth_element(begin, begin + half, end, [&](int a, int b) {
    return SortKey(boxes[std::size_t(a)].min[axis] + boxes[std::size_t(a)].max[axis]) <
           SortKey(boxes[std::size_t(b)].min[axis] + boxes[std::size_t(b)].max[axis]);
  });
  return {RangeOf(boxes, first, half), RangeOf(boxes, first + half, count - half)};
}

void Bvh::SetLane(Node& node, int lane, const Aabb& box, std::uint32_t mask) {
  node.minX[lane] = box.min.x;
  node.minY[lane] = box.min.y;
  node.minZ[lane] = box.min.z;
  node.maxX[lane] = box.max.x;
  node.maxY[lane] = box.max.y;
  node.maxZ[lane] = box.max.z;
  node.mask[lane] = mask;
}

bool Bvh::FitIntoParent(int k) {
  const Node& node = nodes_[std::size_t(k)];
  if (node.parent < 0)
    return false;
  Aabb box = EmptyBox();
  std::uint32_t mask = 0;
  for (int lane = 0; lane < kWidth; ++lane) {
    box.Grow({{node.minX[lane], node.minY[lane], node.minZ[lane]},
              {node.maxX[lane], node.maxY[lane], node.maxZ[lane]}});
    mask |= node.mask[lane];
  }
  Node& parent = nodes_[std::size_t(node.parent)];
  const int at = node.lane;
  // Compared bit for bit: the same bits above give the same bits all the way up.
  const float was[6] = {parent.minX[at], parent.minY[at], parent.minZ[at],
                        parent.maxX[at], parent.maxY[at], parent.maxZ[at]};
  const float now[6] = {box.min.x, box.min.y, box.min.z, box.max.x, box.max.y, box.max.z};
  if (parent.mask[at] == mask && std::memcmp(was, now, sizeof(was)) == 0)
    return false;
  SetLane(parent, at, box, mask);
  return true;
}

void Bvh::RefitUp(int k) {
  // Each node on the path already fits its children, so the walk ends at the first parent lane
  // that comes out as it was.
  while (k >= 0 && FitIntoParent(k))
    k = nodes_[std::size_t(k)].parent;
}

void Bvh::Refit(const std::vector<Aabb>& boxes) {
  for (std::size_t item = 0; item < where_.size(); ++item) {
    const Place at = where_[item];
    if (at.node >= 0) {
      Node& node = nodes_[std::size_t(at.node)];
      SetLane(node, at.lane, boxes[item], node.mask[at.lane]);
    }
  }
  for (std::size_t k = nodes_.size(); k-- > 1;)
    FitIntoParent(int(k));
}

void Bvh::SetMasks(const std::vector<std::uint32_t>& masks) {
  for (std::size_t item = 0; item < where_.size(); ++item) {
    const Place at = where_[item];
    if (at.node >= 0)
      nodes_[std::size_t(at.node)].mask[at.lane] = masks[item];
  }
  for (std::size_t k = nodes_.size(); k-- > 1;)
    FitIntoParent(int(k));
}

void Bvh::Move(int item, const Aabb& box) {
  if (item < 0 || std::size_t(item) >= where_.size() || where_[std::size_t(item)].node < 0)
    return;
  const Place at = where_[std::size_t(item)];
  Node& node = nodes_[std::size_t(at.node)];
  SetLane(node, at.lane, box, node.mask[at.lane]);
  RefitUp(at.node);
}

void Bvh::RemoveSwapLast(int item, int last) {
  if (item < 0 || last < item || std::size_t(last) >= where_.size())
    return;
  const Place at = where_[std::size_t(item)];
  if (at.node >= 0) {
    Node& node = nodes_[std::size_t(at.node)];
    SetLane(node, at.lane, EmptyBox(), 0u);
    node.child[at.lane] = kEmptyLane;
    ++removed_;
    RefitUp(at.node);
  }
  if (last != item) {
    const Place moved = where_[std::size_t(last)];
    if (moved.node >= 0)
      nodes_[std::size_t(moved.node)].child[moved.lane] = ~item;
    where_[std::size_t(item)] = moved;
  }
  where_.pop_back();
}

}  // namespace kelvo::physics::detail

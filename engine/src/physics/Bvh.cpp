#include "physics/Bvh.h"

#include <algorithm>
#include <array>
#include <limits>

namespace kelvo::physics::detail {

namespace {

constexpr int kBins = 12;

Aabb EmptyBox() {
  constexpr float inf = std::numeric_limits<float>::infinity();
  return {Vector3(inf), Vector3(-inf)};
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
  items_.resize(boxes.size());
  for (std::size_t i = 0; i < boxes.size(); ++i)
    items_[i] = int(i);
  itemBoxes_.clear();
  itemMasks_.clear();
  leafAt_.assign(boxes.size(), -1);
  positionOf_.assign(boxes.size(), -1);
  if (boxes.empty())
    return;
  nodes_.reserve(2 * boxes.size() / kLeafSize + 2);
  BuildRange(boxes, 0, int(boxes.size()), 0);
  itemBoxes_.resize(items_.size());
  itemMasks_.assign(items_.size(), ~0u);
  for (std::size_t i = 0; i < items_.size(); ++i) {
    itemBoxes_[i] = boxes[std::size_t(items_[i])];
    positionOf_[std::size_t(items_[i])] = int(i);
  }
}

int Bvh::BuildRange(const std::vector<Aabb>& boxes, int first, int count, int depth) {
  const int index = int(nodes_.size());
  nodes_.emplace_back();
  Aabb box = EmptyBox();
  Aabb centres = EmptyBox();
  for (int i = first; i < first + count; ++i) {
    const Aabb& b = boxes[std::size_t(items_[i])];
    box.Grow(b);
    const Vector3 c = b.Centre();
    centres.Grow({c, c});
  }
  nodes_[index].box = box;
  if (count <= kLeafSize || depth >= kMaxDepth / 2 - 1) {
    nodes_[index].first = first;
    nodes_[index].count = count;
    for (int i = first; i < first + count; ++i)
      leafAt_[std::size_t(i)] = index;
    return index;
  }

  // Binned surface-area split; a median split where the bins cannot separate the centres.
  float bestCost = std::numeric_limits<float>::infinity();
  int bestAxis = -1, bestBin = 0;
  for (int axis = 0; axis < 3; ++axis) {
    const float lo = centres.min[axis], extent = centres.max[axis] - lo;
    if (!(extent > 1e-9f))
      continue;
    std::array<Aabb, kBins> bin;
    std::array<int, kBins> n{};
    bin.fill(EmptyBox());
    for (int i = first; i < first + count; ++i) {
      const Aabb& b = boxes[std::size_t(items_[i])];
      const int k = BinOf(b.Centre()[axis], lo, extent);
      bin[k].Grow(b);
      ++n[k];
    }
    std::array<float, kBins> rightCost{};
    Aabb acc = EmptyBox();
    int m = 0;
    for (int k = kBins - 1; k > 0; --k) {
      acc.Grow(bin[k]);
      m += n[k];
      rightCost[k] = m > 0 ? HalfArea(acc) * float(m) : 0.f;
    }
    acc = EmptyBox();
    m = 0;
    for (int k = 0; k < kBins - 1; ++k) {
      acc.Grow(bin[k]);
      m += n[k];
      if (m == 0 || m == count)
        continue;
      const float cost = HalfArea(acc) * float(m) + rightCost[k + 1];
      if (cost < bestCost)
        bestCost = cost, bestAxis = axis, bestBin = k;
    }
  }
  int half = count / 2;
  if (bestAxis >= 0) {
    const float lo = centres.min[bestAxis], extent = centres.max[bestAxis] - lo;
    auto* mid = std::partition(items_.data() + first, items_.data() + first + count, [&](int it) {
      const float c = boxes[std::size_t(it)].Centre()[bestAxis];
      return BinOf(c, lo, extent) <= bestBin;
    });
    half = int(mid - (items_.data() + first));
  }
  if (half <= 0 || half >= count) {
    const Vector3 extent = centres.max - centres.min;
    const int axis =
        extent.x >= extent.y && extent.x >= extent.z ? 0 : (extent.y >= extent.z ? 1 : 2);
    half = count / 2;
    std::nth_element(
        items_.begin() + first, items_.begin() + first + half, items_.begin() + first + count,
        [&](int a, int b) {
          return SortKey(boxes[std::size_t(a)].min[axis] + boxes[std::size_t(a)].max[axis]) <
                 SortKey(boxes[std::size_t(b)].min[axis] + boxes[std::size_t(b)].max[axis]);
        });
  }
  const int left = BuildRange(boxes, first, half, depth + 1);
  const int right = BuildRange(boxes, first + half, count - half, depth + 1);
  nodes_[index].left = left;
  nodes_[index].right = right;
  nodes_[left].parent = index;
  nodes_[right].parent = index;
  return index;
}

void Bvh::Refit(const std::vector<Aabb>& boxes) {
  for (std::size_t i = 0; i < items_.size(); ++i)
    itemBoxes_[i] = items_[i] >= 0 ? boxes[std::size_t(items_[i])] : EmptyBox();
  for (std::size_t k = nodes_.size(); k-- > 0;)
    Fit(nodes_[k]);
}

void Bvh::SetMasks(const std::vector<std::uint32_t>& masks) {
  for (std::size_t i = 0; i < items_.size(); ++i)
    itemMasks_[i] = items_[i] >= 0 ? masks[std::size_t(items_[i])] : 0u;
  for (std::size_t k = nodes_.size(); k-- > 0;)
    Fit(nodes_[k]);
}

void Bvh::Fit(Node& node) const {
  Aabb box = EmptyBox();
  std::uint32_t mask = 0;
  if (node.count > 0) {
    for (int i = node.first; i < node.first + node.count; ++i) {
      box.Grow(itemBoxes_[std::size_t(i)]);
      mask |= itemMasks_[std::size_t(i)];
    }
  } else {
    box = nodes_[std::size_t(node.left)].box;
    box.Grow(nodes_[std::size_t(node.right)].box);
    mask = nodes_[std::size_t(node.left)].mask | nodes_[std::size_t(node.right)].mask;
  }
  node.box = box;
  node.mask = mask;
}

void Bvh::RefitUp(int k) {
  while (k >= 0) {
    Node& node = nodes_[std::size_t(k)];
    Fit(node);
    k = node.parent;
  }
}

void Bvh::Move(int item, const Aabb& box) {
  if (item < 0 || std::size_t(item) >= positionOf_.size() || positionOf_[std::size_t(item)] < 0)
    return;
  const std::size_t at = std::size_t(positionOf_[std::size_t(item)]);
  itemBoxes_[at] = box;
  RefitUp(leafAt_[at]);
}

void Bvh::RemoveSwapLast(int item, int last) {
  if (item < 0 || last < item || std::size_t(last) >= positionOf_.size())
    return;
  const int at = positionOf_[std::size_t(item)];
  if (at >= 0) {
    items_[std::size_t(at)] = -1;
    itemBoxes_[std::size_t(at)] = EmptyBox();
    itemMasks_[std::size_t(at)] = 0;
    ++removed_;
    RefitUp(leafAt_[std::size_t(at)]);
  }
  if (last != item) {
    const int moved = positionOf_[std::size_t(last)];
    if (moved >= 0)
      items_[std::size_t(moved)] = item;
    positionOf_[std::size_t(item)] = moved;
  }
  positionOf_.pop_back();
}

}  // namespace kelvo::physics::detail

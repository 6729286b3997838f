#pragma once
// What one world item became in the last draw list, kept by the component that submits it so
// that an unchanged item is copied into the next frame instead of projected and split again.
//
// The submitter calls Invalidate whenever the vertices, indices or texture it queues may differ
// from the last frame's; the DrawListBuilder reuses its output only while nothing it depends on
// (the submitter's version, the texture, the view, the target sizes) has changed. The output is
// kept from the second frame alike on: an item that changes every frame (or appears for one) is
// not copied for nothing, nor given storage in the frame it appears. A copy starts empty: a
// copied component submits its own geometry.

#include <cstdint>
#include <vector>

#include "kelvo/render/DrawList.h"
#include "kelvo/render/DrawListBuilder.h"

namespace kelvo::render {

class DrawCache {
 public:
  DrawCache() = default;
  DrawCache(const DrawCache&) {}
  DrawCache& operator=(const DrawCache&) {
    Invalidate();
    return *this;
  }

  /// The queued geometry changed: the next frame builds the item again.
  void Invalidate() { ++version_; }

 private:
  friend class DrawListBuilder;
  std::uint64_t version_ = 1;
  // What the item was last built from, and whether its output is kept below.
  std::uint64_t builtVersion_ = 0;
  DrawListBuilder::WorldKey key_;
  const Texture* texture_ = nullptr;
  bool kept_ = false;
  std::vector<DrawVertex> vertices_;
  std::vector<std::uint32_t> indices_;  // from the item's first vertex
};

}  // namespace kelvo::render

/*
 * Collects one frame's geometry into two shared arrays, one of vertices and one of indices, with
 * an item for each draw that records its ranges in them. Reset starts a frame, and the submitting
 * calls all go through Append, which reserves the space and hands back spans to fill. Indices
 * count from the item's own first vertex, not from the start of the shared array.
 */
#include "kelvo/render/RenderQueue.h"

namespace kelvo::render {

void RenderQueue::Reset(const Camera* camera, int targetWidth, int targetHeight,
                        std::uint64_t viewStamp) {
  viewStamp_ = viewStamp;
  items_.clear();
  vertices_.clear();
  indices_.clear();
  camera_ = camera;
  targetWidth_ = targetWidth;
  targetHeight_ = targetHeight;
}

// The returned spans point into the shared arrays, and the next Append may move those when it
// grows them. Fill the spans before appending anything else.
RenderQueue::ItemWriter RenderQueue::Append(const SortKey& key, const Texture* texture,
                                            std::size_t vertexCount, std::size_t indexCount,
                                            DrawCache* cache) {
  RenderItem item;
  item.cache = cache;
  item.key = key;
  item.texture = texture;
  item.firstVertex = static_cast<std::uint32_t>(vertices_.size());
  item.vertexCount = static_cast<std::uint32_t>(vertexCount);
  item.firstIndex = static_cast<std::uint32_t>(indices_.size());
  // Only whole triangles are drawn: 7 indices give a count of 6. The full 7 are still reserved
  // below, so the caller can write all it asked for.
  item.indexCount = static_cast<std::uint32_t>(indexCount - indexCount % 3);
  // Position in submission order, used to settle ties when the items are sorted.
  item.sequence = static_cast<std::uint32_t>(items_.size());
  vertices_.resize(vertices_.size() + vertexCount);
  indices_.resize(indices_.size() + indexCount);
  items_.push_back(item);
  return {std::span<RenderVertex>(vertices_.data() + item.firstVertex, vertexCount),
          std::span<std::uint32_t>(indices_.data() + item.firstIndex, indexCount)};
}

void RenderQueue::Submit(const SortKey& key, const Texture* texture,
                         std::span<const RenderVertex> vertices,
                         std::span<const std::uint32_t> indices) {
  if (vertices.empty() || indices.size() < 3)
    return;
  ItemWriter w = Append(key, texture, vertices.size(), indices.size());
  std::copy(vertices.begin(), vertices.end(), w.vertices.begin());
  // Triangles naming a vertex past the item's own are dropped when the frame is built.
  std::copy(indices.begin(), indices.end(), w.indices.begin());
}

void RenderQueue::SubmitQuad(const SortKey& key, const Texture* texture,
                             const Vector3 (&corners)[4], const Rect& uv, Color32 color,
                             DrawCache* cache) {
  const Color32 colors[4] = {color, color, color, color};
  SubmitQuad(key, texture, corners, uv, colors, cache);
}

void RenderQueue::SubmitQuad(const SortKey& key, const Texture* texture,
                             const Vector3 (&corners)[4], const Rect& uv,
                             const Color32 (&colors)[4], DrawCache* cache) {
  ItemWriter w = Append(key, texture, 4, 6, cache);
  const Vector2 uvs[4] = {
      {uv.x, uv.y}, {uv.XMax(), uv.y}, {uv.XMax(), uv.YMax()}, {uv.x, uv.YMax()}};
  for (int i = 0; i < 4; ++i)
    w.vertices[i] = {corners[i], uvs[i], colors[i]};
  // Two triangles sharing the diagonal from corner 0 to corner 2, so the corners must be given in
  // order around the quad.
  constexpr std::uint32_t kQuad[6] = {0, 1, 2, 0, 2, 3};
  std::copy(std::begin(kQuad), std::end(kQuad), w.indices.begin());
}

}  // namespace kelvo::render

#pragma once
// What a frame will draw, before projection and sorting: items of textured, vertex-coloured
// triangles, each with a sort key. World renderers and contributors (UI canvases) fill it
// every frame; the Renderer then projects, sorts and turns it into one DrawList.
//
// Two spaces:
//   World   positions in world units; projected with the camera. Camera-space canvases submit
//           here (they live in world space at their plane distance).
//   Pixels  positions in render-target pixels, origin at the bottom-left (overlay canvases,
//           whose world coordinates are screen pixels); z is ignored.
//
// Draw order, back to front: every World item before every Pixels item; World items by
// sortingOrder, then depth (camera distance, far first), then submission order; Pixels items by
// canvasOrder (the overlay canvas's sort order), then sortingOrder, then submission order.

#include <cstdint>
#include <span>
#include <vector>

#include "kelvo/core/Math.h"
#include "kelvo/render/Texture.h"

namespace kelvo::render {

class Camera;
class DrawCache;

enum class RenderSpace : std::uint8_t { World = 0, Pixels = 1 };

struct RenderVertex {
  Vector3 position{0.f};  // world units (World) or pixels from the bottom-left (Pixels)
  Vector2 uv{0.f};        // texture coordinates, (0, 0) bottom-left of the texture
  Color32 color{255, 255, 255, 255};
};

/// Where an item goes in the frame's draw order (see the file comment).
struct SortKey {
  RenderSpace space = RenderSpace::World;
  /// Overlay canvases: their sort order. 0 for world items.
  int canvasOrder = 0;
  int sortingOrder = 0;
  /// World items: distance from the camera plane (larger draws first). Ignored for Pixels.
  float depth = 0.f;
};

struct RenderItem {
  SortKey key;
  const Texture* texture = nullptr;  // not owned; must outlive the frame's Render phase
  std::uint32_t firstVertex = 0;
  std::uint32_t vertexCount = 0;
  std::uint32_t firstIndex = 0;
  std::uint32_t indexCount = 0;
  std::uint32_t sequence = 0;  // submission order, set by the queue
  DrawCache* cache = nullptr;  // the submitter's, for World items it keeps (see DrawCache.h)
};

/// Axis-aligned rectangle (x, y = bottom-left corner).
struct Rect {
  float x = 0.f, y = 0.f, width = 0.f, height = 0.f;
  float XMax() const { return x + width; }
  float YMax() const { return y + height; }
  friend constexpr bool operator==(const Rect&, const Rect&) = default;
};

class RenderQueue {
 public:
  /// Adds triangles: `indices` index `vertices` (three a triangle, any winding; a triangle with
  /// an index out of range is not drawn). The data is copied; `texture` is kept as a pointer
  /// (may be null: vertex colour only).
  void Submit(const SortKey& key, const Texture* texture, std::span<const RenderVertex> vertices,
              std::span<const std::uint32_t> indices);
  /// Adds a quad. Corners in order bottom-left, bottom-right, top-right, top-left; `uv` is the
  /// texture rectangle mapped onto it (whole texture: {0, 0, 1, 1}).
  /// `cache`: as for Append.
  void SubmitQuad(const SortKey& key, const Texture* texture, const Vector3 (&corners)[4],
                  const Rect& uv, Color32 color, DrawCache* cache = nullptr);
  /// As SubmitQuad with one colour per corner (same corner order).
  void SubmitQuad(const SortKey& key, const Texture* texture, const Vector3 (&corners)[4],
                  const Rect& uv, const Color32 (&colors)[4], DrawCache* cache = nullptr);

  /// Room for one item: fill `vertices`, and `indices` with indices relative to the item's first
  /// vertex, before the next call on the queue (the spans then become invalid). A World item
  /// may bring the submitter's `cache` of what it drew last frame (see DrawCache.h).
  struct ItemWriter {
    std::span<RenderVertex> vertices;
    std::span<std::uint32_t> indices;
  };
  ItemWriter Append(const SortKey& key, const Texture* texture, std::size_t vertexCount,
                    std::size_t indexCount, DrawCache* cache = nullptr);

  /// The camera the frame is drawn with (nullptr: none, World items are dropped).
  const Camera* FrameCamera() const { return camera_; }
  /// The same from frame to frame while the camera's view (placement, field of view, aspect,
  /// clip planes, target size) stays the same, bit for bit; 0 when unknown.
  std::uint64_t ViewStamp() const { return viewStamp_; }
  /// Render-target size in pixels of the frame (the screen size).
  int TargetWidth() const { return targetWidth_; }
  int TargetHeight() const { return targetHeight_; }

  const std::vector<RenderItem>& Items() const { return items_; }
  const std::vector<RenderVertex>& Vertices() const { return vertices_; }
  const std::vector<std::uint32_t>& Indices() const { return indices_; }

  /// Empties the queue for a new frame, keeping its storage.
  void Reset(const Camera* camera, int targetWidth, int targetHeight, std::uint64_t viewStamp = 0);

 private:
  std::vector<RenderItem> items_;
  std::vector<RenderVertex> vertices_;
  std::vector<std::uint32_t> indices_;
  const Camera* camera_ = nullptr;
  std::uint64_t viewStamp_ = 0;
  int targetWidth_ = 0;
  int targetHeight_ = 0;
};

/// Something outside the scene's world renderers that draws every frame (a UI canvas system).
class RenderContributor {
 public:
  virtual ~RenderContributor() = default;
  /// Adds this frame's items. Called once a frame in the Render phase, after the world
  /// renderers were collected; `queue.FrameCamera()` is the camera of the frame.
  virtual void SubmitGeometry(RenderQueue& queue) = 0;
};

}  // namespace kelvo::render

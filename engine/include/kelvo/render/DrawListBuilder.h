#pragma once
// Turns queued triangles into DrawList triangles: world triangles are taken to camera space,
// clipped at the near plane, split where a texture coordinate crosses a whole number (SDL's
// geometry has no texture repeat), subdivided where affine texturing would visibly bend them
// (SDL interpolates texture coordinates linearly in screen space), and projected to pixels.
// Pixel-space triangles are flipped to the backends' top-left origin and split the same way.
// No face is culled. Consecutive triangles with one texture share a draw command.
//
// Holds its scratch storage between frames: building allocates nothing in steady state.

#include <cstdint>
#include <span>
#include <vector>

#include "kelvo/core/Math.h"
#include "kelvo/render/DrawList.h"
#include "kelvo/render/RenderQueue.h"

namespace kelvo::render {

class DrawCache;

class DrawListBuilder {
 public:
  struct View {
    Matrix4 worldToCamera{1.f};
    float tanHalfFovY = 0.57735f;
    float aspect = 1.f;
    float nearPlane = 0.3f;
    float farPlane = 1000.f;
  };
  /// Everything besides its own triangles that a world item's output depends on.
  struct WorldKey {
    View view;
    int sceneWidth = 0;
    int sceneHeight = 0;
    float maxAffineError = 0.f;
    /// Bit for bit: a value that compares equal may still project differently (-0, NaN).
    bool SameAs(const WorldKey& other) const;
  };

  /// Starts a frame into `list` (cleared): world pass into sceneWidth × sceneHeight pixels,
  /// overlay pass into width × height.
  void Begin(DrawList& list, int width, int height, int sceneWidth, int sceneHeight,
             const Color& clear);
  /// Camera used by later AddWorld calls.
  void SetView(const View& view) { view_ = view; }
  /// World triangles (positions in world units). With a `cache`, an item whose cache is still
  /// valid is copied from it; otherwise it is built and its output kept there.
  void AddWorld(const Texture* texture, std::span<const RenderVertex> vertices,
                std::span<const std::uint32_t> indices, DrawCache* cache = nullptr);
  /// Ends the world pass; later triangles are overlay triangles.
  void EndScene();
  /// Pixel-space triangles (origin bottom-left of the screen).
  void AddPixels(const Texture* texture, std::span<const RenderVertex> vertices,
                 std::span<const std::uint32_t> indices);
  void Finish();

  /// A screen-space edge longer than this many pixels is split when its ends' depths differ
  /// enough for affine texturing to drift by more than about a pixel.
  void SetMaxAffineError(float pixels) { maxAffineError_ = pixels; }

 private:
  struct ClipVertex {
    Vector3 p;      // camera space (world) or pixels (overlay)
    Vector2 uv;     // bottom-left origin
    Vector4 color;  // 0..255
  };
  static constexpr int kMaxPoly = 16;
  struct Poly {
    ClipVertex v[kMaxPoly];
    int n = 0;
  };

  void AddWorldTriangles(const Texture* texture, std::span<const RenderVertex> vertices,
                         std::span<const std::uint32_t> indices);
  void AddTriangles(const Texture* texture, std::span<const RenderVertex> vertices,
                    std::span<const std::uint32_t> indices, bool perspective);
  void EmitPolygon(const Texture* texture, const Poly& poly, bool perspective);
  void EmitTriangle(const Texture* texture, const ClipVertex& a, const ClipVertex& b,
                    const ClipVertex& c, bool perspective, int level);
  DrawVertex Project(const ClipVertex& v, bool perspective) const;
  Vector2 ScreenOf(const ClipVertex& v) const;
  void BeginCommand(const Texture* texture);
  WorldKey CurrentKey() const;

  DrawList* list_ = nullptr;
  View view_;
  float tanH_ = 0.f, tanV_ = 0.f;
  int sceneW_ = 0, sceneH_ = 0, width_ = 0, height_ = 0;
  bool inScene_ = true;
  float maxAffineError_ = 1.f;
  int pieceBudget_ = 0;
  static constexpr std::uint32_t kNoVertex = 0xFFFFFFFFu;
  std::vector<Vector3> cameraSpace_;
  std::vector<Vector2> screen_;
  std::vector<std::uint8_t> outcode_;
  std::vector<std::uint32_t> shared_;  // item vertex → index in the current command
};

}  // namespace kelvo::render

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <ostream>
#include <string>

#include "kelvo/core/Math.h"
#include "kelvo/render/DrawListBuilder.h"

namespace kelvo::test {
namespace {

using render::DrawList;
using render::DrawListBuilder;
using render::RenderVertex;

// A pixel-space quad 100 px wide and `length` px long with v running from v0 to v1 along it.
DrawList PixelStrip(float v0, float v1, float length = 400.f, bool textured = true) {
  static const render::Texture texture(4, 4);
  const RenderVertex v[4] = {{{0, 0, 0}, {0, v0}, {}},
                             {{100, 0, 0}, {1, v0}, {}},
                             {{100, length, 0}, {1, v1}, {}},
                             {{0, length, 0}, {0, v1}, {}}};
  const std::uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
  DrawList list;
  DrawListBuilder b;
  b.Begin(list, 100, 400, 100, 400, Color::Black());
  b.AddPixels(textured ? &texture : nullptr, v, idx);
  b.Finish();
  return list;
}

// Triangle area in pixels, to check the pieces still cover the quad exactly.
float Area(const DrawList& l) {
  float a = 0.f;
  for (std::size_t i = 0; i < l.indices.size(); i += 3) {
    const Vector2 p = l.IndexedVertex(i).position;
    const Vector2 q = l.IndexedVertex(i + 1).position;
    const Vector2 r = l.IndexedVertex(i + 2).position;
    a += std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
  }
  return a;
}

struct SplitCase {
  float v0, v1;
  int pieces;  // whole-number cells the strip covers
};

class WholeNumberSplit : public ::testing::TestWithParam<SplitCase> {};

TEST_P(WholeNumberSplit, PiecesStayInsideOneTextureRepeat) {
  const SplitCase& p = GetParam();
  const DrawList list = PixelStrip(p.v0, p.v1);
  EXPECT_NEAR(Area(list), 100.f * 400.f, 1.f);
  // Every triangle's coordinates lie in [0, 1], and the strip is cut into `pieces` bands
  // (two triangles each, or more where a band's corner is cut).
  for (const auto& v : list.vertices) {
    EXPECT_GE(v.uv.x, -1e-5f);
    EXPECT_LE(v.uv.x, 1.f + 1e-5f);
    EXPECT_GE(v.uv.y, -1e-5f);
    EXPECT_LE(v.uv.y, 1.f + 1e-5f);
  }
  // Count bands by the distinct screen rows where cuts were made.
  std::vector<float> rows;
  for (const auto& v : list.vertices) {
    bool seen = false;
    for (float r : rows)
      seen = seen || std::fabs(r - v.position.y) < 1e-2f;
    if (!seen)
      rows.push_back(v.position.y);
  }
  EXPECT_EQ(static_cast<int>(rows.size()) - 1, p.pieces);
}

INSTANTIATE_TEST_SUITE_P(Strips, WholeNumberSplit,
                         ::testing::Values(SplitCase{0.f, 1.f, 1},  // exactly one repeat
                                           SplitCase{0.25f, 0.75f, 1},
                                           SplitCase{0.f, 3.f, 3},  // cuts at 1 and 2
                                           SplitCase{0.25f, 2.5f, 3},
                                           SplitCase{-1.5f, 0.5f, 3},  // negative coordinates
                                           SplitCase{2.f, 0.f, 2}));   // running backwards

TEST(WholeNumberSplit, CutsLandWhereTheCoordinateIsWhole) {
  // v from 0 to 4 over 400 px: the cuts are 100 px apart; at each cut one side has v = 0 (or
  // 1 on the other side) after the shift into [0, 1]. Target y is flipped (top-left origin).
  const DrawList list = PixelStrip(0.f, 4.f);
  for (const auto& v : list.vertices) {
    const float fromBottom = 400.f - v.position.y;
    const float expectedV = std::fmod(fromBottom / 100.f, 1.f);
    const float uvFromBottom = 1.f - v.uv.y;
    EXPECT_TRUE(std::fabs(uvFromBottom - expectedV) < 1e-3f ||
                (expectedV < 1e-3f && std::fabs(uvFromBottom - 1.f) < 1e-3f))
        << "vertex at y " << fromBottom << " has v " << uvFromBottom;
  }
}

TEST(WholeNumberSplit, UntexturedGeometryIsNotSplit) {
  EXPECT_EQ(PixelStrip(0.f, 7.f, 400.f, false).TriangleCount(), 2u);
}

TEST(WholeNumberSplit, GarbageCoordinatesAreDrawnUnsplitOrNotAtAll) {
  struct Case {
    float v0, v1;
    std::size_t triangles;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const Case cases[] = {{0.f, 3000.f, 2},   // more repeats than worth cutting
                        {1e20f, 1e20f, 2},  // beyond any cell index
                        {-1e20f, 1e20f, 2},
                        {nan, nan, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.v1);
    const DrawList list = PixelStrip(c.v0, c.v1);
    EXPECT_EQ(list.TriangleCount(), c.triangles);
    for (const auto& v : list.vertices)
      EXPECT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y));
  }
}

TEST(PerspectiveSubdivision, ARecedingQuadIsCutUntilAffineTexturingIsClose) {
  // A floor quad from 1 to 40 units in front of the camera: affine interpolation of its one
  // texture repeat across the screen would put the texture's middle far too low.
  static const render::Texture texture(4, 4);
  const RenderVertex v[4] = {{{-1, -1, 1}, {0, 0}, {}},
                             {{1, -1, 1}, {1, 0}, {}},
                             {{1, -1, 40}, {1, 1}, {}},
                             {{-1, -1, 40}, {0, 1}, {}}};
  const std::uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
  DrawList list;
  DrawListBuilder b;
  DrawListBuilder::View view;
  view.tanHalfFovY = 1.f;
  view.aspect = 1.f;
  b.SetView(view);
  b.Begin(list, 400, 400, 400, 400, Color::Black());
  b.AddWorld(&texture, v, idx);
  b.Finish();
  EXPECT_GT(list.TriangleCount(), 8u);
  // Each vertex the subdivision made must carry the perspective-correct coordinate of its
  // screen position: on the floor y = -1, screen row r maps to depth z = 200 / (r - 200).
  for (const auto& dv : list.vertices) {
    const float z = 200.f / (dv.position.y - 200.f);
    const float expected = (z - 1.f) / 39.f;
    EXPECT_NEAR(1.f - dv.uv.y, expected, 1e-3f);
  }
  // Between the vertices SDL interpolates affinely: at each edge's screen midpoint, the
  // texture coordinate it draws must belong to a point at most about a pixel away.
  const auto rowOf = [](float t) { return 200.f + 200.f / (1.f + 39.f * t); };
  for (std::size_t i = 0; i < list.indices.size(); i += 3) {
    for (int e = 0; e < 3; ++e) {
      const auto& a = list.IndexedVertex(i + static_cast<std::size_t>(e));
      const auto& c = list.IndexedVertex(i + static_cast<std::size_t>((e + 1) % 3));
      const float midRow = (a.position.y + c.position.y) * 0.5f;
      const float midV = 1.f - (a.uv.y + c.uv.y) * 0.5f;
      EXPECT_LT(std::fabs(rowOf(midV) - midRow), 1.5f);
    }
  }
}

TEST(NearPlane, TrianglesCrossingItAreClippedNotDropped) {
  const RenderVertex v[3] = {{{-1, -1, -5}, {}, {}}, {{1, -1, 5}, {}, {}}, {{-1, 1, 5}, {}, {}}};
  const std::uint32_t idx[3] = {0, 1, 2};
  DrawList list;
  DrawListBuilder b;
  DrawListBuilder::View view;
  view.nearPlane = 0.5f;
  b.SetView(view);
  b.Begin(list, 100, 100, 100, 100, Color::Black());
  b.AddWorld(nullptr, v, idx);
  b.Finish();
  EXPECT_EQ(list.TriangleCount(), 2u);  // the clipped quad
  for (const auto& dv : list.vertices) {
    EXPECT_TRUE(std::isfinite(dv.position.x) && std::isfinite(dv.position.y));
  }
}

struct NearQuadCase {
  const char* name;
  float zNear, zFar;  // depths of the quad's bottom and top edges
  float repeats;      // texture repeats along the quad's depth
};

void PrintTo(const NearQuadCase& c, std::ostream* os) {
  *os << c.name;
}

std::string NearQuadName(const ::testing::TestParamInfo<NearQuadCase>& param) {
  std::string n = param.param.name;
  std::replace(n.begin(), n.end(), ' ', '_');
  return n;
}

class LargeQuadNearTheCamera : public ::testing::TestWithParam<NearQuadCase> {};

TEST_P(LargeQuadNearTheCamera, BuildsAWellFormedListAndReusesItsStorage) {
  // A floor quad far wider than the view on a 1080 × 1920 target, from close to (or behind)
  // the near plane out to the far distance: clipping, cutting and subdivision all apply.
  const NearQuadCase& p = GetParam();
  static const render::Texture texture(64, 64);
  const RenderVertex v[4] = {{{-50, -1, p.zNear}, {0, 0}, {}},
                             {{50, -1, p.zNear}, {p.repeats, 0}, {}},
                             {{50, -1, p.zFar}, {p.repeats, p.repeats}, {}},
                             {{-50, -1, p.zFar}, {0, p.repeats}, {}}};
  const std::uint32_t idx[6] = {0, 1, 2, 0, 2, 3};
  DrawListBuilder::View view;
  view.aspect = 1080.f / 1920.f;
  DrawList list;
  DrawListBuilder b;
  b.SetView(view);
  const render::DrawVertex* storage = nullptr;
  for (int frame = 0; frame < 3; ++frame) {
    b.Begin(list, 1080, 1920, 1080, 1920, Color::Black());
    b.AddWorld(&texture, v, idx);
    b.AddWorld(nullptr, v, idx);
    b.Finish();
    ASSERT_GT(list.TriangleCount(), 2u);
    std::size_t indices = 0;
    for (const render::DrawCommand& c : list.commands) {
      ASSERT_EQ(c.firstIndex, indices);
      ASSERT_LE(c.firstVertex + c.vertexCount, list.vertices.size());
      for (std::uint32_t i = c.firstIndex; i < c.firstIndex + c.indexCount; ++i)
        ASSERT_LT(list.indices[i], c.vertexCount);
      indices += c.indexCount;
      for (std::uint32_t i = c.firstVertex; i < c.firstVertex + c.vertexCount; ++i) {
        const render::DrawVertex& dv = list.vertices[i];
        ASSERT_TRUE(std::isfinite(dv.position.x) && std::isfinite(dv.position.y));
        if (c.texture) {  // textured pieces stay inside one repeat
          ASSERT_GE(dv.uv.x, -1e-4f);
          ASSERT_LE(dv.uv.x, 1.f + 1e-4f);
        }
      }
    }
    ASSERT_EQ(indices, list.indices.size());
    if (frame == 1)
      storage = list.vertices.data();
    if (frame == 2) {
      EXPECT_EQ(list.vertices.data(), storage);  // warm: no regrowth
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Depths, LargeQuadNearTheCamera,
    ::testing::Values(NearQuadCase{"grazing the near plane", 0.3001f, 200.f, 1.f},
                      NearQuadCase{"crossing the near plane", -20.f, 200.f, 1.f},
                      NearQuadCase{"tiled and crossing", -5.f, 50.f, 30.f},
                      NearQuadCase{"huge depth ratio", 0.30001f, 999.f, 8.f}),
    NearQuadName);

}  // namespace
}  // namespace kelvo::test

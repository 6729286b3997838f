#include <gtest/gtest.h>

#include <cmath>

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

}  // namespace
}  // namespace kelvo::test

/*
 * Checks the vertices, texture coordinates, colours and draw order a tape produces for its flat
 * part and for the flap beyond the fold. The fixture swaps in a one-colour palette, puts a tape on
 * the board and initializes the level. The tests then read the result from two mesh holders,
 * meshFilter for the flat part and fadeMeshFilter for the flap or a cut-off piece. Expected
 * positions are worked out by hand from tape length, width and peel angle.
 */
#include "game/board/BoardFixture.h"

namespace Pellora {
namespace {

constexpr float kDpl = 0.5f * 0.12f;  // width 0.5 × the default peeled ratio

class TapeMeshTest : public testing::BoardFixture {
 protected:
  void SetUp() override {
    StartBoard(R"("randomize":false)");
    colors = std::make_shared<ColorSetList>();
    // Roll and tape colours differ in every channel, so a test can tell from one vertex whether
    // the front or the back of the tape is showing.
    ColorSet set;
    set._name = "Red";
    set._tapeColor = {1.f, 0.f, 0.f, 1.f};
    set._rollColor = {0.5f, 0.25f, 0.25f, 0.8f};
    colors->_colorSets.push_back(set);
  }
  /// One tape of `length` on an empty board, coloured and drawn as a level does.
  Tape* Drawn(float length, float width = 0.5f) {
    Tape* t = AddTape("TapeRed", 0.f, 0.f, length, 0.f, width, /*meshes=*/true);
    level->manualColor = true;
    level->Initialize({}, 0);
    return t;
  }
  // Dereferences the shared mesh, so the holder must not be empty. After UpdateT(0) it is, and
  // that test compares the pointer itself.
  static const kelvo::render::Mesh& MeshOf(const kelvo::Ref<kelvo::render::MeshFilter>& f) {
    return *f->SharedMesh();
  }
};

void ExpectNear(const kelvo::Vector3& got, const kelvo::Vector3& want) {
  EXPECT_NEAR(got.x, want.x, 1e-5f);
  EXPECT_NEAR(got.y, want.y, 1e-5f);
  EXPECT_NEAR(got.z, want.z, 1e-5f);
}

TEST_F(TapeMeshTest, RestingTapeWithAFreeFlap) {
  Tape* t = Drawn(4.f);
  ASSERT_FALSE(t->PeeledHidden());
  const auto& flat = MeshOf(t->meshFilter);
  const auto& peeled = MeshOf(t->fadeMeshFilter);
  EXPECT_EQ(flat.VertexCount(), 16);
  EXPECT_EQ(flat.Triangles().size(), 36u);
  EXPECT_EQ(peeled.VertexCount(), 16);
  EXPECT_EQ(peeled.Triangles().size(), 36u);
  EXPECT_EQ(flat.Colors32().size(), 16u);

  struct Point {
    int index;
    kelvo::Vector3 position;
    float v;
  };
  // A free flap rests at 36°, whose cosine is 0.809017 and sine 0.587785. Its 0.06 units beyond
  // the fold at y = 4 therefore end at y = 4.04854, z = -0.035267, with negative z lifting off the
  // board. The rim lies 0.02 further along the same slope.
  const float endY = 4.f + 0.809017f * kDpl, endZ = -0.587785f * kDpl;
  const float rimY = 4.f + 0.809017f * (kDpl + 0.02f), rimZ = -0.587785f * (kDpl + 0.02f);
  const float vq = (kDpl + 4.f) / 20.f;
  // Outline vertices sit 0.02 outside the body but keep the texture coordinate of the edge they
  // border: vertex 8 is at y = -0.02 and still has v = 0. At the fold the outline widens only
  // sideways, so vertex 15 stays at y = 4.
  const Point flatPoints[] = {{0, {0.25f, 0, 0}, 0.f},
                              {3, {-0.25f, 4, 0}, 0.2f},
                              {8, {0.27f, -0.02f, 0}, 0},
                              {15, {-0.27f, 4, 0}, 0.2f}};
  const Point peeledPoints[] = {{0, {0.25f, 4, 0}, 0.2f},
                                {2, {0.25f, endY, endZ}, vq},
                                {11, {-0.27f, endY, endZ}, vq},
                                {13, {0.25f, rimY, rimZ}, vq}};
  for (const Point& p : flatPoints) {
    SCOPED_TRACE(p.index);
    ExpectNear(flat.Vertices()[static_cast<std::size_t>(p.index)], p.position);
    EXPECT_NEAR(flat.UVs()[static_cast<std::size_t>(p.index)].y, p.v, 1e-6f);
    EXPECT_EQ(flat.UVs()[static_cast<std::size_t>(p.index)].x, p.position.x > 0 ? 1.f : 0.f);
  }
  for (const Point& p : peeledPoints) {
    SCOPED_TRACE(p.index);
    ExpectNear(peeled.Vertices()[static_cast<std::size_t>(p.index)], p.position);
    EXPECT_NEAR(peeled.UVs()[static_cast<std::size_t>(p.index)].y, p.v, 1e-6f);
  }
  // Quads as (a, b, c), (a, c, d): the body first, then the start-edge outline.
  const std::vector<int> head(flat.Triangles().begin(), flat.Triangles().begin() + 12);
  EXPECT_EQ(head, (std::vector<int>{0, 1, 3, 0, 3, 2, 9, 10, 5, 9, 5, 4}));
  EXPECT_EQ(t->fadeMeshRenderer->SortingOrder(), 900);
}

TEST_F(TapeMeshTest, ColoursComeFromTheSetWithOutlineAndFreeFlap) {
  Tape* t = Drawn(2.f);
  const auto& c = MeshOf(t->meshFilter).Colors32();
  // Channels are rounded to the nearest byte: 0.95 × 255 = 242.25 gives 242, and 0.5 × 255 = 127.5
  // gives 128.
  const kelvo::Color32 body{255, 0, 0, 242};    // alpha 0.95
  const kelvo::Color32 inner{89, 22, 22, 255};  // roll colour: saturation 0.75, value 0.35
  const kelvo::Color32 outer{89, 22, 22, 51};   // alpha 0.2
  const kelvo::Color32 roll{128, 64, 64, 204};  // the free flap shows the back
  EXPECT_EQ(c[0], body);
  EXPECT_EQ(c[3], body);
  EXPECT_EQ(c[4], inner);
  EXPECT_EQ(c[7], inner);
  EXPECT_EQ(c[8], outer);
  EXPECT_EQ(c[15], outer);
  const auto& p = MeshOf(t->fadeMeshFilter).Colors32();
  EXPECT_EQ(p[0], roll);
  EXPECT_EQ(p[4], inner);
  EXPECT_EQ(p[12], outer);
}

TEST_F(TapeMeshTest, HighlightBrightensTheFlatPartAndOffRestoresIt) {
  Tape* t = Drawn(2.f);
  // Plain auto makes copies here, so these lists keep the resting colours while the highlight
  // changes the tape's own.
  const auto before = t->TapeColors();
  const auto peeledBefore = t->PeeledColors();
  t->SetHighlight(true);
  EXPECT_EQ(MeshOf(t->meshFilter).Colors32()[0], (kelvo::Color32{255, 10, 10, 242}));
  EXPECT_NE(t->TapeColors()[4], before[4]);
  EXPECT_EQ(t->PeeledColors(), peeledBefore);
  // A repeated call must not brighten the already brightened colours again.
  t->SetHighlight(true);  // no change when already on
  EXPECT_EQ(t->TapeColors()[0], (kelvo::Color32{255, 10, 10, 242}));
  t->SetHighlight(false);
  EXPECT_EQ(t->TapeColors(), before);
  const auto& c = MeshOf(t->meshFilter).Colors32();
  EXPECT_TRUE(std::equal(c.begin(), c.end(), before.begin()));
}

TEST_F(TapeMeshTest, TextureDensityFollowsTheWidth) {
  struct Case {
    float width;
    float v;  // at the fold of a tape of length 4
  };
  // Here v is length / (40 × width), so 4 / 20 = 0.2 and 4 / 40 = 0.1; a wider tape stretches the
  // texture equally in both directions.
  for (const Case& c : {Case{0.5f, 0.2f}, Case{1.f, 0.1f}}) {
    SCOPED_TRACE(c.width);
    Tape* t = AddTape("TapeRed", 10.f * c.width, 50.f, 4.f, 0.f, c.width, true);
    t->UpdateTapeColors(false);
    t->UpdateMesh();
    EXPECT_NEAR(MeshOf(t->meshFilter).UVs()[2].y, c.v, 1e-6f);
  }
}

TEST_F(TapeMeshTest, CoveredFlapLiesFlatInTheBodyColour) {
  Tape* t = AddTape("TapeRed", 0.f, 0.f, 2.f, 0.f, 0.5f, true);
  // Turned by 90°, this tape covers y from 1.77 to 2.27, which includes the flap's 2 to 2.06.
  AddTape("TapeRed", 1.f, 2.02f, 2.f, 90.f);  // across the flap's place
  level->manualColor = true;
  level->Initialize({}, 0);
  ASSERT_TRUE(t->PeeledHidden());
  EXPECT_EQ(t->PeelRadian(), 0.f);
  const auto& peeled = MeshOf(t->fadeMeshFilter);
  ExpectNear(peeled.Vertices()[2], {0.25f, 2.f + kDpl, 0.f});
  EXPECT_EQ(peeled.Colors32()[0], MeshOf(t->meshFilter).Colors32()[0]);
  EXPECT_EQ(t->fadeMeshRenderer->SortingOrder(), 0);
}

TEST_F(TapeMeshTest, FoldAtZeroEmptiesBothHolders) {
  Tape* t = Drawn(2.f);
  // The argument is the fold's place as a fraction of the length: 0.5 of 2 units puts it at y = 1.
  t->UpdateT(0.5f);
  ExpectNear(MeshOf(t->meshFilter).Vertices()[2], {0.25f, 1.f, 0.f});
  t->UpdateT(0.f);
  EXPECT_EQ(t->meshFilter->SharedMesh(), nullptr);
  EXPECT_EQ(t->fadeMeshFilter->SharedMesh(), nullptr);
}

TEST_F(TapeMeshTest, CutPieceSpansFromTheCutToTheStripEnd) {
  Tape* t = Drawn(2.f);
  t->BuildFadeMesh(0.f);
  const auto& fade = MeshOf(t->fadeMeshFilter);
  ASSERT_EQ(fade.VertexCount(), 4);
  EXPECT_EQ(fade.Triangles(), (std::vector<int>{0, 1, 2, 1, 3, 2}));
  ExpectNear(fade.Vertices()[1], {-0.25f, 2.f, 0.f});
  // The piece has no outline, just two vertices at the fold and two at the lifted end, here
  // 2.04854 and -0.035267.
  ExpectNear(fade.Vertices()[2], {0.25f, 2.f + 0.809017f * kDpl, -0.587785f * kDpl});
  EXPECT_EQ(fade.Colors32()[3], (kelvo::Color32{128, 64, 64, 204}));
}

}  // namespace
}  // namespace Pellora

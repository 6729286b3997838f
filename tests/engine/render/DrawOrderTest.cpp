/*
 * Checks which items are drawn and in what order, mostly by giving each its own red value and
 * reading the colours back from the triangles of the draw list. World squares come from the
 * fixture, overlay quads from a contributor that the renderer calls while it builds a frame. Each
 * build fills the same list again, so a test reads its results before building the next. The later
 * tests cover reused buffers, material instances and flipped sprites.
 */
#include <gtest/gtest.h>

#include <vector>

#include "RenderFixture.h"
#include "kelvo/render/SpriteRenderer.h"

namespace kelvo::test {
namespace {

// The distinct vertex colours of a draw list's triangles, in draw order (consecutive repeats
// collapsed): which item was drawn when.
std::vector<int> DrawnReds(const render::DrawList& list) {
  std::vector<int> out;
  for (std::size_t i = 0; i < list.indices.size(); i += 3) {
    // The first corner stands for the whole triangle, which works because these items have a
    // single colour.
    const int red = list.IndexedVertex(i).color.r;
    // The two triangles of a square give one entry. Neighbouring items with the same red would
    // merge too, so tests need distinct values.
    if (out.empty() || out.back() != red)
      out.push_back(red);
  }
  return out;
}

Color32 Red(int r) {
  // The cast keeps the low 8 bits, so the value has to lie within 0 to 255; 256 would turn into 0.
  return {static_cast<std::uint8_t>(r), 0, 0, 255};
}

// Pixel-space overlay quads handed in by a contributor, like a UI canvas does.
class Overlay : public render::RenderContributor {
 public:
  struct Quad {
    int canvasOrder, sortingOrder, red;
  };
  std::vector<Quad> quads;
  void SubmitGeometry(render::RenderQueue& queue) override {
    for (const Quad& q : quads) {
      render::SortKey key;
      // In this space the corners below are screen pixels, so the quads do not depend on where the
      // camera stands.
      key.space = render::RenderSpace::Pixels;
      key.canvasOrder = q.canvasOrder;
      key.sortingOrder = q.sortingOrder;
      const Vector3 c[4] = {{10, 10, 0}, {50, 10, 0}, {50, 50, 0}, {10, 50, 0}};
      queue.SubmitQuad(key, nullptr, c, {0, 0, 1, 1}, Red(q.red));
    }
  }
};

using DrawOrder = RenderFixture;

TEST_F(DrawOrder, SortingOrderThenDepthThenSceneOrder) {
  // Scene order is the reverse of the expected draw order wherever the keys decide.
  Square("top", {0, 0, 0}, 1, Red(50), 10);
  Square("near", {0, 0, -1}, 1, Red(40), 5);
  // Shares sorting order 5 with the square before it but is farther away, so it is drawn first: 30
  // before 40.
  Square("far", {0, 0, 3}, 1, Red(30), 5);
  Square("tieB", {0.5f, 0, 0}, 1, Red(20), 0);
  // Equal in order and depth to the square before it, so creation order decides: 20 before 21.
  Square("tieC", {0.5f, 0, 0}, 1, Red(21), 0);
  // Nearest to the camera, yet drawn first of all, because sorting order -3 counts before depth.
  Square("bottom", {0, 0, -5}, 1, Red(10), -3);
  const render::DrawList& list = Renderer().BuildFrame();
  EXPECT_EQ(DrawnReds(list), (std::vector<int>{10, 20, 21, 30, 40, 50}));
}

TEST_F(DrawOrder, OverlayCanvasesDrawAfterTheWorldByCanvasOrder) {
  Overlay overlay;
  // Canvas 1 comes before canvas 2. Within it, sorting order 0 precedes 5, and the two equal quads
  // keep the order they were submitted in: 100, 101, 150, 200.
  overlay.quads = {{2, 0, 200}, {1, 5, 150}, {1, 0, 100}, {1, 0, 101}};
  Renderer().AddContributor(&overlay);
  // Even sorting order 1000 does not lift a world item above an overlay, since the space is
  // compared first.
  Square("world", {0, 0, 0}, 1, Red(5), 1000);
  const render::DrawList& list = Renderer().BuildFrame();
  EXPECT_EQ(DrawnReds(list), (std::vector<int>{5, 100, 101, 150, 200}));
  // The world pass is the first command; the overlay ones follow it.
  EXPECT_EQ(list.sceneCommandCount, 1u);
  // The renderer holds a plain pointer to this local object, so it has to be taken out before the
  // test ends.
  Renderer().RemoveContributor(&overlay);
  EXPECT_EQ(DrawnReds(Renderer().BuildFrame()), (std::vector<int>{5}));
}

TEST_F(DrawOrder, HiddenAndDisabledRenderersAreNotDrawn) {
  Square("shown", {0, 0, 0}, 1, Red(1));
  Square("disabled", {0, 0, 0}, 1, Red(2))->SetEnabled(false);
  Square("inactive", {0, 0, 0}, 1, Red(3))->gameObject().SetActive(false);
  Square("behind", {0, 0, -20}, 1, Red(4));
  Square("offscreen", {100, 0, 0}, 1, Red(5));
  EXPECT_EQ(DrawnReds(Renderer().BuildFrame()), (std::vector<int>{1}));
}

TEST_F(DrawOrder, BackFacesAreDrawnToo) {
  render::MeshRenderer* r = Square("turned", {0, 0, 0}, 2, Red(9));
  // Half a turn about y shows the square from behind; both triangles remain, so nothing is dropped
  // for its winding.
  r->transform().SetEulerAngles({0, 180, 0});
  EXPECT_EQ(Renderer().BuildFrame().TriangleCount(), 2u);
}

TEST_F(DrawOrder, BuildingAgainAllocatesNothing) {
  for (int i = 0; i < 50; ++i)
    Square("s", {i * 0.01f, 0, 0}, 1, Red(i));
  // The first builds let the buffers grow to the size they need. Only after that does an unchanged
  // data pointer show that a further build reused them.
  Renderer().BuildFrame();
  Renderer().BuildFrame();
  const render::DrawList& list = Renderer().LastDrawList();
  const auto* vertices = list.vertices.data();
  const auto* indices = list.indices.data();
  const auto* queued = Renderer().LastQueue().Vertices().data();
  Renderer().BuildFrame();
  EXPECT_EQ(list.vertices.data(), vertices);
  EXPECT_EQ(list.indices.data(), indices);
  EXPECT_EQ(Renderer().LastQueue().Vertices().data(), queued);
}

TEST_F(DrawOrder, MaterialInstanceIsClonedOnceAndLeavesTheSharedOneAlone) {
  auto shared = std::make_shared<render::Material>("Tape", Color{1, 0, 0, 1});
  render::MeshRenderer* a = Square("a", {0, 0, 0}, 1, {255, 255, 255, 255});
  render::MeshRenderer* b = Square("b", {0, 0, 0}, 1, {255, 255, 255, 255});
  a->SetSharedMaterial(shared);
  b->SetSharedMaterial(shared);
  // The first colour change gives this renderer its own clone; the second one has to write to the
  // same clone.
  a->SetColor({0, 1, 0, 0.5f});
  render::Material* instance = &a->MaterialInstance();
  a->SetColor({0, 0, 1, 1});
  EXPECT_EQ(&a->MaterialInstance(), instance);
  EXPECT_EQ(shared->GetColor(), (Color{1, 0, 0, 1}));
  EXPECT_EQ(b->GetColor(), (Color{1, 0, 0, 1}));
  EXPECT_EQ(a->GetColor(), (Color{0, 0, 1, 1}));
  // The tint reaches the vertices: a is blue, b red, drawn in scene order.
  const render::DrawList& list = Renderer().BuildFrame();
  // Two squares of two triangles have 12 indices, so index 6 starts the second square. Their
  // vertices are white, so the drawn colour is the tint itself.
  ASSERT_EQ(list.TriangleCount(), 4u);
  EXPECT_EQ(list.IndexedVertex(0).color, (Color32{0, 0, 255, 255}));
  EXPECT_EQ(list.IndexedVertex(6).color, (Color32{255, 0, 0, 255}));
}

TEST_F(DrawOrder, SpritesFlipAboutTheirOrigin) {
  GameObject* g = GameObject::Create("sprite");
  auto* s = g->AddComponent<render::SpriteRenderer>();
  auto sprite = std::make_shared<render::Sprite>(std::make_shared<render::Texture>(100, 50),
                                                 render::Rect{0, 0, 100, 50}, Vector2{0.f, 0.f});
  s->SetSprite(sprite);
  // Builds a new frame on each call and returns the range by value, so the first result survives
  // the second build.
  const auto xRange = [&] {
    const render::DrawList& list = Renderer().BuildFrame();
    float lo = 1e9f, hi = -1e9f;
    for (const auto& v : list.vertices)
      lo = std::min(lo, v.position.x), hi = std::max(hi, v.position.x);
    return std::pair{lo, hi};
  };
  const auto [lo, hi] = xRange();
  EXPECT_NEAR(lo, 100.f, 0.5f);  // pivot at the left edge, on the screen's centre
  EXPECT_GT(hi, 100.f);
  s->SetFlipX(true);
  const auto [flo, fhi] = xRange();
  EXPECT_NEAR(fhi, 100.f, 0.5f);
  // The flip mirrors about x = 100: a range from 100 to 100 + w becomes 100 - w to 100, with the
  // width unchanged.
  EXPECT_NEAR(100.f - flo, hi - 100.f, 0.5f);
}

}  // namespace
}  // namespace kelvo::test

/*
 * Builds small canvases, runs a frame and checks what the renderer was left holding, from the
 * queue of items with their sort keys and vertices down to the final draw list. DrawTest supplies
 * the shared path: MakeImage puts a graphic on the canvas, Frame lets the engine submit it, and
 * Queue and FirstVertex read the result. The expected positions assume a 1080 × 1920 screen whose
 * centre, (540, 960), is the canvas origin. The last test skips the frame and reads an image's
 * mesh directly, in local units around the rectangle's centre.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "UIFixture.h"
#include "kelvo/render/Camera.h"
#include "kelvo/render/Renderer.h"
#include "kelvo/render/Sprite.h"
#include "kelvo/render/TextRasterizer.h"
#include "kelvo/ui/CanvasGroup.h"
#include "kelvo/ui/Image.h"
#include "kelvo/ui/Text.h"

namespace kelvo::ui::test {
namespace {

class DrawTest : public UIFixture {
 protected:
  Image* MakeImage(const std::string& name, Transform* parent, Vector2 pos, Vector2 size,
                   Color color = Color::White()) {
    RectTransform* rect = MakeRect(name, parent, pos, size);
    auto* image = rect->gameObject().AddComponent<Image>();
    image->SetColor(color);
    return image;
  }
  // Reads the queue afresh on each call, so calling it after Frame gives the latest submission.
  const render::RenderQueue& Queue() { return engine.Module<render::Renderer>().LastQueue(); }
  /// The first vertex of the n-th item submitted.
  const render::RenderVertex& FirstVertex(std::size_t item) {
    // An item stores only an offset into the queue's shared vertex array. Neither lookup is
    // bounds-checked, so the item must exist.
    return Queue().Vertices()[Queue().Items()[item].firstVertex];
  }
};

TEST_F(DrawTest, OverlayGraphicsAreSubmittedInPixelsInTreeOrder) {
  MakeImage("A", canvas->GetRectTransform(), {100, 50}, {40, 20}, {1, 0, 0, 1});
  Image* b = MakeImage("B", canvas->GetRectTransform(), {0, 0}, {10, 10}, {0, 1, 0, 1});
  Frame();
  ASSERT_EQ(Queue().Items().size(), 2u);
  EXPECT_EQ(Queue().Items()[0].key.space, render::RenderSpace::Pixels);
  const render::RenderVertex& v = FirstVertex(0);
  // The first vertex is the bottom-left corner: screen centre plus anchored position minus half
  // the size, giving (620, 1000).
  EXPECT_FLOAT_EQ(v.position.x, 540.f + 100.f - 20.f);
  EXPECT_FLOAT_EQ(v.position.y, 960.f + 50.f - 10.f);
  EXPECT_EQ(v.color, (Color32{255, 0, 0, 255}));

  // B was created second, so seeing its green first shows that order follows the siblings and not
  // creation.
  b->transform().SetAsFirstSibling();
  Frame();
  EXPECT_EQ(FirstVertex(0).color, (Color32{0, 255, 0, 255}));
}

TEST_F(DrawTest, DisabledCanvasesAndTransparentGroupsDrawNothing) {
  RectTransform* panel = MakeRect("panel", canvas->GetRectTransform(), {0, 0}, {400, 400});
  auto* group = panel->gameObject().AddComponent<CanvasGroup>();
  MakeImage("A", panel, {0, 0}, {10, 10}, {1, 1, 1, 0.5f});
  group->SetAlpha(0.5f);
  Frame();
  ASSERT_EQ(Queue().Items().size(), 1u);
  // Image and group alpha multiply: 0.5 × 0.5 = 0.25, and 0.25 × 255 = 63.75 rounds to 64.
  EXPECT_EQ(FirstVertex(0).color.a, 64);

  group->SetAlpha(0.f);
  Frame();
  EXPECT_TRUE(Queue().Items().empty());
  // Back to opaque, so that the next empty queue can only come from the disabled canvas.
  group->SetAlpha(1.f);
  canvas->SetEnabled(false);
  Frame();
  EXPECT_TRUE(Queue().Items().empty());
}

// The canvas with order 3 gets its image first, so submission in creation order would fail here.
TEST_F(DrawTest, OverlayCanvasesDrawBySortingOrder) {
  Canvas* top = MakeCanvas("top", 3);
  MakeImage("top", top->GetRectTransform(), {0, 0}, {10, 10});
  MakeImage("base", canvas->GetRectTransform(), {0, 0}, {10, 10});
  Frame();
  ASSERT_EQ(Queue().Items().size(), 2u);
  EXPECT_EQ(Queue().Items()[0].key.canvasOrder, 0);
  EXPECT_EQ(Queue().Items()[1].key.canvasOrder, 3);
}

TEST_F(DrawTest, CameraSpaceCanvasSubmitsWorldItemsAtItsPlane) {
  GameObject* cam = GameObject::Create("Camera");
  auto* camera = cam->AddComponent<render::Camera>();
  canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
  canvas->SetWorldCamera(camera);
  canvas->SetPlaneDistance(10.f);
  canvas->SetSortingOrder(7);
  MakeImage("A", canvas->GetRectTransform(), {-440, -860}, {200, 200});
  Frame();
  ASSERT_EQ(Queue().Items().size(), 1u);
  const render::RenderItem& item = Queue().Items()[0];
  EXPECT_EQ(item.key.space, render::RenderSpace::World);
  EXPECT_EQ(item.key.sortingOrder, 7);
  // The camera keeps its default placement, so the plane distance is both the item's depth and the
  // z of its vertices.
  EXPECT_FLOAT_EQ(item.key.depth, 10.f);
  const render::RenderVertex& v = FirstVertex(0);
  EXPECT_NEAR(v.position.z, 10.f, 1e-4f);
  // The bottom-left corner lands on its pixel: (540 − 440 − 100, 960 − 860 − 100).
  EXPECT_NEAR(camera->WorldToScreenPoint(v.position).x, 0.f, 0.05f);
  EXPECT_NEAR(camera->WorldToScreenPoint(v.position).y, 0.f, 0.05f);
}

// Every command's triangles name vertices of that command, and every vertex is finite.
void ExpectWellFormed(const render::DrawList& list) {
  std::size_t indices = 0;
  for (const render::DrawCommand& c : list.commands) {
    // Each command must start where the previous one ended, so index ranges neither overlap nor
    // leave gaps. The total checked after the loop rules out indices left over at the end.
    ASSERT_EQ(c.firstIndex, indices);
    ASSERT_LE(c.firstVertex + c.vertexCount, list.vertices.size());
    ASSERT_LE(c.firstIndex + c.indexCount, list.indices.size());
    for (std::uint32_t i = c.firstIndex; i < c.firstIndex + c.indexCount; ++i)
      ASSERT_LT(list.indices[i], c.vertexCount) << "index " << i;
    indices += c.indexCount;
  }
  EXPECT_EQ(indices, list.indices.size());
  for (const render::DrawVertex& v : list.vertices) {
    ASSERT_TRUE(std::isfinite(v.position.x) && std::isfinite(v.position.y));
    ASSERT_TRUE(std::isfinite(v.uv.x) && std::isfinite(v.uv.y));
  }
}

// Sums triangle areas as half the absolute cross product, so winding does not matter: (0, 0), (10,
// 0), (0, 10) gives 50. Overlapping triangles count twice, so a doubled quad shows up as too much
// area.
float PixelArea(const render::DrawList& list) {
  float area = 0.f;
  // Adding 2 to i, instead of subtracting it from an unsigned size, keeps an empty list from
  // wrapping around.
  for (std::size_t i = 0; i + 2 < list.indices.size(); i += 3) {
    const Vector2 p = list.IndexedVertex(i).position;
    const Vector2 q = list.IndexedVertex(i + 1).position;
    const Vector2 r = list.IndexedVertex(i + 2).position;
    area += std::fabs((q.x - p.x) * (r.y - p.y) - (r.x - p.x) * (q.y - p.y)) * 0.5f;
  }
  return area;
}

// The canvas is sized to the view at its plane, so the projected image must cover the same pixels
// at whatever distance. The cases also take the path without a sprite.
TEST_F(DrawTest, FullScreenImageOnACameraSpaceCanvasFillsTheScreenFrameAfterFrame) {
  GameObject* cam = GameObject::Create("Camera");
  auto* camera = cam->AddComponent<render::Camera>();
  canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
  canvas->SetWorldCamera(camera);
  auto texture = std::make_shared<render::Texture>(1080, 1920);
  struct Case {
    const char* name;
    float planeDistance;
    bool textured;
  };
  const Case cases[] = {{"far", 10.f, true},
                        {"just past the near plane", camera->NearClipPlane() + 0.01f, true},
                        {"untextured", 10.f, false}};
  Image* image = MakeImage("full", canvas->GetRectTransform(), {0, 0}, {1080, 1920});
  const render::Renderer& renderer = engine.Module<render::Renderer>();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    canvas->SetPlaneDistance(c.planeDistance);
    image->SetSprite(c.textured ? render::Sprite::FromTexture(texture) : nullptr);
    Frame();
    const render::DrawList& list = renderer.LastDrawList();
    ASSERT_FALSE(list.commands.empty());
    ExpectWellFormed(list);
    // The screen is 2,073,600 square pixels, and the tolerance is a thousandth of that.
    EXPECT_NEAR(PixelArea(list), 1080.f * 1920.f, 1080.f * 1920.f * 1e-3f);
    // Warm: later frames of the same scene reuse the list's storage.
    const render::DrawVertex* storage = list.vertices.data();
    for (int i = 0; i < 3; ++i)
      Frame();
    // The old pointer is only compared, never read. A vector that had to grow would have moved its
    // data to another address.
    EXPECT_EQ(renderer.LastDrawList().vertices.data(), storage);
    ExpectWellFormed(renderer.LastDrawList());
  }
}

TEST_F(DrawTest, TextRasterisesJapaneseAndChinese) {
  // Glyphs need fonts from the machine, so their absence skips the test instead of failing it.
  if (!engine.Module<render::TextRasterizer>().Available())
    GTEST_SKIP() << "no fonts";
  RectTransform* rect = MakeRect("label", canvas->GetRectTransform(), {0, 0}, {600, 100});
  auto* text = rect->gameObject().AddComponent<Text>();
  text->SetFontSize(40);
  text->SetAlignment(render::TextAnchor::MiddleCenter);
  for (const char* s : {"再起動になる", "添加一个盒子", "Unlock a box."}) {
    text->SetText(s);
    Frame();
    ASSERT_NE(text->MainTexture(), nullptr) << s;
    // Wider than the font size of 40, so more than a single glyph must have been drawn.
    EXPECT_GT(text->MainTexture()->Width(), 40) << s;
    const Vector2 size = text->PreferredSize();
    EXPECT_GT(size.x, 40.f) << s;
    EXPECT_LE(size.x, 600.f) << s;
    // Centred in the rectangle.
    const render::RenderVertex& v = FirstVertex(0);
    // The mesh is as wide as the text's texture, so its left edge lies half that width left of
    // 540; a width of 240 would start at 420. One pixel of slack covers rounding.
    EXPECT_NEAR(v.position.x, 540.f - static_cast<float>(text->MainTexture()->Width()) / 2, 1.f);
  }
}

}  // namespace
}  // namespace kelvo::ui::test

namespace kelvo::ui::test {
namespace {

/// A graphic that builds its own mesh and names its own texture (as a bitmap-font text does).
class TriangleGraphic : public Graphic {
  KELVO_COMPONENT(TriangleGraphic, Graphic)
  TriangleGraphic() = default;
  // The queue refers to the texture by raw pointer, so the component has to keep it alive while
  // items name it.
  std::shared_ptr<render::Texture> texture = std::make_shared<render::Texture>(4, 4);
  int builds = 0;
  const render::Texture* MainTexture() const override { return texture.get(); }

 protected:
  // Replaces the whole mesh and counts the call, which lets the test tell a rebuild from a cached
  // mesh.
  void OnPopulateMesh(UIMesh& mesh) override {
    ++builds;
    mesh.vertices = {{{0, 0, 0}, GetColor(), {0, 0}},
                     {{10, 0, 0}, GetColor(), {1, 0}},
                     {{0, 10, 0}, GetColor(), {0, 1}}};
    mesh.indices = {0, 1, 2};
  }
};

TEST_F(DrawTest, CustomMeshGraphicsDrawTheirOwnTrianglesAndEmptyOnesNothing) {
  RectTransform* rect = MakeRect("custom", canvas->GetRectTransform(), {0, 0}, {50, 50});
  auto* custom = rect->gameObject().AddComponent<TriangleGraphic>();
  RectTransform* empty = MakeRect("empty", canvas->GetRectTransform(), {0, 0}, {50, 50});
  empty->gameObject().AddComponent<EmptyGraphic>();
  Frame();
  // The second frame must draw from the cached mesh, which is why builds is still 1 below.
  Frame();
  ASSERT_EQ(Queue().Items().size(), 1u);
  EXPECT_EQ(Queue().Items()[0].texture, custom->texture.get());
  EXPECT_EQ(Queue().Items()[0].vertexCount, 3u);
  // Vertex 1 sits at local x = 10, and the rectangle's centre is at pixel 540.
  EXPECT_FLOAT_EQ(Queue().Vertices()[Queue().Items()[0].firstVertex + 1].position.x, 550.f);
  EXPECT_EQ(custom->builds, 1);  // cached until marked dirty
  // Marking only invalidates the mesh; the rebuild is seen after the next frame.
  custom->SetVerticesDirty();
  Frame();
  EXPECT_EQ(custom->builds, 2);
}

}  // namespace
}  // namespace kelvo::ui::test

namespace kelvo::ui::test {
namespace {

struct Span {
  float min, max;
};

// Starts inverted so that the first vertex replaces both ends. A mesh without vertices returns min
// greater than max.
Span XSpan(const UIMesh& mesh) {
  Span s{1e9f, -1e9f};
  for (const UIVertex& v : mesh.vertices) {
    s.min = std::min(s.min, v.position.x);
    s.max = std::max(s.max, v.position.x);
  }
  return s;
}

TEST_F(DrawTest, FilledAndSlicedImagesShapeTheirMesh) {
  Image* image = MakeImage("img", canvas->GetRectTransform(), {0, 0}, {200, 100});
  struct FillCase {
    int origin;
    float amount;
    Span x, u;
  };
  // Origin 0 fills from the left and 1 from the right. The image spans −100 to 100, so a quarter
  // is 50 units: −100 to −50, or 50 to 100. The u range is cut by the same share, so the picture
  // is cropped, not squeezed.
  const FillCase fills[] = {{0, 0.25f, {-100, -50}, {0, 0.25f}},
                            {1, 0.25f, {50, 100}, {0.75f, 1}},
                            {0, 1.f, {-100, 100}, {0, 1}}};
  image->SetImageType(ImageType::Filled);
  for (const FillCase& c : fills) {
    image->SetFillOrigin(c.origin);
    image->SetFillAmount(c.amount);
    // No frame runs between the setters and this call, so GetMesh itself has to bring the mesh up
    // to date.
    const UIMesh& mesh = image->GetMesh();
    ASSERT_EQ(mesh.vertices.size(), 4u);
    EXPECT_FLOAT_EQ(XSpan(mesh).min, c.x.min);
    EXPECT_FLOAT_EQ(XSpan(mesh).max, c.x.max);
    EXPECT_FLOAT_EQ(mesh.vertices[0].uv.x, c.u.min);
    EXPECT_FLOAT_EQ(mesh.vertices[2].uv.x, c.u.max);
  }
  image->SetFillAmount(0.f);
  EXPECT_TRUE(image->GetMesh().vertices.empty());

  // A 40 × 40 sprite with 10 px borders: corners stay 10 units, the middle stretches.
  image->SetSprite(std::make_shared<render::Sprite>(std::make_shared<render::Texture>(40, 40),
                                                    render::Rect{0, 0, 40, 40}, Vector2{0.5f},
                                                    100.f, Vector4{10.f}));
  image->SetImageType(ImageType::Sliced);
  const UIMesh& sliced = image->GetMesh();
  // Nine cells with four vertices each; neighbouring cells do not share vertices.
  ASSERT_EQ(sliced.vertices.size(), 9u * 4u);
  const UIVertex& cornerTopRight = sliced.vertices[0 * 4 + 2];  // bottom-left cell's top-right
  // Left edge −100 plus the 10 border gives −90, and bottom −50 plus 10 gives −40. In the texture
  // the same border is 10 / 40 = 0.25.
  EXPECT_FLOAT_EQ(cornerTopRight.position.x, -90.f);
  EXPECT_FLOAT_EQ(cornerTopRight.position.y, -40.f);
  EXPECT_FLOAT_EQ(cornerTopRight.uv.x, 0.25f);
  EXPECT_FLOAT_EQ(cornerTopRight.uv.y, 0.25f);
  // Smaller than both borders: the borders shrink together.
  image->GetRectTransform()->SetSizeDelta({10, 10});
  // Two borders of 10 do not fit into a width of 10, so each becomes 5, and the corner cell ends
  // at −5 + 5 = 0.
  EXPECT_FLOAT_EQ(image->GetMesh().vertices[2].position.x, 0.f);
}

}  // namespace
}  // namespace kelvo::ui::test

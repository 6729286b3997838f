/*
 * Checks the arithmetic that places UI rectangles: the canvas scale for a screen size, the size
 * and position that follow from anchors and pivot, and the way back from a screen pixel to a local
 * point. Expected values are worked out by hand for a 1080 × 1920 screen with its centre at (540,
 * 960). Overlay canvases use pixels as world units, while CameraCanvasTest repeats the conversions
 * on a plane in front of a camera. Changes to a RectTransform can be read back at once, but canvas
 * scale and size are refreshed by Frame, so it runs before they are read.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "UIFixture.h"
#include "kelvo/core/Application.h"
#include "kelvo/ui/CanvasScaler.h"
#include "kelvo/ui/RectTransformUtility.h"

namespace kelvo::ui::test {
namespace {

// The tolerance applies to each axis separately, not to the distance between the points.
void ExpectNear(Vector2 actual, Vector2 expected, float eps = 1e-3f) {
  EXPECT_NEAR(actual.x, expected.x, eps);
  EXPECT_NEAR(actual.y, expected.y, eps);
}

struct ScalerCase {
  int width, height;
  float match;
  float expected;
};

// The factor is (width / 1080)^(1 − match) × (height / 1920)^match. For 1920 × 1080 at 0.5 the
// ratios 16/9 and 9/16 cancel to 1, where a plain average would give about 1.17.
TEST(CanvasScalerTest, ScaleWithScreenSizeMatchesInLogSpace) {
  const ScalerCase cases[] = {
      {1080, 1920, 0.f, 1.f},   {1080, 1920, 1.f, 1.f},        {1080, 2400, 0.f, 1.f},
      {1080, 2400, 1.f, 1.25f}, {1920, 1080, 0.f, 16.f / 9.f}, {1920, 1080, 1.f, 0.5625f},
      {1920, 1080, 0.5f, 1.f},  {540, 960, 0.3f, 0.5f},
  };
  CanvasScaler scaler;
  scaler.SetReferenceResolution({1080.f, 1920.f});
  for (const ScalerCase& c : cases) {
    scaler.SetMatchWidthOrHeight(c.match);
    EXPECT_NEAR(scaler.ComputeScaleFactor(c.width, c.height), c.expected, 1e-5f)
        << c.width << "x" << c.height << " match " << c.match;
  }
}

TEST_F(UIFixture, ScalerDrivesRootCanvasEveryFrame) {
  auto* scaler = canvas->gameObject().AddComponent<CanvasScaler>();
  scaler->SetMatchWidthOrHeight(1.f);
  kelvo::Screen::SetResolution(1080, 2400);
  Frame();
  EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1.25f);
  // Matching height gives 2400 / 1920 = 1.25. The root's size is the screen divided by that: 1080
  // / 1.25 = 864 and 2400 / 1.25 = 1920.
  ExpectNear(canvas->GetRectTransform()->Size(), {864.f, 1920.f});
  // Overlay world coordinates are pixels: the root's corners are the screen's.
  Vector3 corners[4];
  canvas->GetRectTransform()->GetWorldCorners(corners);
  ExpectNear(Vector2(corners[0]), {0.f, 0.f});
  ExpectNear(Vector2(corners[2]), {1080.f, 2400.f});

  scaler->SetMatchWidthOrHeight(0.f);  // what the game does on tall screens
  Frame();
  EXPECT_FLOAT_EQ(canvas->ScaleFactor(), 1.f);
  ExpectNear(canvas->GetRectTransform()->Size(), {1080.f, 2400.f});
}

// The first row of vectors is the input, the second the expected result. The local position is
// that of the child's pivot, measured from the parent's pivot.
struct LayoutCase {
  const char* name;
  Vector2 anchorMin, anchorMax, pivot, anchoredPosition, sizeDelta;
  Vector2 size, localPosition;
};

TEST_F(UIFixture, RectangleLayoutFollowsAnchorsAndPivot) {
  // Parent 200 × 100 with pivot (0.25, 0.5): its rectangle spans x ∈ [−50, 150], y ∈ [−50, 50].
  RectTransform* parent = MakeRect("parent", canvas->GetRectTransform(), {0.f, 0.f}, {200, 100});
  parent->SetPivot({0.25f, 0.5f});
  const LayoutCase cases[] = {
      {"centre point",
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0.5f, 0.5f},
       {0, 0},
       {20, 10},
       {20, 10},
       {50, 0}},
      {"bottom-left corner", {0, 0}, {0, 0}, {0, 0}, {5, 6}, {20, 10}, {20, 10}, {-45, -44}},
      {"top-right, pivot top-right",
       {1, 1},
       {1, 1},
       {1, 1},
       {-5, -5},
       {20, 10},
       {20, 10},
       {145, 45}},
      {"full stretch", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}, {200, 100}, {50, 0}},
      {"stretch with inset", {0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {-20, -10}, {180, 90}, {50, 0}},
      {"horizontal band at bottom",
       {0, 0},
       {1, 0},
       {0.5f, 0},
       {0, 10},
       {0, 30},
       {200, 30},
       {50, -40}},
      {"stretch, pivot bottom-left",
       {0, 0},
       {1, 1},
       {0, 0},
       {0, 0},
       {0, 0},
       {200, 100},
       {-50, -50}},
  };
  // Size is the anchor span plus sizeDelta: the inset case gives 200 − 20 = 180 by 100 − 10 = 90.
  // Position is the anchor point plus the anchored position: top-right gives (150, 50) + (−5, −5)
  // = (145, 45).
  for (const LayoutCase& c : cases) {
    RectTransform* child = MakeRect(c.name, parent, {0, 0}, {0, 0});
    child->SetAnchors(c.anchorMin, c.anchorMax);
    child->SetPivot(c.pivot);
    child->SetAnchoredPosition(c.anchoredPosition);
    child->SetSizeDelta(c.sizeDelta);
    ExpectNear(child->Size(), c.size);
    ExpectNear(Vector2(child->LocalPosition()), c.localPosition);
    EXPECT_EQ(child->AnchoredPosition(), c.anchoredPosition) << c.name;
  }
}

TEST_F(UIFixture, ParentResizeKeepsAnchoredPositions) {
  RectTransform* parent = MakeRect("parent", canvas->GetRectTransform(), {0, 0}, {200, 100});
  RectTransform* band = MakeRect("band", parent, {0, 0}, {0, 20});
  // Stretches along the parent's top edge and hangs from it by the pivot, so its width follows the
  // parent while its height stays 20.
  band->SetAnchors({0, 1}, {1, 1});
  band->SetPivot({0.5f, 1.f});
  RectTransform* inner = MakeRect("inner", band, {0, 0}, {10, 10});
  inner->SetAnchors({1, 0.5f}, {1, 0.5f});

  // The top edge is now at y = 150 and the band is 400 wide. Inner sits at the band's right edge,
  // half its height below the pivot: (200, −10).
  parent->SetSizeDelta({400, 300});
  ExpectNear(band->Size(), {400, 20});
  ExpectNear(Vector2(band->LocalPosition()), {0, 150});
  ExpectNear(Vector2(inner->LocalPosition()), {200, -10});

  band->SetSizeWithCurrentAnchors(Axis::Horizontal, 100.f);
  ExpectNear(band->Size(), {100, 20});
  // The anchors still span 400, so a width of 100 needs a delta of 100 − 400 = −300.
  EXPECT_NEAR(band->SizeDelta().x, -300.f, 1e-4f);
}

TEST_F(UIFixture, PlacingDirectlyUpdatesAnchoredPosition) {
  RectTransform* parent = MakeRect("parent", canvas->GetRectTransform(), {0, 0}, {200, 100});
  RectTransform* child = MakeRect("child", parent, {0, 0}, {10, 10});
  child->SetAnchors({0, 0}, {0, 0});
  child->SetLocalPosition({0, 0, 3});
  // The anchor is the parent's bottom-left corner at (−100, −50), so the parent's centre is (100,
  // 50) away from it.
  ExpectNear(child->AnchoredPosition(), {100, 50});
  EXPECT_FLOAT_EQ(child->LocalPosition().z, 3.f);
  // An overlay canvas's world coordinates are pixels.
  child->SetPosition({100, 200, 0});
  ExpectNear(Vector2(child->Position()), {100, 200});

  GameObject* copy = Instantiate(child->gameObject(), parent);
  auto* copyRect = dynamic_cast<RectTransform*>(&copy->transform());
  ASSERT_NE(copyRect, nullptr);
  EXPECT_EQ(copyRect->AnchoredPosition(), child->AnchoredPosition());
  ExpectNear(Vector2(copyRect->Position()), {100, 200});
}

TEST_F(UIFixture, ReparentingKeepsWorldPlacementOrAnchoredPosition) {
  RectTransform* a = MakeRect("a", canvas->GetRectTransform(), {-200, 0}, {100, 100});
  RectTransform* b = MakeRect("b", canvas->GetRectTransform(), {200, 0}, {300, 300});
  RectTransform* child = MakeRect("child", a, {10, 20}, {10, 10});
  const Vector3 world = child->Position();
  // World placement is kept by default. The child is at x = 540 − 200 + 10 = 350 and b at 740, so
  // the anchored x becomes −390.
  child->SetParent(b);
  ExpectNear(Vector2(child->Position()), Vector2(world));
  ExpectNear(child->AnchoredPosition(), {-390, 20});
  // With false the anchored position is kept instead, and the child moves in the world.
  child->SetParent(a, false);
  ExpectNear(child->AnchoredPosition(), {-390, 20});
  ExpectNear(Vector2(child->Position()), {540 - 200 - 390, 960 + 20});
}

TEST_F(UIFixture, ScreenPointToLocalPointOnOverlay) {
  auto* scaler = canvas->gameObject().AddComponent<CanvasScaler>();
  scaler->SetReferenceResolution({540, 960});  // scale 2: one UI unit is two pixels
  Frame();
  RectTransform* rect = MakeRect("r", canvas->GetRectTransform(), {50, 25}, {40, 20});
  // The rectangle's centre is 100, 50 pixels from the screen's centre.
  Vector2 local;
  ASSERT_TRUE(
      RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, {660, 1030}, nullptr, local));
  // The pixel is (20, 20) from the rectangle's centre at (640, 1010), which at scale 2 is (10, 10)
  // units.
  ExpectNear(local, {10, 10});
  // Half the width is 20 units or 40 pixels, so the right edge is at 680. The edge itself counts
  // as inside.
  EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(*rect, {680, 1030}, nullptr));
  EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(*rect, {681, 1030}, nullptr));
  ExpectNear(RectTransformUtility::WorldToScreenPoint(nullptr, rect->Position()), {640, 1010});
  // A rectangle turned edge-on to the +z ray has no hit.
  rect->SetLocalEulerAngles({0, 90, 0});
  EXPECT_FALSE(
      RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, {640, 1010}, nullptr, local));
}

class CameraCanvasTest : public UIFixture {
 protected:
  void SetUp() override {
    UIFixture::SetUp();
    GameObject* cam = GameObject::Create("Camera");
    cam->transform().SetPosition({0, 0, -10});
    camera = cam->AddComponent<render::Camera>();
    camera->SetFieldOfView(60.f);
    canvas->SetRenderMode(RenderMode::ScreenSpaceCamera);
    canvas->SetWorldCamera(camera);
    canvas->SetPlaneDistance(20.f);
    canvas->gameObject().AddComponent<CanvasScaler>();
    // Lets the canvas take its scale and place from the camera before a test body reads them.
    Frame();
  }
  render::Camera* camera = nullptr;
};

TEST_F(CameraCanvasTest, CanvasFillsTheViewAtItsPlaneDistance) {
  RectTransform* root = canvas->GetRectTransform();
  // The visible height at distance d is 2d × tan(half the field of view), here about 23.09.
  // Dividing it by the 1920 units of the canvas gives the root's scale. The plane's z is −10 + 20
  // = 10.
  const float viewHeight = 2.f * 20.f * std::tan(30.f * math::kDeg2Rad);
  EXPECT_NEAR(root->Position().z, 10.f, 1e-4f);
  EXPECT_NEAR(root->LossyScale().y, viewHeight / 1920.f, 1e-6f);
  Vector3 corners[4];
  root->GetWorldCorners(corners);
  EXPECT_NEAR(corners[2].y - corners[0].y, viewHeight, 1e-3f);
  EXPECT_NEAR(corners[2].x - corners[0].x, viewHeight * 1080.f / 1920.f, 1e-3f);
  // The top-right corner projects onto the screen's corner.
  ExpectNear(Vector2(camera->WorldToScreenPoint(corners[2])), {1080, 1920}, 0.05f);
}

TEST_F(CameraCanvasTest, ScreenPointToLocalPointThroughTheCamera) {
  RectTransform* rect = MakeRect("r", canvas->GetRectTransform(), {100, -200}, {50, 50});
  Vector2 local;
  ASSERT_TRUE(RectTransformUtility::ScreenPointToLocalPointInRectangle(
      *rect, {540 + 110, 960 - 190}, camera, local));
  // The scaler leaves one unit per pixel, so the point is (10, 10) from the rectangle's centre at
  // (640, 760).
  ExpectNear(local, {10, 10}, 0.01f);
  ExpectNear(RectTransformUtility::WorldToScreenPoint(camera, rect->Position()), {640, 760}, 0.05f);
  // Half the width is 25: 660 is 20 from the centre and inside, 670 is 30 away and outside.
  EXPECT_TRUE(RectTransformUtility::RectangleContainsScreenPoint(*rect, {660, 780}, camera));
  EXPECT_FALSE(RectTransformUtility::RectangleContainsScreenPoint(*rect, {670, 780}, camera));
  // A plane behind the camera is missed.
  camera->transform().SetPosition({0, 0, 50});
  EXPECT_FALSE(
      RectTransformUtility::ScreenPointToLocalPointInRectangle(*rect, {640, 760}, camera, local));
}

}  // namespace
}  // namespace kelvo::ui::test

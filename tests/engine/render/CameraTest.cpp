/*
 * Checks the conversions between world points, screen points and rays, and which camera counts as
 * the main one. Each test first builds an engine with a given screen size, because the aspect and
 * the pixel results follow from it. A screen point holds pixels from the bottom-left corner in x
 * and y and the distance in front of the camera in z.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "RenderFixture.h"
#include "kelvo/core/Application.h"

namespace kelvo::test {
namespace {

// Sizes are in pixels, the angles in degrees, and the field of view is the vertical one.
struct ScreenCase {
  int width, height;
  float fov;
  Vector3 cameraPosition;
  Vector3 cameraEuler;
};

class CameraRoundTrip : public ::testing::TestWithParam<ScreenCase> {};

TEST_P(CameraRoundTrip, WorldToScreenAndBack) {
  const ScreenCase& p = GetParam();
  Engine engine(ScreenConfig(p.width, p.height));
  GameObject* g = GameObject::Create("Camera");
  g->transform().SetPosition(p.cameraPosition);
  g->transform().SetEulerAngles(p.cameraEuler);
  auto* cam = g->AddComponent<render::Camera>();
  cam->SetFieldOfView(p.fov);
  ASSERT_EQ(render::Camera::Main(), cam);
  EXPECT_FLOAT_EQ(cam->Aspect(), static_cast<float>(p.width) / static_cast<float>(p.height));

  // Two opposite corners, an off-centre point and the centre, each at another distance from 1 to
  // 100, so an error that cancels out in the middle still shows.
  const Vector3 screens[] = {{0.f, 0.f, 1.f},
                             {static_cast<float>(p.width), static_cast<float>(p.height), 5.f},
                             {p.width * 0.25f, p.height * 0.75f, 12.5f},
                             {p.width * 0.5f, p.height * 0.5f, 100.f}};
  for (const Vector3& s : screens) {
    const Vector3 world = cam->ScreenToWorldPoint(s);
    const Vector3 back = cam->WorldToScreenPoint(world);
    // The tolerance grows with the distance, as float error does: 0.01 pixels up to distance 1, a
    // full pixel at distance 100.
    EXPECT_NEAR(back.x, s.x, 1e-2f * std::max(1.f, s.z));
    EXPECT_NEAR(back.y, s.y, 1e-2f * std::max(1.f, s.z));
    EXPECT_NEAR(back.z, s.z, 1e-3f * s.z);
    // The ray through the screen point passes through the world point.
    const render::Ray ray = cam->ScreenPointToRay(Vector2{s.x, s.y});
    const Vector3 toPoint = world - ray.origin;
    const float along = glm::dot(toPoint, ray.direction);
    // Taking away the part along the ray leaves the offset at right angles to it, which is the
    // distance from the point to the line. This needs a direction of length 1.
    EXPECT_NEAR(glm::length(toPoint - ray.direction * along), 0.f, 1e-3f * s.z);
    // The distance test alone would also pass for a ray pointing backwards.
    EXPECT_GT(along, 0.f);
  }
}

INSTANTIATE_TEST_SUITE_P(Screens, CameraRoundTrip,
                         ::testing::Values(ScreenCase{1080, 1920, 60.f, {0, 0, -10}, {0, 0, 0}},
                                           ScreenCase{1080, 2400, 40.f, {1, 2, -15}, {20, 0, 0}},
                                           ScreenCase{1920, 1080, 75.f, {0, 5, 0}, {30, 45, 10}},
                                           ScreenCase{768, 1024, 25.f, {-3, 0, 4}, {0, 180, 0}},
                                           ScreenCase{500, 500, 90.f, {0, 0, 0}, {-45, 0, 0}}));

TEST(Camera, ScreenEdgesFollowTheVerticalFieldOfView) {
  // fov 60 and aspect 0.5: at distance d the view is 2 d tan 30° high and half that wide.
  Engine engine(ScreenConfig(500, 1000));
  GameObject* g = GameObject::Create("Camera");
  auto* cam = g->AddComponent<render::Camera>();
  cam->SetFieldOfView(60.f);
  const float d = 10.f;
  // 10 · tan 30° is about 5.77, so the point (2.89, 5.77, 10) lies exactly in the top right
  // corner, pixel (500, 1000). The camera stays at the origin, unturned, so world z is the
  // distance.
  const float top = d * std::tan(30.f * math::kDeg2Rad);
  const Vector3 topRight = cam->WorldToScreenPoint({top * 0.5f, top, d});
  EXPECT_NEAR(topRight.x, 500.f, 1e-2f);
  EXPECT_NEAR(topRight.y, 1000.f, 1e-2f);
  EXPECT_NEAR(topRight.z, d, 1e-5f);
  const Vector3 centre = cam->WorldToScreenPoint({0.f, 0.f, d});
  EXPECT_NEAR(centre.x, 250.f, 1e-3f);
  EXPECT_NEAR(centre.y, 500.f, 1e-3f);
  // Behind the camera: negative distance, and no NaN on the camera plane.
  EXPECT_LT(cam->WorldToScreenPoint({0.f, 0.f, -3.f}).z, 0.f);
  // The distance is 0 here, so a plain perspective divide would give infinity or NaN.
  const Vector3 onPlane = cam->WorldToScreenPoint({1.f, 1.f, 0.f});
  EXPECT_TRUE(std::isfinite(onPlane.x) && std::isfinite(onPlane.y));
}

TEST(Camera, SettingTheResolutionChangesTheTargetAndTheConversions) {
  Engine engine(ScreenConfig(1080, 1920));
  auto* cam = GameObject::Create("Camera")->AddComponent<render::Camera>();
  const Vector3 p{1.f, 2.f, 10.f};
  const Vector3 before = cam->WorldToScreenPoint(p);
  // Both sizes have the aspect 0.5625, so the view keeps its shape and each pixel coordinate is
  // simply halved.
  Screen::SetResolution(540, 960);
  const Vector3 after = cam->WorldToScreenPoint(p);
  EXPECT_NEAR(after.x, before.x * 0.5f, 1e-3f);
  EXPECT_NEAR(after.y, before.y * 0.5f, 1e-3f);
  const render::DrawList& list = engine.Module<render::Renderer>().BuildFrame();
  EXPECT_EQ(list.width, 540);
  EXPECT_EQ(list.height, 960);
  // The native size is kept apart from the render resolution and must not follow it.
  EXPECT_EQ(Screen::NativeWidth(), 1080);
}

TEST(Camera, MainPrefersTheMarkedEnabledCamera) {
  Engine engine(ScreenConfig(100, 100));
  auto* a = GameObject::Create("A")->AddComponent<render::Camera>();
  // A new camera counts as marked, so the first one is unmarked to leave the second as the only
  // marked one.
  a->SetMain(false);
  auto* b = GameObject::Create("B")->AddComponent<render::Camera>();
  EXPECT_EQ(render::Camera::Main(), b);
  b->SetEnabled(false);
  EXPECT_EQ(render::Camera::Main(), a);  // no marked camera left: the first enabled one
  a->gameObject().SetActive(false);
  // With no enabled camera on an active object the result is null, so callers have to check it.
  EXPECT_EQ(render::Camera::Main(), nullptr);
  b->SetEnabled(true);
  EXPECT_EQ(render::Camera::Main(), b);
}

}  // namespace
}  // namespace kelvo::test

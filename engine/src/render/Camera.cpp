/*
 * Maps points between world space, viewport fractions and screen pixels for one camera, and picks
 * the camera to use as the main one. Viewport coordinates run from 0 to 1 across the view, while z
 * carries the depth along the camera's forward axis in world units. Both directions use the same
 * half-angle tangents, so a point survives the round trip up to rounding. The vertical tangent and
 * the view matrix are cached inside const methods and rebuilt when their inputs change bits.
 * Enabling and disabling the component adds it to and removes it from the renderer's camera list,
 * which Main() searches.
 */
#include "kelvo/render/Camera.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "kelvo/core/Application.h"
#include "kelvo/core/GameObject.h"
#include "kelvo/render/Renderer.h"

namespace kelvo::render {
namespace {

// Keeps projections finite for points on the camera plane.
float SafeDepth(float z) {
  constexpr float kMin = 1e-7f;
  if (std::fabs(z) >= kMin)
    return z;
  // An exact zero, of either sign, becomes +kMin; other tiny depths keep their sign, so a point
  // just behind the camera stays behind it.
  return z < 0.f ? -kMin : kMin;
}

}  // namespace

// The cached tangent and view matrix are not carried over from the source.
Camera::Camera(const Camera& other)
    : Component(other),
      fieldOfView_(other.fieldOfView_),
      near_(other.near_),
      far_(other.far_),
      aspectOverride_(other.aspectOverride_),
      depth_(other.depth_),
      isMain_(other.isMain_),
      background_(other.background_) {}

// The first enabled camera flagged as main wins; without one, the first enabled camera in list
// order. Null when there is no renderer or no enabled camera.
Camera* Camera::Main() {
  Renderer* renderer = Renderer::Current();
  if (!renderer)
    return nullptr;
  Camera* first = nullptr;
  for (Camera* c : renderer->Cameras()) {
    if (!c->IsActiveAndEnabled())
      continue;
    if (c->IsMain())
      return c;
    if (!first)
      first = c;
  }
  return first;
}

void Camera::SetFieldOfView(float degrees) {
  if (!(degrees == degrees))
    return;  // NaN keeps the old value
  // The range keeps the half angle below 90 degrees, where the tangent would blow up. The test
  // above is needed because std::clamp passes NaN through.
  fieldOfView_ = std::clamp(degrees, 0.01f, 179.f);
}

int Camera::PixelWidth() const {
  // At least 1, since Aspect() and the screen conversions divide by the pixel size.
  return std::max(1, Screen::Width());
}
int Camera::PixelHeight() const {
  return std::max(1, Screen::Height());
}

float Camera::Aspect() const {
  if (aspectOverride_ > 0.f)
    return aspectOverride_;
  return static_cast<float>(PixelWidth()) / static_cast<float>(PixelHeight());
}

float Camera::TanHalfFov() const {
  // A field of view of 60 gives tan(30 degrees), about 0.577. The zero test forces a computation
  // while no tangent is stored, even if the key happens to match.
  if (std::memcmp(&tanFov_, &fieldOfView_, sizeof(float)) != 0 || tanOfFov_ == 0.f) {
    tanOfFov_ = std::tan(fieldOfView_ * 0.5f * math::kDeg2Rad);
    tanFov_ = fieldOfView_;
  }
  return tanOfFov_;
}

Matrix4 Camera::CameraToWorldMatrix() const {
  // Scale is fixed at one, so a scaled transform does not distort depths or the view.
  // WorldToCameraMatrix() must invert this same matrix.
  return math::TRS(transform().Position(), transform().Rotation(), Vector3{1.f});
}

const Matrix4& Camera::WorldToCameraMatrix() const {
  // Compared bit for bit with what the kept matrix was made from, so it is the matrix the
  // inverse would give now.
  const Vector3 position = transform().Position();
  const Quaternion rotation = transform().Rotation();
  if (!viewValid_ || std::memcmp(&position, &viewPosition_, sizeof(Vector3)) != 0 ||
      std::memcmp(&rotation, &viewRotation_, sizeof(Quaternion)) != 0) {
    worldToCamera_ = glm::inverse(math::TRS(position, rotation, Vector3{1.f}));
    viewPosition_ = position;
    viewRotation_ = rotation;
    viewValid_ = true;
  }
  return worldToCamera_;
}

Vector3 Camera::WorldToViewportPoint(const Vector3& world) const {
  const Vector3 c = Vector3(WorldToCameraMatrix() * Vector4(world, 1.f));
  const float tanV = TanHalfFov();
  const float tanH = tanV * Aspect();
  const float z = SafeDepth(c.z);
  // With tanV 1 and tanH 2, camera-space (1, 0.5, 2) lands at (0.625, 0.625). The true depth is
  // returned, not the guarded one, so callers can recognise points behind the camera by a negative
  // z.
  return {c.x / (z * tanH) * 0.5f + 0.5f, c.y / (z * tanV) * 0.5f + 0.5f, c.z};
}

Vector3 Camera::ViewportToWorldPoint(const Vector3& viewport) const {
  const float tanV = TanHalfFov();
  const float tanH = tanV * Aspect();
  const Vector3 c{(viewport.x - 0.5f) * 2.f * viewport.z * tanH,
                  (viewport.y - 0.5f) * 2.f * viewport.z * tanV, viewport.z};
  return Vector3(CameraToWorldMatrix() * Vector4(c, 1.f));
}

Vector3 Camera::WorldToScreenPoint(const Vector3& world) const {
  const Vector3 v = WorldToViewportPoint(world);
  return {v.x * static_cast<float>(PixelWidth()), v.y * static_cast<float>(PixelHeight()), v.z};
}

Vector3 Camera::ScreenToWorldPoint(const Vector3& screen) const {
  return ViewportToWorldPoint({screen.x / static_cast<float>(PixelWidth()),
                               screen.y / static_cast<float>(PixelHeight()), screen.z});
}

Ray Camera::ScreenPointToRay(const Vector3& screen) const {
  const float tanV = TanHalfFov();
  const float tanH = tanV * Aspect();
  const float vx = screen.x / static_cast<float>(PixelWidth());
  const float vy = screen.y / static_cast<float>(PixelHeight());
  // A point at depth 1, so scaling it by near_ puts it exactly on the near plane. The z of the
  // screen point plays no part.
  const Vector3 local{(vx - 0.5f) * 2.f * tanH, (vy - 0.5f) * 2.f * tanV, 1.f};
  const Quaternion rotation = transform().Rotation();
  Ray ray;
  // Starts on the near plane, as the camera sees nothing nearer.
  ray.origin = transform().Position() + rotation * (local * near_);
  ray.direction = glm::normalize(rotation * local);
  return ray;
}

void Camera::OnEnable() {
  if (Renderer* r = Renderer::Current())
    r->AddCamera(this);
}

void Camera::OnDisable() {
  Engine* e = Engine::Current();
  if (Renderer* r = e ? e->FindModule<Renderer>() : nullptr)
    r->RemoveCamera(this);
}

}  // namespace kelvo::render

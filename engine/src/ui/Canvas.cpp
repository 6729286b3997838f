/*
 * Sizes and places a root canvas so that the rectangles below it work in canvas units. Each canvas
 * registers with the current UISystem for its lifetime. Render mode, camera and scale factor are
 * taken from the outermost canvas, so nested ones follow it. UpdateLayout drives the root's
 * RectTransform, in pixels for an overlay or on a plane in front of the camera otherwise.
 */
#include "kelvo/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "kelvo/core/Application.h"
#include "kelvo/core/GameObject.h"
#include "kelvo/core/Log.h"
#include "kelvo/ui/RectTransform.h"
#include "kelvo/ui/UISystem.h"

namespace kelvo::ui {

namespace {
// Within float noise of the value recomputed from the transform's matrices.
bool Near(const Vector3& a, const Vector3& b) {
  const Vector3 d = glm::abs(a - b);
  // The tolerance grows with the coordinates, as float error does: 0.00001 up to size 1, but 0.01
  // at 1000.
  const float tolerance = 1e-5f * std::max({1.f, std::fabs(b.x), std::fabs(b.y), std::fabs(b.z)});
  return d.x <= tolerance && d.y <= tolerance && d.z <= tolerance;
}
bool Near(const Quaternion& a, const Quaternion& b) {
  // The absolute value is needed because q and -q describe the same rotation.
  return std::fabs(glm::dot(a, b)) > 1.f - 1e-6f;
}
}  // namespace

Canvas::Canvas() {
  AddKind(kCanvasKind);
  system_ = UISystem::Current();
  if (system_)
    system_->AddCanvas(this);
}

Canvas::Canvas(const Canvas& other)
    : Component(other),
      renderMode_(other.renderMode_),
      worldCamera_(other.worldCamera_),
      planeDistance_(other.planeDistance_),
      sortingOrder_(other.sortingOrder_),
      sortingLayer_(other.sortingLayer_),
      scaleFactor_(other.scaleFactor_) {
  system_ = UISystem::Current();
  if (system_)
    system_->AddCanvas(this);
}

Canvas::~Canvas() {
  if (system_)
    system_->RemoveCanvas(this);
}

float Canvas::ScaleFactor() const {
  const Canvas* root = RootCanvas();
  return root == this ? scaleFactor_ : root->ScaleFactor();
}

bool Canvas::IsRootCanvas() const {
  return RootCanvas() == this;
}

// The walk goes on after a match, so the outermost canvas wins. A canvas with none above it, or
// without an object, is its own root.
Canvas* Canvas::RootCanvas() const {
  Canvas* root = const_cast<Canvas*>(this);
  if (!HasGameObject())
    return root;
  for (GameObject* g = gameObject().Parent(); g; g = g->Parent()) {
    if (Canvas* c = g->GetComponent<Canvas>())
      root = c;
  }
  return root;
}

// A camera mode whose camera is unset or gone falls back to overlay.
bool Canvas::IsOverlay() const {
  const Canvas* root = RootCanvas();
  return root->renderMode_ == RenderMode::ScreenSpaceOverlay || !root->worldCamera_;
}

render::Camera* Canvas::EventCamera() const {
  return IsOverlay() ? nullptr : RootCanvas()->worldCamera_.Get();
}

RectTransform* Canvas::GetRectTransform() const {
  return HasGameObject() ? RectTransform::Of(&transform()) : nullptr;
}

void Canvas::Awake() {
  if (!GetRectTransform()) {
    Log::Error("Canvas on \"" + gameObject().Name() + "\" needs a RectTransform on its object");
    return;
  }
  UpdateLayout();
}

void Canvas::UpdateLayout() {
  UpdateLayout(Screen::Width(), Screen::Height());
}

void Canvas::UpdateLayout(int screenWidth, int screenHeight) {
  RectTransform* rect = GetRectTransform();
  if (!rect || !IsRootCanvas() || screenWidth <= 0 || screenHeight <= 0)
    return;
  const float s = scaleFactor_;
  const Vector2 screen{static_cast<float>(screenWidth), static_cast<float>(screenHeight)};
  // The size is in canvas units: 1920x1080 at scale 2 gives 960x540, which the local scale of 2
  // brings back to full screen.
  const Vector2 size = screen / s;
  // With both anchors on one point the size delta is the whole size, whatever the parent's size.
  if (rect->anchorMin_ != Vector2{0.f} || rect->anchorMax_ != Vector2{0.f}) {
    rect->SetAnchors(Vector2{0.f}, Vector2{0.f});
  }
  if (rect->pivot_ != Vector2{0.5f})
    rect->SetPivot(Vector2{0.5f});
  if (rect->sizeDelta_ != size)
    rect->SetSizeDelta(size);

  Vector3 position{screen.x * 0.5f, screen.y * 0.5f, 0.f};
  Quaternion rotation{1.f, 0.f, 0.f, 0.f};
  float unitScale = s;
  if (render::Camera* camera = EventCamera()) {
    const Transform& cam = camera->transform();
    position = cam.Position() + cam.Forward() * planeDistance_;
    rotation = cam.Rotation();
    // The view is 2 * distance * tan(half fov) high at the plane; dividing by the pixel height
    // gives world units per pixel. At distance 100, tangent 0.5, 1000 pixels and scale 2 this is
    // 0.2, so 500 canvas units fill the height of 100.
    unitScale = 2.f * planeDistance_ * camera->TanHalfFov() * s / screen.y;
  }
  // Only on change: setting a transform marks the whole UI tree's world caches stale.
  if (!Near(rect->Rotation(), rotation))
    rect->SetRotation(rotation);
  if (!Near(rect->Position(), position))
    rect->SetPosition(position);
  Vector3 scale{unitScale, unitScale, unitScale};
  if (const Transform* parent = rect->Parent()) {
    const Vector3 ps = parent->LossyScale();
    // A zero parent scale cannot be divided out, so the value is then left as it is.
    auto div = [](float a, float b) { return b != 0.f ? a / b : a; };
    scale = {div(scale.x, ps.x), div(scale.y, ps.y), div(scale.z, ps.z)};
  }
  if (rect->LocalScale() != scale)
    rect->SetLocalScale(scale);
}

}  // namespace kelvo::ui

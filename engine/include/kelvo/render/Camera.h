#pragma once
// A perspective camera. It looks along its transform's +z (left-handed: +x right, +y up);
// scale is ignored. Screen points are render-target pixels with the origin at the bottom-left
// and z = distance in front of the camera plane; the aspect ratio is Screen::Width() /
// Screen::Height() unless set.

#include "kelvo/core/Component.h"
#include "kelvo/core/Math.h"

namespace kelvo::render {

struct Ray {
  Vector3 origin{0.f};
  Vector3 direction{0.f, 0.f, 1.f};  // unit length
  Vector3 GetPoint(float distance) const { return origin + direction * distance; }
};

class Camera : public Component {
  KELVO_COMPONENT(Camera, Component)

  Camera() = default;
  Camera(const Camera& other);

  /// The main camera of the current engine: the first enabled camera marked main, else the
  /// first enabled camera; nullptr when there is none.
  static Camera* Main();

  /// Vertical field of view, degrees (60 by default), clamped to (0.01, 179].
  float FieldOfView() const { return fieldOfView_; }
  void SetFieldOfView(float degrees);
  float NearClipPlane() const { return near_; }
  void SetNearClipPlane(float distance) { near_ = distance; }
  float FarClipPlane() const { return far_; }
  void SetFarClipPlane(float distance) { far_ = distance; }
  /// Width / height of the view: the screen's unless overridden with SetAspect.
  float Aspect() const;
  /// Fixes the aspect ratio (> 0); ResetAspect returns to the screen's.
  void SetAspect(float aspect) { aspectOverride_ = aspect; }
  void ResetAspect() { aspectOverride_ = 0.f; }
  /// The view's size in pixels (the screen's).
  int PixelWidth() const;
  int PixelHeight() const;
  /// Marks this camera as the main one (Camera::Main prefers it).
  bool IsMain() const { return isMain_; }
  void SetMain(bool main) { isMain_ = main; }
  /// Colour the frame is cleared to.
  const Color& BackgroundColor() const { return background_; }
  void SetBackgroundColor(const Color& c) { background_ = c; }
  /// Draw order among cameras (lower first); informative, the frame uses the main camera.
  float Depth() const { return depth_; }
  void SetDepth(float depth) { depth_ = depth; }

  /// World point → screen pixels (origin bottom-left), z = distance in front of the camera
  /// plane (negative behind it).
  Vector3 WorldToScreenPoint(const Vector3& world) const;
  /// Screen (x, y in pixels, z = distance in front of the camera plane) → world point.
  Vector3 ScreenToWorldPoint(const Vector3& screen) const;
  /// World point → viewport ((0, 0) bottom-left, (1, 1) top-right), z as above.
  Vector3 WorldToViewportPoint(const Vector3& world) const;
  Vector3 ViewportToWorldPoint(const Vector3& viewport) const;
  /// The ray from the camera's position through a screen point (pixels; z ignored).
  Ray ScreenPointToRay(const Vector3& screen) const;
  Ray ScreenPointToRay(const Vector2& screen) const {
    return ScreenPointToRay(Vector3{screen, 0.f});
  }

  /// World → camera space (x right, y up, z forward), from position and rotation only. Kept
  /// until the camera moves: every world renderer reads it every frame.
  const Matrix4& WorldToCameraMatrix() const;
  Matrix4 CameraToWorldMatrix() const;
  /// tan(fov / 2), kept until the field of view changes.
  float TanHalfFov() const;

 protected:
  void OnEnable() override;
  void OnDisable() override;

 private:
  friend void RegisterTypes();
  float fieldOfView_ = 60.f;
  float near_ = 0.3f;
  float far_ = 1000.f;
  float aspectOverride_ = 0.f;
  float depth_ = 0.f;
  bool isMain_ = true;
  Color background_{0.19f, 0.3f, 0.47f, 1.f};
  // What WorldToCameraMatrix and TanHalfFov were last computed from (not copied).
  mutable bool viewValid_ = false;
  mutable Vector3 viewPosition_{0.f};
  mutable Quaternion viewRotation_{1.f, 0.f, 0.f, 0.f};
  mutable Matrix4 worldToCamera_{1.f};
  mutable float tanFov_ = 0.f;
  mutable float tanOfFov_ = 0.f;
};

}  // namespace kelvo::render

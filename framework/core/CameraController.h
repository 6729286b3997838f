#pragma once
// Goals for a camera rig (position, aim point, up vector, field of view), fits that put a set of
// world points or a sphere into the view, and a smooth approach of a control transform towards
// the goals with one stiffness. A plain object: its owner calls ManualUpdate once a frame.
//
// Fits move the rig without turning it: they only set PositionGoal and TargetGoal, keeping the
// viewing direction they are given.

#include <span>
#include <vector>

#include "kelvo/core/Math.h"
#include "kelvo/core/Ref.h"

namespace kelvo {
class Transform;
}
namespace kelvo::render {
class Camera;
}

namespace Orvik {

class CameraController {
 public:
  /// Takes the goals and current values from the camera's placement and field of view.
  /// `controlTransform` is what moves and turns (the rig); either may be absent (then fits use
  /// the origin, a 60° view of aspect 1, and nothing is moved).
  CameraController(kelvo::render::Camera* camera, kelvo::Transform* controlTransform,
                   bool processFov);

  /// Places the camera so that `points`, seen along `forward`, touch the view's edges inset by
  /// the margins (fractions of the screen height for top/bottom, width for left/right).
  void FitByMove(const kelvo::Vector3& forward, float topMargin, float bottomMargin,
                 float leftMargin, float rightMargin, std::span<const kelvo::Vector3> points);
  /// Places the camera so that the sphere fills the band between the vertical margins (or the
  /// full width, when that is tighter), centred in that band.
  void FitByMoveSphere(const kelvo::Vector3& forward, const kelvo::Vector3& center, float radius,
                       float topMargin, float bottomMargin);
  /// Jumps to the goals (aiming with the world up direction).
  void Converge();
  /// One interpolation step of `deltaTime` seconds.
  void ManualUpdate(float deltaTime);

  // Goals.
  kelvo::Vector3 PositionGoal{0.f};
  kelvo::Vector3 TargetGoal{0.f, 0.f, 1.f};
  /// Vertical field of view, degrees.
  float FieldOfViewGoal = 60.f;
  /// Rate of approach per second.
  float Stiffness = 1.f;
  kelvo::Vector3 UpVectorGoal{0.f, 1.f, 0.f};

  /// The current, interpolated values.
  const kelvo::Vector3& Position() const { return position; }
  const kelvo::Vector3& Target() const { return target; }
  const kelvo::Vector3& UpVector() const { return upVector; }
  bool ProcessFov() const { return processFov; }

 private:
  void UpdateInterpolation(float dt);
  kelvo::Vector3 CameraPosition() const;
  float TanHalfFov() const;
  float Aspect() const;
  /// Turns the control transform to look at `target` from `position`.
  void Place(const kelvo::Vector3& up);

  kelvo::Ref<kelvo::Transform> controlTransform;
  kelvo::Ref<kelvo::render::Camera> camera;
  kelvo::Vector3 position{0.f};
  kelvo::Vector3 target{0.f, 0.f, 1.f};
  kelvo::Vector3 upVector{0.f, 1.f, 0.f};
  std::vector<kelvo::Vector3> tmpPoints;
  bool processFov = false;
};

}  // namespace Orvik

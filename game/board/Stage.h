#pragma once
// Carries the camera angle of a level (one per level template).

#include "kelvo/core/Component.h"
#include "kelvo/core/Math.h"

namespace Pellora {

class Stage : public kelvo::Component {
  KELVO_COMPONENT(Stage, kelvo::Component)

  /// The rotation of the authored Euler angles (degrees; z, then x, then y).
  kelvo::Quaternion CameraRotation() const { return kelvo::math::Euler(_cameraRotation); }

  static void RegisterType();

  kelvo::Vector3 _cameraRotation{0.f};
};

}  // namespace Pellora
